#include "features/campus/domain/schedule_course.h"

#include "features/campus/domain/course_weekday.h"
#include "features/campus/domain/json_readers.h"
#include "features/campus/domain/school_numbers.h"

namespace qihe::campus {

ScheduleCourse::ScheduleCourse(
    QString day, QString title, QString teacher, QString weeks, QString sections, QString location)
    : m_day(std::move(day))
    , m_title(std::move(title))
    , m_teacher(std::move(teacher))
    , m_weeks(std::move(weeks))
    , m_sections(std::move(sections))
    , m_location(std::move(location))
    , m_parsed(std::make_shared<const Parsed>(
          Parsed {courseWeekday(m_day), parseSchoolNumbers(m_weeks, true), parseSchoolNumbers(m_sections)}))
{ }

ScheduleCourse ScheduleCourse::fromJson(const Json &object)
{
    objectValue(object);
    QString day = textValue(member(object, "day"));
    QString title = textValue(member(object, "title"), true);
    QString teacher = textValue(member(object, "teacher"));
    QString weeks = textValue(member(object, "weeks"));
    QString sections = textValue(member(object, "sections"));
    QString location = textValue(member(object, "location"));
    for (const char *key : {"slot", "originalSections", "sectionSource"})
        textValue(member(object, key));
    return ScheduleCourse(std::move(day), std::move(title), std::move(teacher), std::move(weeks),
        std::move(sections), std::move(location));
}

} // namespace qihe::campus
