/*
 * Works out what the timetable widget shows at one instant, and a timeline of such states for the
 * days ahead. build() asks the planner for the day, picks the current class or else the next one,
 * and fills a snapshot from it through the small text helpers. timeline() collects the instants at
 * which that picture can change and calls build() for each, so an entry holds the same state that
 * a direct call for its instant would give. Neither method changes the builder.
 */
#include "features/campus/domain/widget_snapshot_builder.h"

#include "core/text/characters.h"
#include "core/text/white_space.h"
#include "countdown_text/countdown_text.h"
#include "features/campus/domain/campus_time.h"

#include <algorithm>
#include <set>

namespace qihe::campus {

namespace {

using namespace std::chrono_literals;

const QString kJoiner = QStringLiteral(" · ");
const QString kClassroom = QStringLiteral("教室");

// Upper limits for the minutes shown: 1440 is 24 hours, 10080 is seven days.
constexpr qint64 kInClassMinutesCap = 1440;
constexpr qint64 kUpcomingMinutesCap = 10080;

// The two lists are filled in pairs, so the icon and the text at one index belong together.
struct MetaRow
{
    QStringList icons;
    QStringList texts;
};

// Chooses the wording by isOngoing(), while build() sets the status by the planner's current().
// Both tests must agree, or label and status would contradict each other.
countdown::Headline headline(const CourseOccurrence &occurrence, async::Instant at)
{
    if (occurrence.isOngoing(at))
        return countdown::inClassHeadline(occurrence.end(), at);
    return countdown::upcomingHeadline(occurrence.start(), at);
}

MetaRow meta(const ScheduleCourse &course, const QString &rangeCompact)
{
    MetaRow row;
    if (!rangeCompact.isEmpty()) {
        row.icons.append(QStringLiteral("schedule"));
        row.texts.append(rangeCompact);
    }
    const QString teacher = text::trimmed(course.teacher());
    if (!teacher.isEmpty()) {
        row.icons.append(QStringLiteral("person"));
        row.texts.append(teacher);
    }
    return row;
}

// Empty parts are left out before joining, so a missing teacher or location leaves no dangling
// separator.
QString detail(const ScheduleCourse &course)
{
    QStringList parts;
    for (const QString &part :
        {WidgetSnapshotBuilder::widgetWhere(course.location()), text::trimmed(course.teacher())})
        if (!part.isEmpty())
            parts.append(part);
    return parts.join(kJoiner);
}

QString range(const CourseOccurrence &occurrence)
{
    return WidgetSnapshotBuilder::clockOf(occurrence.start()) + QStringLiteral(" - ")
        + WidgetSnapshotBuilder::clockOf(occurrence.end());
}

// Uses an en dash without blanks for the meta row, unlike the " - " of range().
QString rangeCompact(const CourseOccurrence &occurrence)
{
    return WidgetSnapshotBuilder::clockOf(occurrence.start()) + QChar(0x2013)
        + WidgetSnapshotBuilder::clockOf(occurrence.end());
}

QString withoutWhiteSpace(QStringView text)
{
    QString result;
    result.reserve(text.size());
    // White space lies in the Basic Multilingual Plane: a surrogate unit is never white space.
    for (const QChar c : text)
        if (!text::isWhiteSpace(c.unicode()))
            result.append(c);
    return result;
}

// A room number written with its "室" ("A101室", "305室") gives the number alone.
QString withoutRoomSuffix(const QString &piece)
{
    if (!piece.endsWith(u'室'))
        return piece;
    const QStringView number = QStringView(piece).chopped(1);
    // One leading ASCII letter is allowed, and at least one digit must follow. "A101室" gives
    // "A101", while "AB101室", "A室" and a lone "室" come back unchanged.
    const qsizetype digitsFrom = !number.isEmpty() && text::isAsciiLetter(number.front()) ? 1 : 0;
    if (digitsFrom >= number.size())
        return piece;
    for (qsizetype k = digitsFrom; k < number.size(); ++k)
        if (!text::isAsciiDigit(number[k]))
            return piece;
    return number.toString();
}

constexpr qsizetype kWhereMaxCodePoints = 22;

} // namespace

WidgetSnapshotBuilder::WidgetSnapshotBuilder(quint32 accent, const SchedulePlanner &planner)
    : m_accent(accent)
    , m_planner(planner)
{ }

WidgetSnapshot WidgetSnapshotBuilder::build(const std::optional<AcademicCalendar> &calendar,
    async::Instant at, const std::optional<Schedule> &schedule) const
{
    // States without a class keep the snapshot's defaults: empty texts, and no progress, minutes
    // or instants, which toJson() writes as null.
    const auto emptyWith = [this](WidgetStatus status, std::optional<int> week) {
        WidgetSnapshot snapshot;
        snapshot.status = status;
        snapshot.week = week;
        snapshot.accent = m_accent;
        return snapshot;
    };

    if (!schedule || !calendar)
        return emptyWith(WidgetStatus::idle, std::nullopt);
    const DaySchedule day = m_planner.today(*schedule, calendar, at);
    if (day.status() == DayScheduleStatus::needsCalendar || day.status() == DayScheduleStatus::outsideTerm)
        return emptyWith(WidgetStatus::idle, day.week());
    // No class is running or to come: a day without courses is free, a day whose courses are over
    // is done.
    if (!day.current() && !day.next())
        return emptyWith(day.courses().isEmpty() ? WidgetStatus::free : WidgetStatus::done, day.week());

    // A running class takes precedence over the next one.
    const bool inClass = day.current().has_value();
    const CourseOccurrence &occurrence = inClass ? *day.current() : *day.next();
    const ScheduleCourse &course = occurrence.course();
    const countdown::Headline head = headline(occurrence, at);
    MetaRow row = meta(course, rangeCompact(occurrence));

    WidgetSnapshot snapshot;
    snapshot.status = inClass ? WidgetStatus::inClass : WidgetStatus::upcoming;
    snapshot.title = course.title();
    snapshot.subtitle = detail(course);
    snapshot.where = widgetWhere(course.location());
    snapshot.label = head.label;
    snapshot.trailing = head.trailing;
    snapshot.metaIcons = std::move(row.icons);
    snapshot.metaTexts = std::move(row.texts);
    snapshot.teacher = text::trimmed(course.teacher());
    snapshot.timeRange = range(occurrence);
    snapshot.accent = m_accent;
    snapshot.updatedAt = at;
    snapshot.startsAt = occurrence.start();
    snapshot.endsAt = occurrence.end();

    using std::chrono::duration_cast;
    if (inClass) {
        const qint64 elapsed = duration_cast<std::chrono::seconds>(at - occurrence.start()).count();
        const qint64 length
            = duration_cast<std::chrono::seconds>(occurrence.end() - occurrence.start()).count();
        // The guard avoids a division by zero for a class shorter than one second. For 08:00 to
        // 09:40 at 08:25, 1500 of 6000 seconds have passed, so progress is 0.25 and 75 minutes are
        // left.
        snapshot.progress = length < 1 ? 1.0 : std::clamp(double(elapsed) / double(length), 0.0, 1.0);
        snapshot.minutes = std::clamp<qint64>(
            duration_cast<std::chrono::minutes>(occurrence.end() - at).count(), 0, kInClassMinutesCap);
        snapshot.week = day.week();
    } else {
        // The cast drops started minutes, so 90 seconds before the start shows 1.
        snapshot.minutes = std::clamp<qint64>(
            duration_cast<std::chrono::minutes>(occurrence.start() - at).count(), 0, kUpcomingMinutesCap);
        // Taken from the date of the class, not from the day of `at`, so the week stays right when
        // the next class lies in another week. The early return above guarantees that `calendar`
        // holds a value.
        snapshot.week = calendar->weekOn(campusDate(occurrence.start()));
    }
    return snapshot;
}

Json WidgetSnapshotBuilder::timeline(const std::optional<AcademicCalendar> &calendar, async::Instant now,
    const std::optional<Schedule> &schedule) const
{
    const async::Instant base = campusMidnight(campusDate(now));
    // Counted from today's midnight, not from `now`: a timeline made at 18:00 expires after six
    // days and six hours.
    const async::Instant expiry = base + std::chrono::days(7);

    // The instants at which the widget's picture changes: now, each coming campus midnight and
    // every class start and end of the coming week.
    std::set<async::Instant> changes {now};
    if (schedule && calendar) {
        for (int i = 0; i < 7; ++i) {
            const async::Instant midnight = base + std::chrono::days(i);
            // Keeps future instants only. Today's midnight is thus never added, as it cannot lie
            // after `now`.
            const auto later = [&](async::Instant t) {
                if (t > now)
                    changes.insert(t);
            };
            later(midnight);
            const DaySchedule day = m_planner.today(*schedule, calendar, midnight);
            for (const CourseOccurrence &occurrence : day.courses()) {
                later(occurrence.start());
                later(occurrence.end());
            }
        }
    }

    // The top level of the document is itself the state at `now`, and the first entry repeats it.
    Json document = build(calendar, now, schedule).toJson();
    document["expiresAt"] = epochMilliseconds(expiry);
    Json entries = Json::array();
    // The set yields the instants in rising order and merges equal ones, such as a class ending
    // just as another starts. Without a schedule or calendar, `now` is the single entry.
    for (const async::Instant t : changes) {
        Json entry = build(calendar, t, schedule).toJson();
        entry["at"] = epochMilliseconds(t);
        entries.push_back(std::move(entry));
    }
    document["entries"] = std::move(entries);
    return document;
}

// Shortens a location by cutting it at square and lenticular brackets and cleaning each piece.
// "教学楼【A101室】" gives the pieces "教学楼" and "A101", joined as "教学楼 · A101".
QString WidgetSnapshotBuilder::widgetWhere(const QString &location)
{
    QStringList pieces;
    QString piece;
    const auto collect = [&pieces](QString candidate) {
        candidate = withoutRoomSuffix(candidate);
        // The prefix goes only when something follows it: "教室305" becomes "305". A bare "教室" says
        // nothing and is dropped by the next test, as are repeated pieces.
        if (candidate.size() > 2 && candidate.startsWith(kClassroom))
            candidate.remove(0, kClassroom.size());
        if (!candidate.isEmpty() && candidate != kClassroom && !pieces.contains(candidate))
            pieces.append(candidate);
    };
    qsizetype from = 0;
    // Runs one step past the last character, so that the end of the text closes the final piece as
    // a bracket would.
    for (qsizetype k = 0; k <= location.size(); ++k) {
        if (k < location.size() && location[k] != u'【' && location[k] != u'】' && location[k] != u'['
            && location[k] != u']')
            continue;
        const QString compact = withoutWhiteSpace(QStringView(location).sliced(from, k - from));
        if (!compact.isEmpty())
            collect(compact);
        from = k + 1;
    }

    // Nothing useful was left, as with a bare "教室": the trimmed original is better than an empty
    // place.
    if (pieces.isEmpty())
        return text::trimmed(location);
    const QString joined = pieces.join(kJoiner);
    if (text::codePointCount(joined) <= kWhereMaxCodePoints)
        return joined;
    // With exactly two pieces, first and last would be the joined text that was just found too
    // long.
    if (pieces.size() > 2) {
        const QString ends = pieces.first() + kJoiner + pieces.last();
        if (text::codePointCount(ends) <= kWhereMaxCodePoints)
            return ends;
    }
    // The last piece is returned whole, even if it alone exceeds the limit.
    return pieces.last();
}

QString WidgetSnapshotBuilder::durationText(std::chrono::microseconds duration)
{
    return countdown::durationText(duration);
}

QString WidgetSnapshotBuilder::clockOf(async::Instant instant)
{
    return countdown::campusClock(instant);
}

} // namespace qihe::campus
