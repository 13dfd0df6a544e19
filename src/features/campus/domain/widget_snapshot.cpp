#include "features/campus/domain/widget_snapshot.h"

#include "core/async/instant_text.h"

#include <chrono>

namespace qihe::campus {

namespace {

constexpr qint64 kMicrosPerDay = 86'400'000'000;

QString padded(qint64 value, int width)
{
    return QStringLiteral("%1").arg(value, width, 10, QLatin1Char('0'));
}

// The proleptic Gregorian year of a day count since 1970-01-01, in 64-bit arithmetic so that
// every instant the clock can hold has a year (std::chrono::year stops at +-32767).
struct CivilDate
{
    qint64 year;
    int month;
    int day;
};

CivilDate civilFromDays(qint64 days)
{
    days += 719468;
    const qint64 era = (days >= 0 ? days : days - 146096) / 146097;
    const qint64 dayOfEra = days - era * 146097;
    const qint64 yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const qint64 dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const qint64 shiftedMonth = (5 * dayOfYear + 2) / 153;
    const int day = int(dayOfYear - (153 * shiftedMonth + 2) / 5 + 1);
    const int month = int(shiftedMonth < 10 ? shiftedMonth + 3 : shiftedMonth - 9);
    return {yearOfEra + era * 400 + (month <= 2 ? 1 : 0), month, day};
}

// The widget reads "updatedAt" as ISO-8601 in UTC. Years 0..9999 are written as the app's
// stamps are; any other year takes a sign and six digits ("+010000-01-01T00:00:00.000Z"), which
// the stamp text does not do.
QString updatedAtText(async::Instant instant)
{
    const qint64 micros = instant.time_since_epoch().count();
    qint64 days = micros / kMicrosPerDay;
    qint64 microOfDay = micros % kMicrosPerDay;
    if (microOfDay < 0) {
        microOfDay += kMicrosPerDay;
        --days;
    }
    const CivilDate date = civilFromDays(days);
    if (date.year >= 0 && date.year <= 9999)
        return async::isoUtcText(instant);

    const qint64 secondOfDay = microOfDay / 1'000'000;
    const qint64 subsecond = microOfDay % 1'000'000;
    QString text = (date.year < 0 ? QStringLiteral("-") : QStringLiteral("+"))
        + padded(date.year < 0 ? -date.year : date.year, 6) + QLatin1Char('-') + padded(date.month, 2)
        + QLatin1Char('-') + padded(date.day, 2) + QLatin1Char('T') + padded(secondOfDay / 3600, 2)
        + QLatin1Char(':') + padded(secondOfDay / 60 % 60, 2) + QLatin1Char(':') + padded(secondOfDay % 60, 2)
        + QLatin1Char('.') + padded(subsecond / 1000, 3);
    if (subsecond % 1000 != 0)
        text += padded(subsecond % 1000, 3);
    return text + QLatin1Char('Z');
}

Json optionalMilliseconds(const std::optional<async::Instant> &instant)
{
    return instant ? Json(epochMilliseconds(*instant)) : Json(nullptr);
}

Json textList(const QStringList &texts)
{
    Json list = Json::array();
    for (const QString &text : texts)
        list.push_back(toUtf8(text));
    return list;
}

} // namespace

qint64 epochMilliseconds(async::Instant instant)
{
    return std::chrono::floor<std::chrono::milliseconds>(instant.time_since_epoch()).count();
}

Json WidgetSnapshot::toJson() const
{
    Json json = Json::object();
    json["v"] = 2;
    json["startsAt"] = optionalMilliseconds(startsAt);
    json["endsAt"] = optionalMilliseconds(endsAt);
    json["status"] = std::string(wireNameOf(status).data(), size_t(wireNameOf(status).size()));
    json["title"] = toUtf8(title);
    json["subtitle"] = toUtf8(subtitle);
    json["where"] = toUtf8(where);
    json["teacher"] = toUtf8(teacher);
    json["label"] = toUtf8(label);
    json["trailing"] = toUtf8(trailing);
    json["metaIcons"] = textList(metaIcons);
    json["metaTexts"] = textList(metaTexts);
    json["timeRange"] = toUtf8(timeRange);
    // A double stays a JSON float even when it is whole (0.0, 1.0): the widget reads it as such.
    json["progress"] = progress ? Json(double(*progress)) : Json(nullptr);
    json["minutes"] = minutes ? Json(qint64(*minutes)) : Json(nullptr);
    json["week"] = week ? Json(qint64(*week)) : Json(nullptr);
    json["accent"] = std::uint64_t(accent);
    json["updatedAt"] = updatedAt ? Json(toUtf8(updatedAtText(*updatedAt))) : Json(nullptr);
    return json;
}

} // namespace qihe::campus
