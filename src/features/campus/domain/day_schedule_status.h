#pragma once

#include <QLatin1String>
#include <QString>

namespace qihe::campus {

/// What the plan of one campus day says.
enum class DayScheduleStatus {
    needsCalendar, ///< no confirmed calendar of the timetable's term
    outsideTerm, ///< the day lies outside the term's weeks
    noClasses, ///< a day off, a day before classes start, or no class that day
    incomplete, ///< some course could not be placed (its day, weeks or sections are unreadable)
    inClass, ///< a class is running
    upcoming, ///< no class is running and another follows
    finished, ///< the day's classes are over
};

/// The value's bare name, as written above.
QLatin1String nameOf(DayScheduleStatus status);

/// The text form: "DayScheduleStatus." followed by the value's name.
QString textOf(DayScheduleStatus status);

} // namespace qihe::campus
