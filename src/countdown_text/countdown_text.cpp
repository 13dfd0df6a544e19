/*
 * Builds the countdown and clock texts from instants that the caller passes in; nothing here reads
 * the current time. The rounding of durations sits in one function, to which the remaining and
 * ahead texts add their prefix, and a headline pairs a label with one of these texts.
 */
#include "countdown_text.h"

namespace qihe::countdown {

namespace {

// The campus clock's distance from UTC.
constexpr std::chrono::hours kCampusUtcOffset {8};

} // namespace

QString durationText(std::chrono::microseconds duration)
{
    // Whole seconds first (a part of a second never counts), then minutes rounded up.
    const qint64 seconds = std::chrono::duration_cast<std::chrono::seconds>(duration).count();
    // 0.9 s is cut to 0 and a past instant is negative; both read as less than a minute.
    if (seconds <= 0)
        return QStringLiteral("不到 1 分钟");
    // 61 s gives (61 + 59) / 60 = 2 minutes, and 3541 s gives 60, which is shown as one hour.
    const qint64 minutes = (seconds + 59) / 60;
    if (minutes <= 59)
        return QStringLiteral("%1 分钟").arg(minutes);
    const qint64 hours = minutes / 60;
    const qint64 rest = minutes % 60;
    if (rest == 0)
        return QStringLiteral("%1 小时").arg(hours);
    return QStringLiteral("%1 小时 %2 分钟").arg(hours).arg(rest);
}

QString campusClock(Instant instant)
{
    const auto campus = instant + kCampusUtcOffset;
    // Flooring, unlike truncation, keeps the time of day non-negative before 1970 too. 17:30 UTC
    // becomes 01:30.
    const std::chrono::hh_mm_ss clock(campus - std::chrono::floor<std::chrono::days>(campus));
    // Hours 0-23 and minutes 0-59: always two digits each.
    const auto hours = int(clock.hours().count());
    const auto minutes = int(clock.minutes().count());
    const QChar text[] = {QChar(u'0' + hours / 10), QChar(u'0' + hours % 10), QChar(u':'),
        QChar(u'0' + minutes / 10), QChar(u'0' + minutes % 10)};
    return QString(text, 5);
}

QString remainingText(Instant end, Instant at)
{
    return QStringLiteral("还剩 ") + durationText(end - at);
}

QString aheadText(Instant start, Instant at)
{
    return QStringLiteral("还有 ") + durationText(start - at);
}

QString daysAheadText(int days)
{
    return QStringLiteral("还有 %1 天").arg(days);
}

QString startClockText(Instant start)
{
    return campusClock(start) + QStringLiteral(" 开始");
}

QString untilStartText(Instant start, Instant at)
{
    // Exactly three hours still counts down, and so does a start already past, whose difference is
    // negative.
    if (start - at <= kCountdownReach)
        return aheadText(start, at);
    return startClockText(start);
}

QString inClassLabel()
{
    return QStringLiteral("正在上课");
}

QString upcomingLabel()
{
    return QStringLiteral("下一节");
}

Headline inClassHeadline(Instant end, Instant at)
{
    return {inClassLabel(), remainingText(end, at)};
}

Headline upcomingHeadline(Instant start, Instant at)
{
    return {upcomingLabel(), untilStartText(start, at)};
}

} // namespace qihe::countdown
