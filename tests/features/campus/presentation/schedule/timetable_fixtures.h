#pragma once

#include "core/async/clock.h"
#include "features/campus/domain/academic_calendar.h"
#include "features/campus/domain/campus_time.h"
#include "features/campus/domain/schedule.h"

#include <QString>
#include <QStringList>

#include <chrono>

// Small timetables and calendars for the timetable screens' tests, written out by hand so that a
// test shows what it plans.
namespace qihe::testing::timetable {

using namespace std::chrono_literals;

/// A campus date "2025-02-24".
inline campus::CampusDate date(const char *text)
{
    return *campus::parseDateText(QString::fromLatin1(text));
}

/// The instant of a campus wall-clock reading "2025-02-24 10:30" (UTC+8 written out here, not
/// taken from the code under test).
inline async::Instant at(const char *text)
{
    const QString reading = QString::fromLatin1(text);
    const campus::CampusDate day = date(reading.left(10).toLatin1().constData());
    const QStringList clock = reading.mid(11).split(u':');
    return async::Instant(std::chrono::sys_days(day.time_since_epoch())) + std::chrono::hours(clock[0].toInt())
        + std::chrono::minutes(clock[1].toInt()) - 8h;
}

inline campus::ScheduleCourse course(const char *day, const char *title, const char *weeks, const char *sections,
    const char *location = "", const char *teacher = "")
{
    return campus::ScheduleCourse(QString::fromUtf8(day), QString::fromUtf8(title), QString::fromUtf8(teacher),
        QString::fromUtf8(weeks), QString::fromUtf8(sections), QString::fromUtf8(location));
}

/// Two class periods a day: sections 1-2 08:00–09:40 and 3-4 10:00–11:40.
inline QList<campus::SectionTime> twoPeriods()
{
    return {campus::SectionTime(1, 8 * 60, 9 * 60 + 40, 2), campus::SectionTime(3, 10 * 60, 11 * 60 + 40, 4)};
}

/// Term "T" of `weeks` weeks from Monday 24 February 2025.
inline campus::AcademicCalendar calendar(QList<campus::SectionTime> periods = twoPeriods(), int weeks = 4,
    const char *classesStart = "2025-02-24", QList<campus::CalendarDateOverride> overrides = {},
    const char *term = "T")
{
    return campus::AcademicCalendar(QString::fromLatin1(term), date("2025-02-24"), weeks, std::move(periods),
        date(classesStart), weeks, std::move(overrides));
}

inline campus::Schedule schedule(QList<campus::ScheduleCourse> courses, std::optional<campus::AcademicCalendar> with = {})
{
    return campus::Schedule(QStringLiteral("T"), std::move(courses), std::move(with), QString());
}

} // namespace qihe::testing::timetable
