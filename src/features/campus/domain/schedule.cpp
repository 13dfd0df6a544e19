#include "features/campus/domain/schedule.h"

#include "features/campus/domain/json_readers.h"

#include <exception>

namespace qihe::campus {

namespace {

// The calendar that comes with the timetable. An unconfirmed, unreadable, inconsistent or foreign
// calendar only costs the timetable its calendar: the planner then asks for one.
std::optional<AcademicCalendar> confirmedCalendar(const Json &object, const QString &term)
{
    // A status of the wrong type is a broken reply, not a missing calendar.
    if (textValue(member(object, "calendarStatus")) != u"confirmed")
        return std::nullopt;
    try {
        AcademicCalendar calendar = AcademicCalendar::fromJson(objectValue(member(object, "calendar")));
        if (calendar.term() != term)
            return std::nullopt;
        return calendar;
    } catch (const std::exception &) {
        return std::nullopt;
    }
}

} // namespace

Schedule::Schedule(
    QString term, QList<ScheduleCourse> courses, std::optional<AcademicCalendar> calendar, QString termLabel)
    : m_term(std::move(term))
    , m_courses(std::move(courses))
    , m_calendar(std::move(calendar))
    , m_termLabel(std::move(termLabel))
{ }

Schedule Schedule::fromJson(const Json &object)
{
    objectValue(object);
    QString term = textValue(member(object, "term"), true);
    std::optional<AcademicCalendar> calendar = confirmedCalendar(object, term);
    QList<ScheduleCourse> courses
        = listValue<ScheduleCourse>(member(object, "courses"), ScheduleCourse::fromJson);
    QString termLabel = textValue(member(object, "termLabel"));
    return Schedule(std::move(term), std::move(courses), std::move(calendar), std::move(termLabel));
}

} // namespace qihe::campus
