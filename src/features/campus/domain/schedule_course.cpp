/*
 * Builds a course from the school's texts and parses day, weeks and sections once, in the
 * constructor, into a constant record that copies share. fromJson() reads and checks the texts but
 * does not look at whether they parse: where a parser gives none, the course is still made with an
 * empty optional, which callers must handle.
 */
#include "features/campus/domain/schedule_course.h"

#include "features/campus/domain/course_weekday.h"
#include "features/campus/domain/json_readers.h"
#include "features/campus/domain/school_numbers.h"

namespace qihe::campus {

ScheduleCourse::ScheduleCourse(
    QString day, QString title, QString teacher, QString weeks, QString sections, QString location)
{
    // Parsing has to come before the record is made, because the texts are moved into it and must
    // not be read afterwards.
    std::optional<int> weekday = courseWeekday(day);
    std::optional<std::set<int>> weekNumbers = parseSchoolNumbers(weeks, true);
    std::optional<std::set<int>> sectionNumbers = parseSchoolNumbers(sections);
    m_d = std::make_shared<const Data>(Data {std::move(day), std::move(title), std::move(teacher), std::move(weeks),
        std::move(sections), std::move(location), std::move(weekday), std::move(weekNumbers),
        std::move(sectionNumbers)});
}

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
