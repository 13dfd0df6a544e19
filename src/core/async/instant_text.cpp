/*
 * Turns instants into ISO 8601 text in UTC and reads such text back. Writing splits the
 * microsecond count into a day and a time of day, then works out the calendar date with integer
 * arithmetic. Reading walks one position through the text from left to right, each helper moving
 * it past what it accepted, and gives no value at the first piece that does not fit.
 */
#include "core/async/instant_text.h"

#include <chrono>

namespace qihe::async {

using namespace std::chrono;

namespace {

QString padded(qint64 value, int width)
{
    return QStringLiteral("%1").arg(value, width, 10, QLatin1Char('0'));
}

// Reads exactly `count` ASCII digits at `pos`, moving past them.
std::optional<int> digits(QStringView text, qsizetype &pos, int count)
{
    // A failed read leaves the position where it was, here and at a non-digit below.
    if (pos + count > text.size())
        return std::nullopt;
    int value = 0;
    for (int i = 0; i < count; ++i) {
        const char16_t c = text[pos + i].unicode();
        if (c < u'0' || c > u'9')
            return std::nullopt;
        value = value * 10 + (c - u'0');
    }
    pos += count;
    return value;
}

constexpr qint64 kMicrosPerDay = 86'400'000'000;

// The proleptic Gregorian date of a day count since 1970-01-01, in 64-bit arithmetic so that every
// instant the clock can hold has one (std::chrono::year stops at +-32767).
struct CivilDate
{
    qint64 year;
    int month;
    int day;
};

CivilDate civilFromDays(qint64 days)
{
    // Counts from 0000-03-01 instead, so that a leap day is the last day of its shifted year. Day
    // 0 becomes 719468: era 4, year 369 of the era, day 306 of that year, shifted month 10, which
    // gives 1970-01-01.
    days += 719468;
    // Division truncates towards zero, so negative counts are lowered first to get the floor.
    const qint64 era = (days >= 0 ? days : days - 146096) / 146097;
    const qint64 dayOfEra = days - era * 146097;
    const qint64 yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const qint64 dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const qint64 shiftedMonth = (5 * dayOfYear + 2) / 153;
    const int day = int(dayOfYear - (153 * shiftedMonth + 2) / 5 + 1);
    const int month = int(shiftedMonth < 10 ? shiftedMonth + 3 : shiftedMonth - 9);
    // January and February close the shifted year, so they belong to the next calendar year.
    return {yearOfEra + era * 400 + (month <= 2 ? 1 : 0), month, day};
}

bool take(QStringView text, qsizetype &pos, char16_t expected)
{
    // Moves only on a match, so callers can try alternatives in turn at the same position.
    if (pos < text.size() && text[pos].unicode() == expected) {
        ++pos;
        return true;
    }
    return false;
}

} // namespace

QString isoUtcText(Instant instant)
{
    const qint64 micros = instant.time_since_epoch().count();
    qint64 days = micros / kMicrosPerDay;
    qint64 microOfDay = micros % kMicrosPerDay;
    // The remainder is negative before 1970. For -1 microsecond it becomes 86399999999 on day -1,
    // written as 1969-12-31T23:59:59.999999Z.
    if (microOfDay < 0) {
        microOfDay += kMicrosPerDay;
        --days;
    }
    const CivilDate date = civilFromDays(days);
    const qint64 secondOfDay = microOfDay / 1'000'000;
    const qint64 subsecond = microOfDay % 1'000'000;
    // Years 0..9999 take four digits; any other a sign and six ("+010000-01-01T...").
    const bool plainYear = date.year >= 0 && date.year <= 9999;
    QString text = plainYear ? padded(date.year, 4)
                             : (date.year < 0 ? QStringLiteral("-") : QStringLiteral("+"))
            + padded(date.year < 0 ? -date.year : date.year, 6);
    text += QLatin1Char('-') + padded(date.month, 2) + QLatin1Char('-') + padded(date.day, 2) + QLatin1Char('T')
        + padded(secondOfDay / 3600, 2) + QLatin1Char(':') + padded(secondOfDay / 60 % 60, 2) + QLatin1Char(':')
        + padded(secondOfDay % 60, 2) + QLatin1Char('.') + padded(subsecond / 1000, 3);
    // Milliseconds are always written, microseconds only when needed: 2000 gives ".002", 1500
    // gives ".001500".
    if (subsecond % 1000 != 0)
        text += padded(subsecond % 1000, 3);
    return text + QLatin1Char('Z');
}

std::optional<Instant> parseIsoInstant(QStringView text)
{
    qsizetype pos = 0;
    const auto y = digits(text, pos, 4);
    if (!y || !take(text, pos, u'-'))
        return std::nullopt;
    const auto mo = digits(text, pos, 2);
    if (!mo || !take(text, pos, u'-'))
        return std::nullopt;
    const auto d = digits(text, pos, 2);
    if (!d || !(take(text, pos, u'T') || take(text, pos, u't') || take(text, pos, u' ')))
        return std::nullopt;
    const year_month_day date {year {*y}, month(unsigned(*mo)), day(unsigned(*d))};
    // Rejects dates that do not exist, such as 2023-02-29.
    if (!date.ok())
        return std::nullopt;

    const auto h = digits(text, pos, 2);
    if (!h || !take(text, pos, u':'))
        return std::nullopt;
    const auto mi = digits(text, pos, 2);
    if (!mi || *h > 23 || *mi > 59)
        return std::nullopt;
    int s = 0;
    long long micros = 0;
    // Seconds may be left out, but a fraction is read only after them.
    if (take(text, pos, u':')) {
        const auto sec = digits(text, pos, 2);
        if (!sec || *sec > 59)
            return std::nullopt;
        s = *sec;
        if (take(text, pos, u'.') || take(text, pos, u',')) {
            int count = 0;
            while (pos < text.size() && text[pos].unicode() >= u'0' && text[pos].unicode() <= u'9') {
                // Digits past the sixth are consumed but dropped without rounding, so ".1234567"
                // gives 123456.
                if (count < 6)
                    micros = micros * 10 + (text[pos].unicode() - u'0');
                ++count;
                ++pos;
            }
            if (count == 0)
                return std::nullopt;
            // Scales a short fraction up to microseconds: ".5" becomes 500000.
            for (int i = count; i < 6; ++i)
                micros *= 10;
        }
    }

    minutes offset {0};
    if (take(text, pos, u'Z') || take(text, pos, u'z')) {
        // UTC
    } else if (pos < text.size() && (text[pos] == u'+' || text[pos] == u'-')) {
        const bool negative = text[pos] == u'-';
        ++pos;
        const auto oh = digits(text, pos, 2);
        if (!oh)
            return std::nullopt;
        int om = 0;
        // Accepts "+08", "+0800" and "+08:00" alike.
        if (pos < text.size()) {
            take(text, pos, u':');
            const auto m = digits(text, pos, 2);
            if (!m)
                return std::nullopt;
            om = *m;
        }
        if (*oh > 23 || om > 59)
            return std::nullopt;
        offset = minutes((*oh) * 60 + om);
        if (negative)
            offset = -offset;
    } else {
        // Text without a zone is refused rather than taken as UTC or local time.
        return std::nullopt;
    }
    if (pos != text.size())
        return std::nullopt;

    const Instant local = sys_days(date) + hours(*h) + minutes(*mi) + seconds(s) + microseconds(micros);
    // Local time runs ahead of UTC by the offset, so 2024-01-01T02:00+08:00 becomes
    // 2023-12-31T18:00Z.
    return local - offset;
}

} // namespace qihe::async
