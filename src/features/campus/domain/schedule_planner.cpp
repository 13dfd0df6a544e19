/*
 * Works out the classes of one campus day. Early returns deal with a missing calendar, a date
 * outside the term and days without classes; after that each course is matched by weekday and
 * week, and its sections become clock times through a table of periods. Courses that cannot be
 * resolved are collected apart. The occurrences are sorted before the current and next class are
 * picked, as that search relies on their order.
 */
#include "features/campus/domain/schedule_planner.h"

#include "features/campus/domain/campus_time.h"

#include <algorithm>
#include <map>
#include <set>
#include <vector>

namespace qihe::campus {

namespace {

using SectionTable = std::map<qint64, SectionTime>;

// Every section number to the period that holds it.
SectionTable sectionTable(const AcademicCalendar &calendar)
{
    // Each section of a period leads to the same whole period: one with sections 1 to 2 fills the
    // keys 1 and 2. If two periods shared a section, the later one would win.
    SectionTable table;
    for (const SectionTime &period : calendar.sectionTimes())
        for (qint64 n = period.startSection(); n <= period.endSection(); ++n)
            table.insert_or_assign(n, period);
    return table;
}

// Periods are held whole: every section must have a period, and every period touched must be
// listed completely.
bool coversWholePeriods(const std::set<int> &sections, const SectionTable &table)
{
    // With periods 1-2 and 3-4, the sections {1, 2, 3} fail at 3 because 4 is missing. An empty
    // set passes, so the caller tests for that itself.
    for (const int n : sections) {
        const auto found = table.find(n);
        if (found == table.end())
            return false;
        for (qint64 k = found->second.startSection(); k <= found->second.endSection(); ++k)
            if (!sections.contains(int(k)))
                return false;
    }
    return true;
}

// Runs of consecutive section numbers, ascending: {1, 2, 5, 6} gives (1, 2) and (5, 6).
std::vector<std::pair<int, int>> runsOf(const std::set<int> &sections)
{
    std::vector<std::pair<int, int>> runs;
    for (const int n : sections) {
        // Relies on the set's ascending order: a number either extends the last run by one or
        // opens a new run.
        if (!runs.empty() && runs.back().second + 1 == n)
            runs.back().second = n;
        else
            runs.emplace_back(n, n);
    }
    return runs;
}

// Weeks and sections are not compared, so two timetable entries that differ only in their week
// texts count as one class when both fall on this day.
bool sameClass(const CourseOccurrence &a, const CourseOccurrence &b)
{
    return a.start() == b.start() && a.end() == b.end() && a.course().title() == b.course().title()
        && a.course().teacher() == b.course().teacher() && a.course().location() == b.course().location();
}

} // namespace

DaySchedule SchedulePlanner::today(
    const Schedule &schedule, const std::optional<AcademicCalendar> &calendar, async::Instant now) const
{
    if (!calendar || calendar->term() != schedule.term())
        return DaySchedule(DayScheduleStatus::needsCalendar);

    const CampusDate today = campusDate(now);
    const std::optional<int> week = calendar->weekOn(today);
    if (!week)
        return DaySchedule(DayScheduleStatus::outsideTerm);

    const auto &overrides = calendar->dateOverrides();
    const auto swap = std::find_if(overrides.begin(), overrides.end(),
        [today](const CalendarDateOverride &entry) { return entry.date() == today; });
    // Leaving here on a day off means that scheduleDate() is read below for swapped days only.
    if (swap != overrides.end() && swap->isDayOff())
        return DaySchedule(DayScheduleStatus::noClasses, {.week = week});
    // Tested against today and not the swapped date, so a swap cannot bring classes to a day
    // before they start.
    if (today < calendar->classesStartOn())
        return DaySchedule(DayScheduleStatus::noClasses, {.week = week});

    // A swapped day follows another date's timetable (its weekday and teaching week), but its
    // classes still take place today.
    const CampusDate effective = swap != overrides.end() ? *swap->scheduleDate() : today;
    // The calendar's checks keep every schedule date inside the term; week 0 would match nothing.
    const int effectiveWeek = calendar->weekOn(effective).value_or(0);
    // ISO numbering runs from 1 for Monday to 7 for Sunday; course.weekday() must use the same
    // numbers.
    const int effectiveWeekday = int(std::chrono::weekday(effective).iso_encoding());

    const SectionTable table = sectionTable(*calendar);
    QList<CourseOccurrence> occurrences;
    QList<ScheduleCourse> unresolved;
    for (const ScheduleCourse &course : schedule.courses()) {
        const std::optional<int> &weekday = course.weekday();
        const std::optional<std::set<int>> &weeks = course.weekNumbers();
        // One readable text that rules the course out is enough, even if the other cannot be read.
        // A course on weekday 3 with unreadable weeks is skipped on a Tuesday but unresolved on a
        // Wednesday.
        if ((weekday && *weekday != effectiveWeekday) || (weeks && !weeks->contains(effectiveWeek)))
            continue;
        const std::optional<std::set<int>> &sections = course.sectionNumbers();
        // Without the test for an empty set, a course with no sections would yield no runs and
        // silently disappear from the plan.
        if (!weekday || !weeks || !sections || sections->empty() || !coversWholePeriods(*sections, table)) {
            unresolved.append(course);
            continue;
        }
        // A run may span several periods and becomes one occurrence, breaks included. at() finds
        // its keys because coversWholePeriods() has already looked up each section.
        for (const auto &[first, last] : runsOf(*sections)) {
            CourseOccurrence occurrence(course, classTime(today, table.at(first).startMinute()),
                classTime(today, table.at(last).endMinute()));
            const bool duplicate = std::any_of(occurrences.cbegin(), occurrences.cend(),
                [&occurrence](const CourseOccurrence &other) { return sameClass(other, occurrence); });
            if (!duplicate)
                occurrences.append(std::move(occurrence));
        }
    }

    // The stable sort keeps classes with the same start in timetable order.
    std::stable_sort(occurrences.begin(), occurrences.end(),
        [](const CourseOccurrence &a, const CourseOccurrence &b) { return a.start() < b.start(); });

    std::optional<CourseOccurrence> current;
    std::optional<CourseOccurrence> next;
    // The first match is kept, so of two overlapping classes the one that starts earlier is
    // current. A class that starts exactly at now is not next.
    for (const CourseOccurrence &occurrence : occurrences) {
        if (!current && occurrence.isOngoing(now))
            current = occurrence;
        if (!next && occurrence.start() > now)
            next = occurrence;
    }

    // An unresolved course might also take place today, so incomplete outranks the other states;
    // the current and next class are still handed over with it.
    DayScheduleStatus status = DayScheduleStatus::noClasses;
    if (!unresolved.isEmpty())
        status = DayScheduleStatus::incomplete;
    else if (current)
        status = DayScheduleStatus::inClass;
    else if (next)
        status = DayScheduleStatus::upcoming;
    else if (!occurrences.isEmpty())
        status = DayScheduleStatus::finished;

    return DaySchedule(status,
        {.week = week,
            .courses = std::move(occurrences),
            .unresolved = std::move(unresolved),
            .current = std::move(current),
            .next = std::move(next)});
}

} // namespace qihe::campus
