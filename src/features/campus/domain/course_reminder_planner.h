#pragma once

#include "core/async/clock.h"
#include "features/campus/domain/academic_calendar.h"
#include "features/campus/domain/course_reminder.h"
#include "features/campus/domain/schedule.h"
#include "features/campus/domain/schedule_planner.h"

#include <QList>

#include <optional>

namespace qihe::campus {

/// The class reminders of the next seven campus days, one per section pair of each class.
class CourseReminderPlanner
{
public:
    constexpr CourseReminderPlanner() = default;

    /// Ordered by start, then by id. Empty without a calendar of the timetable's term.
    QList<CourseReminder> build(
        const std::optional<AcademicCalendar> &calendar, async::Instant now, const Schedule &schedule) const;
};

inline constexpr CourseReminderPlanner courseReminderPlanner {};

} // namespace qihe::campus
