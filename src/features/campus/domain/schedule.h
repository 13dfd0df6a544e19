#pragma once

#include "core/text/json.h"
#include "features/campus/domain/academic_calendar.h"
#include "features/campus/domain/schedule_course.h"

#include <QList>
#include <QString>

#include <optional>

namespace qihe::campus {

/// The term timetable: its weekly classes and, when the school has confirmed it for the same
/// term, the term calendar. An immutable value.
class Schedule
{
public:
    Schedule(QString term, QList<ScheduleCourse> courses, std::optional<AcademicCalendar> calendar,
        QString termLabel);

    /// Reads a timetable reply in this order: "term" (required text), "calendarStatus" (text),
    /// the calendar, "courses" (list of courses), "termLabel" (text). Throws
    /// invalidResponseFailure() on the first breach.
    ///
    /// The calendar is read from "calendar" only when "calendarStatus" is exactly "confirmed", and
    /// kept only when it reads, passes its checks and names the same term. A calendar that fails
    /// in any way is dropped and the timetable is still read.
    static Schedule fromJson(const Json &object);

    /// The term identifier ("2024-2025-2").
    const QString &term() const { return m_term; }
    /// The weekly classes, in the reply's order.
    const QList<ScheduleCourse> &courses() const { return m_courses; }
    /// The confirmed calendar of this term, or none.
    const std::optional<AcademicCalendar> &calendar() const { return m_calendar; }
    /// The term as the school names it, for display.
    const QString &termLabel() const { return m_termLabel; }

    friend bool operator==(const Schedule &, const Schedule &) = default;

private:
    QString m_term;
    QList<ScheduleCourse> m_courses;
    std::optional<AcademicCalendar> m_calendar;
    QString m_termLabel;
};

} // namespace qihe::campus
