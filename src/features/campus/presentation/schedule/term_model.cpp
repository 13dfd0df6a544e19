/*
 * Answers questions about one timetable at one fixed moment: the date of a week and weekday, the
 * planned classes of a day, the period rows of the grid and the blocks placed on them. With a
 * calendar of the same term the answers come from the planner's day schedules; otherwise the
 * courses are arranged by weekday and section alone, without weeks. Day plans, blocks and rows are
 * worked out at first use and kept, so const methods also write to these memos. The pointers and
 * references they return lead into the model and must not outlive it.
 */
#include "term_model.h"

#include "features/campus/domain/schedule_planner.h"

#include <algorithm>
#include <charconv>
#include <chrono>

namespace qihe::campus {

namespace {

constexpr int kCampusNoon = 12 * 60;
// Sorts courses without readable sections behind those with ordinary section numbers.
constexpr int kUnknownFirstSection = 99;
// The grid without section times has at least this many rows, even for an empty timetable.
constexpr int kPlainRows = 8;

int weekdayOf(CampusDate date)
{
    // ISO numbering, 1 for Monday to 7 for Sunday, which the date arithmetic in dateOf() relies
    // on.
    return int(std::chrono::weekday(date).iso_encoding());
}

// A readable, non-empty set of sections, or none.
const std::set<int> *sectionsOf(const ScheduleCourse &course)
{
    const auto &sections = course.sectionNumbers();
    // Since an empty set also gives null, callers may read the first and last section without a
    // further check.
    return sections && !sections->empty() ? &*sections : nullptr;
}

// The label of a row of periods: "3", or "1-2" from period 1 to period 2.
QString rowLabel(qint64 first, qint64 last)
{
    // Room for two 64-bit numbers of up to 20 characters each and the dash between them.
    char text[48];
    char *end = std::to_chars(text, text + sizeof text, first).ptr;
    if (last != first) {
        *end++ = '-';
        end = std::to_chars(end, text + sizeof text, last).ptr;
    }
    return QString::fromLatin1(text, end - text);
}

} // namespace

// A calendar of another term is kept but not used: m_hasCalendar is then false and there is no
// current week. The initialisers read members set before them, so the order in which the members
// are declared matters.
TermModel::TermModel(
    std::optional<AcademicCalendar> calendar, async::Instant now, Schedule schedule, Planner planner)
    : m_schedule(std::move(schedule))
    , m_calendar(std::move(calendar))
    , m_now(now)
    , m_today(campusDate(now))
    , m_hasCalendar(m_calendar && m_calendar->term() == m_schedule.term())
    , m_currentWeek(m_hasCalendar ? m_calendar->weekOn(m_today) : std::nullopt)
    , m_planner(std::move(planner))
{
    if (!m_planner) {
        m_planner = [](const Schedule &s, const std::optional<AcademicCalendar> &c, async::Instant at) {
            return schedulePlanner.today(s, c, at);
        };
    }
}

TermModel::~TermModel() = default;

int TermModel::todayWeekday() const
{
    return weekdayOf(m_today);
}

int TermModel::clampWeek(int week) const
{
    if (!m_hasCalendar)
        return 1;
    // std::clamp() requires the calendar to have at least one week.
    return std::clamp(week, 1, m_calendar->weekCount());
}

std::optional<CampusDate> TermModel::dateOf(int week, int weekday) const
{
    if (!m_hasCalendar)
        return std::nullopt;
    // Week 3, weekday 2 is 2 * 7 + 1 = 15 days after the first Monday. Nothing is checked against
    // the term, so weekday 8 gives the Monday of the following week.
    return m_calendar->firstMonday() + std::chrono::days((week - 1) * 7 + (weekday - 1));
}

bool TermModel::isToday(int week, int weekday) const
{
    if (const auto date = dateOf(week, weekday))
        return *date == m_today;
    // Without dates the week has no meaning, so today's weekday matches in whatever week is asked
    // for.
    return weekday == todayWeekday();
}

TermModel::Week &TermModel::weekMemo(int week) const
{
    const auto found = m_weeks.find(week);
    return found != m_weeks.end() ? found->second : m_weeks[week];
}

// Plans a day at the first request and returns the kept plan afterwards; null means there is no
// usable calendar.
const DaySchedule *TermModel::plan(int week, int weekday) const
{
    const auto date = dateOf(week, weekday);
    if (!date)
        return nullptr;
    // Kept by the date's own week and weekday (a weekday past 7 is a day of a later week).
    const auto offset = (*date - m_calendar->firstMonday()).count();
    // Rounds down so that days before the first Monday get a valid slot: offset -1 gives index -1
    // and slot 6, the Sunday of week 0. Offset 15 gives index 2 and slot 1, the Tuesday of week 3.
    const auto weekIndex = offset >= 0 ? offset / 7 : (offset - 6) / 7;
    std::optional<DaySchedule> &kept = weekMemo(int(weekIndex) + 1).plans[std::size_t(offset - weekIndex * 7)];
    if (!kept) {
        // Today is planned at the real moment. Other days have no moment of their own, so noon is
        // used, well inside the date.
        const async::Instant at = *date == m_today ? m_now : classTime(*date, kCampusNoon);
        kept.emplace(m_planner(m_schedule, m_calendar, at));
    }
    return &*kept;
}

std::optional<CalendarDateOverride> TermModel::overrideOn(int week, int weekday) const
{
    const auto date = dateOf(week, weekday);
    if (!date)
        return std::nullopt;
    for (const CalendarDateOverride &entry : m_calendar->dateOverrides()) {
        // The first entry for the date wins if several are listed.
        if (entry.date() == *date)
            return entry;
    }
    return std::nullopt;
}

int TermModel::classCount(int week, int weekday) const
{
    if (!m_hasCalendar)
        return int(plainDay(weekday).size());
    const DaySchedule *day = plan(week, weekday);
    return day ? int(day->courses().size()) : 0;
}

QList<ScheduleCourse> TermModel::plainDay(int weekday) const
{
    QList<ScheduleCourse> day;
    for (const ScheduleCourse &course : m_schedule.courses()) {
        if (course.weekday() == weekday)
            day.append(course);
    }
    const auto firstSection = [](const ScheduleCourse &course) {
        const std::set<int> *sections = sectionsOf(course);
        return sections ? *sections->begin() : kUnknownFirstSection;
    };
    // The sort is stable, so courses that begin in the same section keep their timetable order.
    std::stable_sort(day.begin(), day.end(), [&](const ScheduleCourse &a, const ScheduleCourse &b) {
        return firstSection(a) < firstSection(b);
    });
    return day;
}

int TermModel::unresolved(int week) const
{
    int count = 0;
    if (m_hasCalendar) {
        for (int weekday = 1; weekday <= 7; ++weekday) {
            if (const DaySchedule *day = plan(week, weekday))
                count += int(day->unresolved().size());
        }
        return count;
    }
    // Counts exactly the courses that placeBlocks() leaves out when there is no calendar.
    for (const ScheduleCourse &course : m_schedule.courses()) {
        if (!course.weekday() || !sectionsOf(course))
            ++count;
    }
    return count;
}

const QList<TermBlock> &TermModel::blocks(int week) const
{
    // The reference stays in use while placeBlocks() runs. For weekdays 1 to 7, plan() works in
    // this same week's entry, which exists by now, so no entry is added meanwhile.
    std::optional<QList<TermBlock>> &kept = weekMemo(week).blocks;
    if (!kept)
        kept = placeBlocks(week);
    return *kept;
}

QList<TermBlock> TermModel::placeBlocks(int week) const
{
    QList<TermBlock> placed;
    const QList<TermRow> &grid = rows();
    if (m_hasCalendar) {
        const DaySchedule *days[7];
        qsizetype count = 0;
        for (int weekday = 1; weekday <= 7; ++weekday) {
            days[weekday - 1] = plan(week, weekday);
            // The classes are counted first so that the list can be reserved at its full size.
            count += days[weekday - 1] ? days[weekday - 1]->courses().size() : 0;
        }
        placed.reserve(count);
        for (int weekday = 1; weekday <= 7; ++weekday) {
            const DaySchedule *day = days[weekday - 1];
            if (!day)
                continue;
            for (const CourseOccurrence &occurrence : day->courses()) {
                const int start = minuteOf(occurrence.start());
                int end = minuteOf(occurrence.end());
                // A class that ends at midnight reads 00:00: it still reaches the day's last row.
                if (end <= start)
                    end += 24 * 60;
                int first = -1;
                int last = -1;
                for (int k = 0; k < grid.size(); ++k) {
                    const TermRow &row = grid[k];
                    // Touching ends do not overlap: a class from 08:00 to 09:40 (480 to 580)
                    // covers rows 480-525 and 535-580 but not one starting at 580.
                    if (row.hasTimes() && *row.startMinute < end && start < *row.endMinute) {
                        if (first < 0)
                            first = k;
                        last = k;
                    }
                }
                // A class that meets no timed row gets no block. The block points at the
                // occurrence inside the kept day plan.
                if (first >= 0)
                    placed.emplace_back(TermBlock {occurrence.course(), weekday, first, last, &occurrence});
            }
        }
        return placed;
    }
    for (const ScheduleCourse &course : m_schedule.courses()) {
        const std::set<int> *sections = sectionsOf(course);
        if (!course.weekday() || !sections)
            continue;
        // Sections 3 and 4 become rows 2 and 3, counted from 0. A block spans from the lowest to
        // the highest section, so any gap between them is covered too.
        const int last = std::min(int(grid.size()), *sections->rbegin()) - 1;
        placed.emplace_back(TermBlock {course, *course.weekday(), *sections->begin() - 1, last, nullptr});
    }
    return placed;
}

const QList<TermRow> &TermModel::rows() const
{
    if (m_rows)
        return *m_rows;
    QList<TermRow> built;
    if (m_hasCalendar && !m_calendar->sectionTimes().isEmpty()) {
        // Calendars list their periods in order as a rule: then they are read as they are.
        const QList<SectionTime> &given = m_calendar->sectionTimes();
        const bool inOrder = std::is_sorted(given.cbegin(), given.cend(),
            [](const SectionTime &a, const SectionTime &b) { return a.startSection() < b.startSection(); });
        const QList<SectionTime> ordered = inOrder ? given : m_calendar->orderedSectionTimes();
        built.reserve(ordered.size());
        for (const SectionTime &time : ordered)
            built.append(TermRow {rowLabel(time.startSection(), time.endSection()), time.startMinute(), time.endMinute()});
    } else {
        // Without section times the rows are numbered periods, enough for the highest section in
        // use: a highest section of 11 gives 11 rows, one of 5 gives 8.
        int highest = 0;
        for (const ScheduleCourse &course : m_schedule.courses()) {
            if (const std::set<int> *sections = sectionsOf(course))
                highest = std::max(highest, *sections->rbegin());
        }
        const int count = std::max(kPlainRows, highest);
        built.reserve(count);
        for (int n = 1; n <= count; ++n)
            built.append(TermRow {rowLabel(n, n), std::nullopt, std::nullopt});
    }
    m_rows = std::move(built);
    return *m_rows;
}

int TermModel::minuteOf(async::Instant t)
{
    // Uses the campus wall clock, so the minutes compare directly with the section times. Seconds
    // are dropped, and midnight gives 0, which placeBlocks() allows for in a class's end.
    const CampusTime wall = campusNow(t);
    const auto sinceMidnight = std::chrono::duration_cast<std::chrono::minutes>(wall - day(wall));
    return int(sinceMidnight.count());
}

} // namespace qihe::campus
