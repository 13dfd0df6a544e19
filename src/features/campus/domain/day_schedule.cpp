/*
 * Stores a finished day plan exactly as given; ordering the classes and choosing a status that
 * fits them are left to the caller.
 */
#include "features/campus/domain/day_schedule.h"

namespace qihe::campus {

DaySchedule::DaySchedule(DayScheduleStatus status)
    : DaySchedule(status, Contents {})
{ }

DaySchedule::DaySchedule(DayScheduleStatus status, Contents parts)
    : m_status(status)
    , m_week(parts.week)
    , m_courses(std::move(parts.courses))
    , m_unresolved(std::move(parts.unresolved))
    , m_current(std::move(parts.current))
    , m_next(std::move(parts.next))
{ }

} // namespace qihe::campus
