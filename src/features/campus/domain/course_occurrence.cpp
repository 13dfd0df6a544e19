/*
 * Stores a course with its start and end as given, without checking their order.
 */
#include "features/campus/domain/course_occurrence.h"

namespace qihe::campus {

CourseOccurrence::CourseOccurrence(ScheduleCourse course, async::Instant start, async::Instant end)
    : m_course(std::move(course))
    , m_start(start)
    , m_end(end)
{ }

} // namespace qihe::campus
