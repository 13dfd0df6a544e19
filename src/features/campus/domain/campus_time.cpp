/*
 * Converts between real instants and campus wall-clock readings, and between dates or times and
 * their text. Readings add the fixed offset and campusMidnight() subtracts it, so both directions
 * must use the same constant. The parsers accept one exact form and return nothing otherwise.
 */
#include "features/campus/domain/campus_time.h"

namespace qihe::campus {

namespace {

// The value of `count` ASCII digits at `text[from]`, or -1 when one of them is not a digit.
int digitsAt(QStringView text, qsizetype from, qsizetype count)
{
    // There is no bounds check here: callers fix the text's length first.
    int value = 0;
    for (qsizetype k = from; k < from + count; ++k) {
        const char16_t c = text[k].unicode();
        if (c < u'0' || c > u'9')
            return -1;
        value = value * 10 + (c - u'0');
    }
    return value;
}

} // namespace

CampusTime campusNow(async::Instant t)
{
    // Instants and local times belong to different clocks, so the reading is rebuilt from the
    // shifted count: 20:00 UTC reads as 04:00 the next day.
    return CampusTime((t + kCampusUtcOffset).time_since_epoch());
}

CampusTime campusNow(const async::Clock &clock)
{
    return campusNow(clock.now());
}

CampusDate day(CampusTime t)
{
    // Floor, unlike a truncating cast, keeps times before 1970 on their own day.
    return std::chrono::floor<std::chrono::days>(t);
}

CampusDate campusDate(async::Instant t)
{
    return day(campusNow(t));
}

async::Instant campusMidnight(CampusDate date)
{
    // The day count is taken as a UTC midnight, then moved back: 2025-03-03 gives 16:00 UTC on
    // 2025-03-02.
    return async::Instant(std::chrono::sys_days(date.time_since_epoch())) - kCampusUtcOffset;
}

async::Instant classTime(CampusDate date, int minutes)
{
    // The minutes are not limited to one day: 1500 lands at 01:00 the next day.
    return campusMidnight(date) + std::chrono::minutes(minutes);
}

QString dateText(CampusDate date)
{
    const std::chrono::year_month_day ymd(date);
    return QStringLiteral("%1-%2-%3")
        .arg(int(ymd.year()), 4, 10, QLatin1Char('0'))
        .arg(unsigned(ymd.month()), 2, 10, QLatin1Char('0'))
        .arg(unsigned(ymd.day()), 2, 10, QLatin1Char('0'));
}

std::optional<CampusDate> parseDateText(QStringView text)
{
    // The length is tested first, which keeps the indexing in range.
    if (text.size() != 10 || text[4] != u'-' || text[7] != u'-')
        return std::nullopt;
    const int year = digitsAt(text, 0, 4);
    const int month = digitsAt(text, 5, 2);
    const int dayOfMonth = digitsAt(text, 8, 2);
    if (year < 0 || month < 0 || dayOfMonth < 0)
        return std::nullopt;
    // A date that does not exist (month 13, 30 February) is refused, never rolled over.
    const std::chrono::year_month_day ymd {
        std::chrono::year(year), std::chrono::month(unsigned(month)), std::chrono::day(unsigned(dayOfMonth))};
    if (!ymd.ok())
        return std::nullopt;
    return CampusDate(ymd);
}

std::optional<int> parseClockText(QStringView text)
{
    if (text.size() != 5 || text[2] != u':')
        return std::nullopt;
    const int hours = digitsAt(text, 0, 2);
    const int minutes = digitsAt(text, 3, 2);
    if (hours < 0 || hours > 23 || minutes < 0 || minutes > 59)
        return std::nullopt;
    // "08:05" gives 8 * 60 + 5 = 485, the form classTime() takes.
    return hours * 60 + minutes;
}

} // namespace qihe::campus
