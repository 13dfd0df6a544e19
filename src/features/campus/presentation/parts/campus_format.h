#pragma once

#include "core/async/clock.h"
#include "features/campus/domain/campus_time.h"

#include <QString>
#include <QStringList>

#include <optional>

// The texts of the campus screens: clock times and dates on the campus clock (UTC+8 on any
// device), when data was last updated, day distances, the home greeting, terms, sections,
// weeks, numbers, short room names and the school's timestamp texts. Pure functions: none reads
// the clock, keeps state or fails on school text.
namespace qihe::campus::format {

/// Campus "HH:mm" of an instant (8:05 campus time gives "08:05").
QString clockOf(async::Instant t);

/// `n` in decimal, left-padded with "0" to two digits.
QString two(int n);

/// Whole campus days from the campus date of `b` to that of `a`: positive when `a` lies on a
/// later campus day, 0 on the same one.
int daysUntil(async::Instant a, async::Instant b);

/// "更新于 HH:mm" for an update on the campus day of `now`, "更新于 M月D日 HH:mm" for an earlier
/// or later one; empty without an instant. Screens append their own tail.
QString updatedText(std::optional<async::Instant> at, async::Instant now);

/// "周一" … "周日" for 1 (Monday) … 7. Any other number is a caller's mistake: it asserts in
/// debug builds and gives the empty text otherwise.
QString weekdayName(int weekday);

/// "M月D日 周X" of a campus date as it stands ("9月3日 周二").
QString civilDateText(CampusDate date);

/// civilDateText() of the campus date at `now`, with " · 第 N 周" when a teaching week is given.
QString dateLine(async::Instant now, std::optional<int> week);

/// The home greeting by campus hour: "夜深了" before 5, "早上好" before 11, "中午好" before 13,
/// "下午好" before 18, "晚上好" after.
QString greetingFor(async::Instant now);

/// "今天" for 0 or less, "明天", "后天", else "N 天后".
QString relativeDays(int days);

/// "2024-2025 第1学期" for a term id "2024-2025-1" (blanks around it allowed); any other id as
/// it was passed.
QString termText(const QString &id);

/// Sections in the "第…节" form ("1-2" gives "第1-2节"); a text that already holds "节" trimmed;
/// a blank one empty.
QString sectionsText(const QString &text);

/// Weeks ending in "周" ("1-16" gives "1-16周"); a text that already holds "周" trimmed; a blank
/// one empty.
QString weeksText(const QString &text);

/// At most two decimals without trailing zeros: 3.5, 4, 0.05; −0.001 gives "-0".
QString compactNumber(double x);

/// The parts that are not blank, untrimmed and in order, joined by " · ".
QString joinMeta(const QStringList &parts);
/// What a screen reader says for a row: `title`, then "，" and `detail` unless `detail` is empty.
QString spokenRow(const QString &title, const QString &detail);

/// A classroom text shortened for the week grid's small blocks: "教学楼A101教室" gives "A101",
/// "工科实训楼 B203室" "实训B203", "【南校区】3-201" "3-201", "综合实验楼（东）多媒体教室101"
/// "综合实验楼".
QString compactLocation(const QString &text);

/// The school's timestamp texts ("2024/9/3 8:05", "2024-09-03 10:00:00.0 …"), read as campus
/// wall-clock fields exactly as written; none when the text does not start with a date, or
/// names no real date or time (2023-02-29, 24:00, 10:75).
std::optional<CampusTime> parseSchoolTimestamp(const QString &text);

} // namespace qihe::campus::format
