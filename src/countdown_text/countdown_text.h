#pragma once

#include <QString>

#include <chrono>

// The countdown texts of a class or an exam, as the home tab, the exams page and the widget show
// them: every "还剩 …", "还有 …" and "… 开始" of the app is built here. Clock times are campus
// time: a fixed UTC+8 with no daylight saving, whatever the device's zone.
namespace qihe::countdown {

using Instant = std::chrono::sys_time<std::chrono::microseconds>;

/// Up to this far ahead a class start is counted down; beyond it the start clock is shown.
inline constexpr std::chrono::microseconds kCountdownReach = std::chrono::hours {3};

/// "不到 1 分钟", "N 分钟", "H 小时" or "H 小时 M 分钟": whole seconds, then minutes rounded up.
QString durationText(std::chrono::microseconds duration);

/// Campus "HH:mm" of an instant.
QString campusClock(Instant instant);

/// The time left of a class in progress at `at`: "还剩 " and the duration to `end`.
QString remainingText(Instant end, Instant at);

/// The time to a start at `at`, however far: "还有 " and the duration to `start`.
QString aheadText(Instant start, Instant at);

/// "还有 N 天": a start `days` campus days away.
QString daysAheadText(int days);

/// The start's campus clock and " 开始" ("08:00 开始").
QString startClockText(Instant start);

/// The time to a class start at `at`: "还有 " and the duration when the start is at most
/// kCountdownReach away (or past), else the start's campus clock and " 开始".
QString untilStartText(Instant start, Instant at);

/// The headline of the class a card or the widget shows: its label and the countdown beside it.
struct Headline
{
    QString label;
    QString trailing;
};

/// "正在上课": the label of a class in progress.
QString inClassLabel();
/// "下一节": the label of the next class.
QString upcomingLabel();

/// A class in progress at `at`: inClassLabel() and remainingText().
Headline inClassHeadline(Instant end, Instant at);
/// The next class at `at`: upcomingLabel() and untilStartText().
Headline upcomingHeadline(Instant start, Instant at);

} // namespace qihe::countdown
