#pragma once

#include "core/async/clock.h"
#include "features/campus/domain/academic_calendar.h"
#include "features/campus/domain/day_schedule.h"
#include "features/campus/domain/schedule.h"

#include <optional>

namespace qihe::campus {

/// Turns the timetable and its term calendar into the dated classes of a campus day. Stateless
/// and clock-free: every call takes the instant to plan for. Use the shared `schedulePlanner`.
class SchedulePlanner
{
public:
    constexpr SchedulePlanner() = default;

    /// The plan of the campus day that contains `now`, with the current and next class judged at
    /// `now`. Without a calendar of the timetable's term: needsCalendar. Outside the term's weeks:
    /// outsideTerm. A day off or a day before classes start: noClasses with its week. A swapped
    /// day follows the weekday and teaching week of its schedule date, at today's times. Courses
    /// whose day, weeks or sections cannot be read, or whose sections do not fill whole periods,
    /// are never guessed: they go to `unresolved` and make the day incomplete. Never throws for a
    /// calendar that passed its checks.
    DaySchedule today(
        const Schedule &schedule, const std::optional<AcademicCalendar> &calendar, async::Instant now) const;
};

/// The planner every caller shares.
inline constexpr SchedulePlanner schedulePlanner {};

} // namespace qihe::campus
