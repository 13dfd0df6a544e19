#pragma once

#include "features/campus/domain/course_occurrence.h"
#include "features/campus/domain/day_schedule_status.h"
#include "features/campus/domain/schedule_course.h"

#include <QList>

#include <optional>

namespace qihe::campus {

/// The plan of one campus day: its status, teaching week, dated classes in start order, the
/// courses that could not be placed, and the current and next class. An immutable value.
class DaySchedule
{
public:
    /// The optional contents of a plan; what is left out stays empty or none.
    struct Contents
    {
        std::optional<int> week {};
        QList<CourseOccurrence> courses {};
        QList<ScheduleCourse> unresolved {};
        std::optional<CourseOccurrence> current {};
        std::optional<CourseOccurrence> next {};
    };

    explicit DaySchedule(DayScheduleStatus status);
    DaySchedule(DayScheduleStatus status, Contents parts);

    DayScheduleStatus status() const { return m_status; }
    /// The teaching week of the planned day; none when the plan has no calendar or the day is
    /// outside the term.
    const std::optional<int> &week() const { return m_week; }
    /// The day's classes by start (equal starts in timetable order).
    const QList<CourseOccurrence> &courses() const { return m_courses; }
    /// Courses of the day that could not be placed; they make the day incomplete.
    const QList<ScheduleCourse> &unresolved() const { return m_unresolved; }
    /// The first class running at the planned instant.
    const std::optional<CourseOccurrence> &current() const { return m_current; }
    /// The first class starting after the planned instant.
    const std::optional<CourseOccurrence> &next() const { return m_next; }

    friend bool operator==(const DaySchedule &, const DaySchedule &) = default;

private:
    DayScheduleStatus m_status;
    std::optional<int> m_week;
    QList<CourseOccurrence> m_courses;
    QList<ScheduleCourse> m_unresolved;
    std::optional<CourseOccurrence> m_current;
    std::optional<CourseOccurrence> m_next;
};

} // namespace qihe::campus
