#pragma once

#include "core/async/clock.h"
#include "features/campus/domain/schedule_course.h"

namespace qihe::campus {

/// One dated class: a course of the timetable from `start` to `end` (real instants).
class CourseOccurrence
{
public:
    CourseOccurrence(ScheduleCourse course, async::Instant start, async::Instant end);

    const ScheduleCourse &course() const { return m_course; }
    async::Instant start() const { return m_start; }
    async::Instant end() const { return m_end; }

    /// True while the class runs: start <= now < end.
    bool isOngoing(async::Instant now) const { return m_start <= now && now < m_end; }

    friend bool operator==(const CourseOccurrence &, const CourseOccurrence &) = default;

private:
    ScheduleCourse m_course;
    async::Instant m_start;
    async::Instant m_end;
};

} // namespace qihe::campus
