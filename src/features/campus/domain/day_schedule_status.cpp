/*
 * Maps each status to a fixed name, and builds the longer text form from that name so the two
 * cannot disagree.
 */
#include "features/campus/domain/day_schedule_status.h"

namespace qihe::campus {

QLatin1String nameOf(DayScheduleStatus status)
{
    // With no default branch, compilers can warn when a new status lacks a name here.
    switch (status) {
    case DayScheduleStatus::needsCalendar:
        return QLatin1String("needsCalendar");
    case DayScheduleStatus::outsideTerm:
        return QLatin1String("outsideTerm");
    case DayScheduleStatus::noClasses:
        return QLatin1String("noClasses");
    case DayScheduleStatus::incomplete:
        return QLatin1String("incomplete");
    case DayScheduleStatus::inClass:
        return QLatin1String("inClass");
    case DayScheduleStatus::upcoming:
        return QLatin1String("upcoming");
    case DayScheduleStatus::finished:
        return QLatin1String("finished");
    }
    // Reached only by a value outside the listed enumerators.
    return QLatin1String("?");
}

QString textOf(DayScheduleStatus status)
{
    return QStringLiteral("DayScheduleStatus.") + nameOf(status);
}

} // namespace qihe::campus
