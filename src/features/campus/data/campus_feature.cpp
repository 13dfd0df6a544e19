/*
 * Answers every lookup about a campus operation from one constant table indexed by the enum value,
 * so the texts and the money flag of an operation sit in one row.
 */
#include "features/campus/data/campus_feature.h"

namespace qihe::campus {

namespace {

struct Row
{
    const char *name;
    const char *key;
    const char *path;
    // CampusApi passes the negation to the transport's post() and, when this is set, maps unclear
    // failures to outcomeUnknown, so a wrong value changes how a payment is handled.
    bool movesMoney;
};

const Row &rowOf(CampusFeature feature)
{
    // Rows must follow the order of the enum: cardOrder has the value 8 and so takes the ninth
    // row.
    static constexpr Row rows[] = {
        {"profile", "jw.profile", "academic/profile", false},
        {"schedule", "jw.schedule", "academic/schedule", false},
        {"grades", "jw.grades", "academic/grades", false},
        {"exams", "jw.exams", "academic/exams", false},
        {"balance", "newcard.balance", "campus-card/balance", false},
        {"transactions", "newcard.transactions", "campus-card/transactions", false},
        {"campusCode", "newcard.campus_code.qrcode", "campus-card/payment-code", false},
        {"cardConfig", "newcard.recharge.config", "campus-card/recharge/config", false},
        {"cardOrder", "newcard.recharge.create_order", "campus-card/recharge/create-order", true},
        {"electricity", "newcard.electricity.account", "electricity/account", false},
        {"electricityConfig", "newcard.electricity.recharge.config", "electricity/recharge/config", false},
        {"electricityPay", "newcard.electricity.recharge.pay", "electricity/recharge/pay", true},
    };
    // Catches a missing or surplus row, but not two rows that are swapped.
    static_assert(std::size(rows) == kCampusFeatures.size());
    return rows[int(feature)];
}

} // namespace

QString keyOf(CampusFeature feature)
{
    return QString::fromLatin1(rowOf(feature).key);
}

QString pathOf(CampusFeature feature)
{
    return QString::fromLatin1(rowOf(feature).path);
}

bool movesMoney(CampusFeature feature)
{
    return rowOf(feature).movesMoney;
}

QLatin1String nameOf(CampusFeature feature)
{
    // A view of the table's literal, which lives as long as the program, so nothing is copied.
    return QLatin1String(rowOf(feature).name);
}

QString textOf(CampusFeature feature)
{
    return QStringLiteral("CampusFeature.") + nameOf(feature);
}

} // namespace qihe::campus
