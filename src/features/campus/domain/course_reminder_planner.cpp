/*
 * Plans reminders by running the day planner over seven campus days, starting with the day of
 * `now`. Each class found is split into section pairs using the calendar's periods, and each pair
 * becomes one reminder unless it started too long ago. Reminders with the same id collapse into
 * one, and the result is sorted at the end. The calendar must belong to the schedule's term, since
 * both the day plans and the period times come from it.
 */
#include "features/campus/domain/course_reminder_planner.h"

#include "core/text/white_space.h"
#include "features/campus/domain/campus_time.h"
#include "features/campus/domain/widget_snapshot_builder.h"

#include <QHash>

#include <algorithm>
#include <vector>

namespace qihe::campus {

namespace {

using namespace std::chrono_literals;

// A class that began this long ago or more is no longer reminded of.
constexpr std::chrono::microseconds kStartGrace = 1min;

// Sections 1-2 are pair 0, 3-4 pair 1, and so on.
qint64 pairOf(qint64 section)
{
    // Integer division joins an odd section with the next even one: 3 gives 2 / 2 = 1 and 4 gives
    // 3 / 2 = 1.
    return (section - 1) / 2;
}

// The periods within `occurrence`, grouped by section pair in the order the pairs are first met;
// a period that straddles two pairs belongs to none.
std::vector<std::vector<SectionTime>> pairGroups(
    const AcademicCalendar &calendar, async::Instant midnight, const CourseOccurrence &occurrence)
{
    // The two lists run in parallel: the pair at an index owns the group at the same index.
    std::vector<qint64> pairs;
    std::vector<std::vector<SectionTime>> groups;
    for (const SectionTime &period : calendar.sectionTimes()) {
        const qint64 pair = pairOf(period.startSection());
        if (pairOf(period.endSection()) != pair)
            continue;
        // A period must lie wholly inside the class; touching its start or end counts as inside. A
        // class covering just section 3 therefore yields a group with that one period.
        if (midnight + std::chrono::minutes(period.startMinute()) < occurrence.start()
            || midnight + std::chrono::minutes(period.endMinute()) > occurrence.end())
            continue;
        const auto found = std::find(pairs.begin(), pairs.end(), pair);
        if (found == pairs.end()) {
            pairs.push_back(pair);
            groups.push_back({period});
        } else {
            groups[size_t(found - pairs.begin())].push_back(period);
        }
    }
    // The caller takes the start from the front of a group and the end from its back, so the
    // periods must be in section order whatever order the calendar lists them in.
    for (std::vector<SectionTime> &group : groups)
        std::stable_sort(group.begin(), group.end(),
            [](const SectionTime &a, const SectionTime &b) { return a.startSection() < b.startSection(); });
    return groups;
}

} // namespace

QList<CourseReminder> CourseReminderPlanner::build(
    const std::optional<AcademicCalendar> &calendar, async::Instant now, const Schedule &schedule) const
{
    if (!calendar || calendar->term() != schedule.term())
        return {};

    QList<CourseReminder> kept;
    QHash<QString, qsizetype> positions;
    const async::Instant base = campusMidnight(campusDate(now));
    for (int i = 0; i < 7; ++i) {
        const async::Instant midnight = base + std::chrono::days(i);
        // The planner is given the day's midnight rather than `now`, so classes already begun
        // today are still listed; the grace check below drops the old ones.
        const DaySchedule day = schedulePlanner.today(schedule, calendar, midnight);
        for (const CourseOccurrence &occurrence : day.courses()) {
            const ScheduleCourse &course = occurrence.course();
            for (const std::vector<SectionTime> &group : pairGroups(*calendar, midnight, occurrence)) {
                const async::Instant start = midnight + std::chrono::minutes(group.front().startMinute());
                // For a start at 08:00, 08:00:59 still passes and 08:01:00 does not. The test uses
                // the pair's own start, so a long class can lose its first pair and keep its
                // second.
                if (now >= start + kStartGrace)
                    continue;
                const async::Instant end = midnight + std::chrono::minutes(group.back().endMinute());
                CourseReminder reminder(schedule.term(), text::trimmed(course.title()),
                    WidgetSnapshotBuilder::widgetWhere(course.location()), text::trimmed(course.teacher()),
                    start, end);
                // The id covers the term, times and texts, so a match means the same reminder was
                // met twice. The later one takes over the earlier one's place.
                const auto found = positions.constFind(reminder.id());
                if (found != positions.cend()) {
                    kept[*found] = std::move(reminder);
                } else {
                    // The index must be recorded before the append, while the size still equals
                    // the new element's position, and the id read before the reminder is moved
                    // away.
                    positions.insert(reminder.id(), kept.size());
                    kept.append(std::move(reminder));
                }
            }
        }
    }

    // Equal starts by id in UTF-16 code units (QString's order; UTF-8 bytes would order differently).
    std::sort(kept.begin(), kept.end(), [](const CourseReminder &a, const CourseReminder &b) {
        if (a.startsAt() != b.startsAt())
            return a.startsAt() < b.startsAt();
        // Ids are unique in the list by now, so this tie-break leaves no equal elements and the
        // unstable sort gives one fixed order.
        return a.id() < b.id();
    });
    return kept;
}

} // namespace qihe::campus
