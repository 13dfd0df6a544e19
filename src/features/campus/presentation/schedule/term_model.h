#pragma once

#include "core/async/clock.h"
#include "features/campus/domain/academic_calendar.h"
#include "features/campus/domain/calendar_date_override.h"
#include "features/campus/domain/campus_time.h"
#include "features/campus/domain/day_schedule.h"
#include "features/campus/domain/schedule.h"

#include <QList>
#include <QString>

#include <array>
#include <functional>
#include <map>
#include <optional>
#include <utility>

namespace qihe::campus {

/// One row of the week grid: a class period of the calendar ("1-2" with its minutes), or, without
/// section times, a bare section number.
struct TermRow
{
    QString label;
    std::optional<int> startMinute;
    std::optional<int> endMinute;

    bool hasTimes() const { return startMinute.has_value(); }
    friend bool operator==(const TermRow &, const TermRow &) = default;
};

/// A class placed on the week grid: its weekday and the rows it covers (0-based, inclusive).
/// It refers to the course and the dated class inside the term model that placed it, without a
/// copy of either: it is valid while that model lives.
struct TermBlock
{
    const ScheduleCourse &course;
    int weekday = 1;
    int startRow = 0;
    int endRow = 0;
    /// The dated class behind the block; none when weeks are not used (no calendar).
    const CourseOccurrence *occurrence = nullptr;
};

/// What the timetable tab draws of one term at one instant: whether teaching weeks can be used,
/// the current week, the dates of the weeks, each day's planned classes, the date overrides, the
/// classes that cannot be placed, and the grid's rows and blocks. Without a calendar of the
/// timetable's term it arranges the courses by weekday only.
///
/// Built for one "now" and then only read: the day plans and the week blocks are computed on
/// first use and kept, so the grid, the strip and the day list of one build plan each day once.
/// It is neither copied nor moved: the plans and blocks it hands out stay where they are.
class TermModel
{
public:
    /// Plans one campus day (the shared planner unless a test counts its calls).
    using Planner = std::function<DaySchedule(
        const Schedule &, const std::optional<AcademicCalendar> &, async::Instant)>;

    TermModel(std::optional<AcademicCalendar> calendar, async::Instant now, Schedule schedule,
        Planner planner = {});
    ~TermModel();

    TermModel(const TermModel &) = delete;
    TermModel &operator=(const TermModel &) = delete;

    const Schedule &schedule() const { return m_schedule; }
    const std::optional<AcademicCalendar> &calendar() const { return m_calendar; }
    async::Instant now() const { return m_now; }
    /// The campus date of now.
    CampusDate today() const { return m_today; }
    /// Weekday of today, 1 (Monday) to 7.
    int todayWeekday() const;

    /// A calendar was given and it is of the timetable's term.
    bool hasCalendar() const { return m_hasCalendar; }
    /// The teaching week of today; none without a calendar or outside the term.
    std::optional<int> currentWeek() const { return m_currentWeek; }
    /// 1 without a calendar, else `week` within 1..weekCount.
    int clampWeek(int week) const;
    /// The date of a weekday of a teaching week; none without a calendar.
    std::optional<CampusDate> dateOf(int week, int weekday) const;
    /// The day is today (by date with a calendar, by weekday without).
    bool isToday(int week, int weekday) const;
    /// The day's plan: at now for today, at campus noon on other days, so that a day's status
    /// does not depend on the hour. None without a calendar.
    const DaySchedule *plan(int week, int weekday) const;
    /// The calendar's day off or day swap on that date, if any.
    std::optional<CalendarDateOverride> overrideOn(int week, int weekday) const;
    /// The number of classes of the day (planned, or by weekday without a calendar).
    int classCount(int week, int weekday) const;
    /// The courses of a weekday without weeks, by their first section (99 when it cannot be
    /// read); equal ones keep the timetable's order.
    QList<ScheduleCourse> plainDay(int weekday) const;
    /// How many classes of the week the grid cannot draw.
    int unresolved(int week) const;
    /// The week's classes placed on the rows (kept, like the plans).
    const QList<TermBlock> &blocks(int week) const;
    /// The grid rows.
    const QList<TermRow> &rows() const;

    /// Minutes after campus midnight of an instant.
    static int minuteOf(async::Instant t);

private:
    Schedule m_schedule;
    std::optional<AcademicCalendar> m_calendar;
    async::Instant m_now;
    CampusDate m_today;
    bool m_hasCalendar;
    std::optional<int> m_currentWeek;
    // What has been worked out for one week: its days' plans (by weekday) and its blocks.
    struct Week
    {
        std::array<std::optional<DaySchedule>, 7> plans;
        std::optional<QList<TermBlock>> blocks;
    };

    Week &weekMemo(int week) const;
    QList<TermBlock> placeBlocks(int week) const;

    Planner m_planner;
    mutable std::optional<QList<TermRow>> m_rows;
    mutable std::map<int, Week> m_weeks;
};

} // namespace qihe::campus
