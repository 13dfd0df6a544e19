/*
 * Parses an ISO 8601 style date, with an optional time and zone, into an instant. The helpers read
 * from left to right and share one position, which each moves past what it accepted; an empty
 * result from a required part ends the parse. Date and time are first counted as seconds as if in
 * UTC, then shifted by the written offset or, without one, by the device's zone.
 */
#include "features/ops/domain/iso_date_time.h"

#include "core/text/characters.h"

#include <QDateTime>

#include <algorithm>
#include <chrono>

namespace qihe::ops {

using namespace std::chrono;

namespace {

using text::isAsciiDigit;

// Exactly `count` ASCII digits at `pos`, moving past them.
std::optional<int> digits(QStringView text, qsizetype &pos, int count)
{
    if (pos + count > text.size())
        return std::nullopt;
    int value = 0;
    for (int i = 0; i < count; ++i) {
        if (!isAsciiDigit(text[pos + i]))
            return std::nullopt;
        value = value * 10 + (text[pos + i].unicode() - u'0');
    }
    pos += count;
    return value;
}

bool take(QStringView text, qsizetype &pos, char16_t expected)
{
    if (pos < text.size() && text[pos].unicode() == expected) {
        ++pos;
        return true;
    }
    return false;
}

bool startsWithDigit(QStringView text, qsizetype pos)
{
    return pos < text.size() && isAsciiDigit(text[pos]);
}

// The offset of the device's zone from UTC, in seconds, at a UTC instant.
int localOffsetAt(qint64 utcSeconds)
{
    return QDateTime::fromSecsSinceEpoch(utcSeconds, Qt::LocalTime).offsetFromUtc();
}

// The UTC second at which the device's wall clock shows `wallSeconds` (counted as if it were UTC).
qint64 utcFromLocalWall(qint64 wallSeconds)
{
    // Zone offsets are shorter than a day, so the two samples fall on either side of the real
    // instant and catch the offsets before and after a nearby clock change.
    constexpr qint64 day = 86400;
    const int before = localOffsetAt(wallSeconds - day);
    const int after = localOffsetAt(wallSeconds + day);
    // A candidate counts only if its offset is in force at that instant. When clocks go back from
    // +2 h to +1 h, 02:30 occurs twice, and 00:30 UTC wins over 01:30 UTC. When they jump from
    // 02:00 to 03:00, 02:30 matches nothing, and the earlier offset gives the moment shown as
    // 03:30.
    std::optional<qint64> earliest;
    for (const int offset : {before, after}) {
        const qint64 candidate = wallSeconds - offset;
        if (localOffsetAt(candidate) == offset)
            earliest = earliest ? std::min(*earliest, candidate) : candidate;
    }
    // No offset maps back: the clocks skipped this wall time.
    return earliest ? *earliest : wallSeconds - before;
}

struct Time
{
    int hour = 0;
    int minute = 0;
    int second = 0;
    qint64 micros = 0;
};

std::optional<Time> readTime(QStringView text, qsizetype &pos)
{
    Time time;
    const auto h = digits(text, pos, 2);
    if (!h || *h > 23)
        return std::nullopt;
    time.hour = *h;
    // The first colon fixes the form of the whole time. In "12:3045" the time ends after the
    // minutes, and the leftover "45" then fails as a zone.
    const bool extended = take(text, pos, u':');
    if (!extended && !startsWithDigit(text, pos))
        return time;
    const auto m = digits(text, pos, 2);
    if (!m || *m > 59)
        return std::nullopt;
    time.minute = *m;
    if (extended ? !take(text, pos, u':') : !startsWithDigit(text, pos))
        return time;
    const auto s = digits(text, pos, 2);
    if (!s || *s > 59)
        return std::nullopt;
    time.second = *s;
    if (take(text, pos, u'.') || take(text, pos, u',')) {
        int count = 0;
        while (startsWithDigit(text, pos)) {
            // Digits after the sixth are consumed but dropped, so ".1234567" gives 123456 without
            // rounding.
            if (count < 6)
                time.micros = time.micros * 10 + (text[pos].unicode() - u'0');
            ++count;
            ++pos;
        }
        if (count == 0)
            return std::nullopt;
        // Scales a short fraction up to microseconds: ".5" becomes 500000.
        for (int i = count; i < 6; ++i)
            time.micros *= 10;
    }
    return time;
}

// "Z" or an offset at `pos`: its seconds east of UTC; none when the zone is malformed.
std::optional<int> readZone(QStringView text, qsizetype &pos)
{
    if (take(text, pos, u'Z') || take(text, pos, u'z'))
        return 0;
    const bool negative = take(text, pos, u'-');
    if (!negative && !take(text, pos, u'+'))
        return std::nullopt;
    const auto h = digits(text, pos, 2);
    if (!h || *h > 23)
        return std::nullopt;
    int m = 0;
    if (take(text, pos, u':') || startsWithDigit(text, pos)) {
        const auto minutes = digits(text, pos, 2);
        if (!minutes || *minutes > 59)
            return std::nullopt;
        m = *minutes;
    }
    // "+0530" gives (5 * 60 + 30) * 60 = 19800, and "-08" gives -28800.
    const int offset = (*h * 60 + m) * 60;
    return negative ? -offset : offset;
}

} // namespace

std::optional<async::Instant> parseIsoDateTime(QStringView text)
{
    qsizetype pos = 0;
    const auto y = digits(text, pos, 4);
    if (!y)
        return std::nullopt;
    // The dashes go together: "2024-05-01" and "20240501" pass, "2024-0501" does not. The time may
    // still use the other form.
    const bool extended = take(text, pos, u'-');
    const auto mo = digits(text, pos, 2);
    if (!mo || (extended && !take(text, pos, u'-')))
        return std::nullopt;
    const auto d = digits(text, pos, 2);
    if (!d)
        return std::nullopt;
    const year_month_day date {year {*y}, month(unsigned(*mo)), day(unsigned(*d))};
    // Rejects days the calendar lacks, such as 2023-02-29, which the conversion to sys_days would
    // roll over into March.
    if (!date.ok())
        return std::nullopt;

    Time time;
    std::optional<int> zone;
    // A date alone keeps the zero time and no zone, so it means midnight on the device's clock.
    if (pos < text.size()) {
        if (!(take(text, pos, u'T') || take(text, pos, u't') || take(text, pos, u' ')))
            return std::nullopt;
        const auto read = readTime(text, pos);
        if (!read)
            return std::nullopt;
        time = *read;
        if (pos < text.size()) {
            zone = readZone(text, pos);
            if (!zone || pos != text.size())
                return std::nullopt;
        }
    }

    // The qint64 factor keeps the product in 64 bits; from day 24856 on, the seconds no longer fit
    // in 32.
    const qint64 wallSeconds = sys_days(date).time_since_epoch().count() * qint64(86400) + time.hour * 3600
        + time.minute * 60 + time.second;
    // Offsets count east as positive and are therefore subtracted: 08:00 at +08:00 is 00:00 UTC.
    const qint64 utcSeconds = zone ? wallSeconds - *zone : utcFromLocalWall(wallSeconds);
    return async::Instant(seconds(utcSeconds)) + microseconds(time.micros);
}

} // namespace qihe::ops
