#pragma once

#include "core/async/clock.h"

#include <QString>
#include <QStringView>

#include <chrono>
#include <optional>

// The school's clock: campus days, weeks and class times are counted at a fixed UTC+8 with no
// daylight saving, whatever the device's time zone. Campus values are wall-clock readings
// (std::chrono::local_time), so the compiler keeps them apart from real instants.
namespace qihe::campus {

/// The campus clock's fixed distance from UTC.
inline constexpr std::chrono::hours kCampusUtcOffset {8};

/// A reading of the campus wall clock. Used to read calendar fields (year, month, day, weekday,
/// hour, minute), never compared with real instants.
using CampusTime = std::chrono::local_time<std::chrono::microseconds>;

/// A campus calendar date (days since 1970-01-01 on the campus calendar).
using CampusDate = std::chrono::local_days;

/// The campus wall clock at instant `t`: t in UTC moved forward by exactly 8 hours.
CampusTime campusNow(async::Instant t);

/// The campus wall clock now.
CampusTime campusNow(const async::Clock &clock);

/// The date of a campus reading (its calendar day, whatever the hour).
CampusDate day(CampusTime t);

/// The campus date at instant `t`.
CampusDate campusDate(async::Instant t);

/// The real instant of 00:00 campus time on `date` (16:00 UTC the day before).
async::Instant campusMidnight(CampusDate date);

/// A class time: `minutes` after the campus midnight of `date`.
async::Instant classTime(CampusDate date, int minutes);

/// "YYYY-MM-DD", the year with at least four digits.
QString dateText(CampusDate date);

/// The date of a text of exactly the form "YYYY-MM-DD" (ASCII digits) that names a real calendar
/// date; none otherwise (2025-02-30, 2025-13-01, " 2025-03-03").
std::optional<CampusDate> parseDateText(QStringView text);

/// The minutes after midnight (0..1439) of a text of exactly the form "HH:MM", 00:00 to 23:59;
/// none otherwise ("8:00", "24:00", "08:60").
std::optional<int> parseClockText(QStringView text);

} // namespace qihe::campus
