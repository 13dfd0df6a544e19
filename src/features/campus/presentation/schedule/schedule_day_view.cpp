/*
 * Builds what one day of the timetable shows, and measures how far a class has run. Without a
 * calendar the day is a plain weekday list; with one, it gets a date, a banner for an override,
 * and timed classes followed by unresolved ones. Notices are filled in by priority, and the row
 * count is added last.
 */
#include "schedule_day_view.h"

#include "core/text/white_space.h"
#include "features/campus/presentation/parts/campus_format.h"

#include <algorithm>
#include <chrono>
#include <cmath>

namespace qihe::campus {

namespace {

// The parts that are not blank, joined by " · " (as format::joinMeta does, without the list).
void appendMeta(QString &meta, const QString &part)
{
    // Returning before the separator is added keeps blank parts from leaving a doubled or dangling
    // one.
    if (text::isBlank(part))
        return;
    if (!meta.isEmpty())
        meta += QStringLiteral(" · ");
    meta += part;
}

QString metaOf(const ScheduleCourse &course, bool withWeeks)
{
    QString meta;
    appendMeta(meta, course.location());
    appendMeta(meta, format::sectionsText(course.sections()));
    if (withWeeks)
        appendMeta(meta, format::weeksText(course.weeks()));
    appendMeta(meta, course.teacher());
    return meta;
}

} // namespace

ScheduleDayView ScheduleDayView::of(const TermModel &model, int week, int day)
{
    ScheduleDayView view;
    const std::optional<CampusDate> date = model.dateOf(week, day);
    const bool today = model.isToday(week, day);

    if (!model.hasCalendar()) {
        view.title = format::weekdayName(day);
        const QList<ScheduleCourse> courses = model.plainDay(day);
        view.rows.reserve(courses.size());
        // Without a calendar there are no dates to attach times to, so rows have no occurrence or
        // clock texts and list their weeks instead.
        for (const ScheduleCourse &course : courses)
            view.rows.append(ClassRow {course, std::nullopt, {}, {}, ClassState::normal, false, metaOf(course, true)});
        if (view.rows.isEmpty())
            view.notice = QStringLiteral("这天没有课");
    } else {
        // Relies on dateOf giving a date whenever the model has a calendar.
        view.title = format::civilDateText(*date);
        if (today)
            view.title += QStringLiteral(" · 今天");
        const std::optional<CalendarDateOverride> override = model.overrideOn(week, day);
        if (override) {
            if (override->isDayOff()) {
                view.banner = override->reason().isEmpty() ? QStringLiteral("停课")
                                                           : override->reason() + QStringLiteral(" · 停课");
            } else {
                // An override that is not a day off is expected to carry a schedule date, which is
                // read here unchecked.
                view.banner = (override->reason().isEmpty() ? QStringLiteral("调课") : override->reason())
                    + QStringLiteral(" · 按") + format::civilDateText(*override->scheduleDate())
                    + QStringLiteral("的课表上课");
            }
        }
        // Set before the rows are built, so this notice wins over the empty-day ones below. It
        // does not stop rows from being added.
        if (*date < model.calendar()->classesStartOn())
            view.notice = QStringLiteral("尚未开课");
        const async::Instant now = model.now();
        // A null plan simply adds no rows.
        if (const DaySchedule *plan = model.plan(week, day)) {
            view.rows.reserve(plan->courses().size() + plan->unresolved().size());
            for (const CourseOccurrence &occurrence : plan->courses()) {
                // Only today's classes can be current or past; on other days all stay normal. The
                // end is compared strictly, so a class ending exactly now is not yet past.
                ClassState state = ClassState::normal;
                if (today && occurrence.isOngoing(now))
                    state = ClassState::current;
                else if (today && occurrence.end() < now)
                    state = ClassState::past;
                view.rows.append(ClassRow {occurrence.course(), occurrence, format::clockOf(occurrence.start()),
                    format::clockOf(occurrence.end()), state, false, metaOf(occurrence.course(), false)});
            }
            // These have no settled time, so they come after the timed rows and show their weeks.
            for (const ScheduleCourse &course : plan->unresolved()) {
                view.rows.append(ClassRow {
                    course, std::nullopt, QStringLiteral("待定"), {}, ClassState::normal, true, metaOf(course, true)});
            }
        }
        if (view.rows.isEmpty() && view.notice.isEmpty())
            view.notice = override && override->isDayOff() ? QStringLiteral("今日停课") : QStringLiteral("这天没有课");
    }
    // Unresolved courses are counted as well.
    if (!view.rows.isEmpty())
        view.trailing = QString::number(view.rows.size()) + QStringLiteral(" 节");
    return view;
}

double classProgress(async::Instant start, async::Instant end, async::Instant now)
{
    using std::chrono::duration_cast;
    using std::chrono::seconds;
    const qint64 total = duration_cast<seconds>(end - start).count();
    // Guards the division: a class of no or negative length counts as finished.
    if (total <= 0)
        return 1;
    const qint64 passed = duration_cast<seconds>(now - start).count();
    // Clamped to 0 before the start and 1 after the end. For a 2700-second class, 900 seconds in
    // gives 0.333, which the label rounds to 33%.
    return std::clamp(double(passed) / double(total), 0.0, 1.0);
}

double classProgress(const CourseOccurrence &occurrence, async::Instant now)
{
    return classProgress(occurrence.start(), occurrence.end(), now);
}

QString classProgressLabel(double fraction)
{
    return QStringLiteral("本节课已进行 ") + QString::number(qint64(std::round(fraction * 100)))
        + QLatin1Char('%');
}

} // namespace qihe::campus
