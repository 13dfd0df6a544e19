/*
 * Checks a term calendar and answers which teaching week a date falls in. fromJson reads the
 * reply's shape and passes the fields to the constructor, which runs three checks in a fixed order
 * before it stores anything. Later steps lean on earlier ones: the overlap check assumes
 * well-formed periods, and weekOn assumes a start on Monday and a bounded week count.
 */
#include "features/campus/domain/academic_calendar.h"

#include "core/text/white_space.h"
#include "features/campus/domain/campus_failure.h"
#include "features/campus/domain/date_value.h"
#include "features/campus/domain/json_readers.h"

#include <QSet>

#include <algorithm>

namespace qihe::campus {

namespace {

using std::chrono::days;

// Sections run from 1 to 30 and minutes from 0 to 1440, the end of the day. A period may cover a
// single section, but must last at least one minute.
bool sectionTimeValid(const SectionTime &period)
{
    return period.startSection() >= 1 && period.startSection() <= period.endSection()
        && period.endSection() <= 30 && period.startMinute() >= 0 && period.endMinute() <= 1440
        && period.startMinute() < period.endMinute();
}

bool calendarValid(const QString &term, CampusDate firstMonday, qint64 weekCount,
    const QList<SectionTime> &sectionTimes, CampusDate classesStartOn, qint64 teachingWeekCount)
{
    if (text::isBlank(term))
        return false;
    if (std::chrono::weekday(firstMonday) != std::chrono::Monday)
        return false;
    // The week count is bounded before it is used below, as the limit for teaching weeks and in
    // the length of the term.
    if (weekCount < 1 || weekCount > 60)
        return false;
    if (teachingWeekCount < 1 || teachingWeekCount > weekCount)
        return false;
    // The term's end is exclusive: with 18 weeks it lies 126 days after the first Monday, so day
    // 125 is the last one allowed.
    if (classesStartOn < firstMonday || classesStartOn >= firstMonday + days(weekCount * 7))
        return false;
    QSet<qint64> startSections;
    for (const SectionTime &period : sectionTimes) {
        if (!sectionTimeValid(period) || startSections.contains(period.startSection()))
            return false;
        startSections.insert(period.startSection());
    }
    return true;
}

// Works on its own copy, so the caller's list keeps the order received.
QList<SectionTime> inOrder(QList<SectionTime> sectionTimes)
{
    std::stable_sort(sectionTimes.begin(), sectionTimes.end(),
        [](const SectionTime &a, const SectionTime &b) { return a.startSection() < b.startSection(); });
    return sectionTimes;
}

// Comparing neighbours is enough because calendarValid has already ensured that no period ends
// before it starts. Sections 1 to 3 followed by 3 to 4 overlap, since 3 is not after 3.
bool sectionTimesOverlap(const QList<SectionTime> &sectionTimes)
{
    const QList<SectionTime> ordered = inOrder(sectionTimes);
    for (qsizetype k = 1; k < ordered.size(); ++k) {
        const SectionTime &previous = ordered[k - 1];
        const SectionTime &period = ordered[k];
        // A period may begin at the very minute the previous one ends.
        if (period.startSection() <= previous.endSection() || period.startMinute() < previous.endMinute())
            return true;
    }
    return false;
}

bool overridesInvalid(const QList<CalendarDateOverride> &overrides, CampusDate firstMonday, int weekCount)
{
    const CampusDate end = firstMonday + days(weekCount * 7);
    const auto outside = [&](CampusDate date) { return date < firstMonday || date >= end; };
    QSet<qint64> dates;
    for (const CalendarDateOverride &entry : overrides) {
        // The day count since the epoch serves as the set's key for spotting a repeated date.
        const qint64 key = entry.date().time_since_epoch().count();
        if (dates.contains(key) || outside(entry.date()))
            return true;
        // The schedule date is optional and only has to lie within the term; several overrides may
        // name the same one.
        if (entry.scheduleDate() && outside(*entry.scheduleDate()))
            return true;
        dates.insert(key);
    }
    return false;
}

void requireText(const Json &object, const char *key, QStringView expected)
{
    if (textValue(member(object, key)) != expected)
        throw invalidResponseFailure();
}

} // namespace

AcademicCalendar::AcademicCalendar(QString term, CampusDate firstMonday, qint64 weekCount,
    QList<SectionTime> sectionTimes, CampusDate classesStartOn, qint64 teachingWeekCount,
    QList<CalendarDateOverride> dateOverrides)
{
    if (!calendarValid(term, firstMonday, weekCount, sectionTimes, classesStartOn, teachingWeekCount))
        invalidInput(QString::fromUtf16(kCalendarInvalidMessage));
    if (sectionTimesOverlap(sectionTimes))
        invalidInput(QString::fromUtf16(kSectionTimesOverlapMessage));
    // The narrowing to int loses nothing, because calendarValid has already limited the count to
    // 60.
    if (overridesInvalid(dateOverrides, firstMonday, int(weekCount)))
        invalidInput(QString::fromUtf16(kDateOverridesInvalidMessage));

    m_term = std::move(term);
    m_firstMonday = firstMonday;
    m_weekCount = int(weekCount);
    m_sectionTimes = std::move(sectionTimes);
    m_classesStartOn = classesStartOn;
    m_teachingWeekCount = int(teachingWeekCount);
    m_dateOverrides = std::move(dateOverrides);
}

AcademicCalendar AcademicCalendar::fromJson(const Json &object)
{
    objectValue(object);
    requireText(object, "timezone", u"Asia/Shanghai");
    requireText(object, "status", u"confirmed");

    // The source, the freshman date and the notes are read only to check their form; their values
    // are not kept.
    const Json &source = objectValue(member(object, "source"));
    textValue(member(source, "title"));
    textValue(member(source, "url"));

    QString term = textValue(member(object, "term"), true);
    const CampusDate firstMonday = dateValue(member(object, "firstMonday"));
    const CampusDate classesStartOn = dateValue(member(object, "classesStartOn"));
    // Null is accepted for this date, but anything else must be a valid date or the whole calendar
    // is refused.
    if (const Json &freshman = member(object, "freshmanClassesStartOn"); !freshman.is_null())
        dateValue(freshman);

    const qint64 weekCount = integerValue(member(object, "weekCount"));
    const qint64 teachingWeekCount = integerValue(member(object, "teachingWeekCount"));
    textValue(member(object, "notes"));

    QList<SectionTime> sectionTimes
        = listValue<SectionTime>(member(object, "sectionTimes"), SectionTime::fromJson);
    QList<CalendarDateOverride> dateOverrides
        = listValue<CalendarDateOverride>(member(object, "dateOverrides"), CalendarDateOverride::fromJson);

    return AcademicCalendar(std::move(term), firstMonday, weekCount, std::move(sectionTimes), classesStartOn,
        teachingWeekCount, std::move(dateOverrides));
}

QList<SectionTime> AcademicCalendar::orderedSectionTimes() const
{
    return inOrder(m_sectionTimes);
}

std::optional<int> AcademicCalendar::weekOn(CampusTime t) const
{
    return weekOn(day(t));
}

std::optional<int> AcademicCalendar::weekOn(CampusDate date) const
{
    // Days since the first Monday. Negative offsets must be refused before the division, which
    // rounds toward zero: -3 / 7 is 0 and would count as week 1.
    const auto offset = (date - m_firstMonday).count();
    if (offset < 0 || offset >= qint64(m_weekCount) * 7)
        return std::nullopt;
    // Offsets 0 to 6 give week 1 and 7 gives week 2; in an 18-week term the last offset, 125,
    // gives 17 + 1 = 18.
    return int(offset / 7) + 1;
}

} // namespace qihe::campus
