/*
 * Parses a payment code reply and turns its relative lifetime into a fixed instant, so isExpired()
 * later needs only a comparison. The fields are checked in order, and expiryAfter() gets the last
 * one.
 */
#include "features/campus/domain/campus_code.h"

#include "features/campus/domain/json_readers.h"

#include <limits>

namespace qihe::campus {

namespace {

async::Instant expiryAfter(async::Instant now, qint64 seconds)
{
    using std::chrono::microseconds;
    if (seconds <= 0)
        throw invalidResponseFailure();
    // Beyond the clock's range the count cannot be meant; refuse it rather than overflow.
    constexpr qint64 perSecond = 1'000'000;
    // The room left is counted in microseconds, and now must not lie before the clock's epoch, or
    // the subtraction itself would overflow.
    const qint64 room = std::numeric_limits<qint64>::max() - now.time_since_epoch().count();
    // Dividing the room, not multiplying the seconds, keeps this test from overflowing: with
    // 2,500,000 left, 2 seconds pass and 3 are refused.
    if (seconds > room / perSecond)
        throw invalidResponseFailure();
    return now + microseconds(seconds * perSecond);
}

} // namespace

CampusCode::CampusCode(QString qrcode, QString balance, QString idSerial, QString userName, bool displayInfo,
    bool displayBalance, async::Instant expiresAt)
    : m_qrcode(std::move(qrcode))
    , m_balance(std::move(balance))
    , m_idSerial(std::move(idSerial))
    , m_userName(std::move(userName))
    , m_displayInfo(displayInfo)
    , m_displayBalance(displayBalance)
    , m_expiresAt(expiresAt)
{ }

CampusCode CampusCode::fromJson(const Json &object, async::Instant now)
{
    QString qrcode = textValue(member(object, "qrcode"), true);
    textValue(member(object, "mode"));
    textValue(member(object, "qrcodeType"));
    QString balance = textValue(member(object, "balance"));
    QString idSerial = textValue(member(object, "idSerial"));
    QString userName = textValue(member(object, "userName"));
    const bool displayInfo = boolValue(member(object, "displayInfo"));
    const bool displayBalance = boolValue(member(object, "displayBalance"));
    // Counting from the request's start makes the code expire slightly early, not late, when the
    // reply is slow.
    const async::Instant expiresAt = expiryAfter(now, integerValue(member(object, "expiresInSeconds")));
    return CampusCode(std::move(qrcode), std::move(balance), std::move(idSerial), std::move(userName),
        displayInfo, displayBalance, expiresAt);
}

QString CampusCode::toString() const
{
    return QStringLiteral("CampusCode([redacted])");
}

} // namespace qihe::campus
