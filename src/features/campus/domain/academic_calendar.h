#pragma once

#include "core/text/json.h"
#include "features/campus/domain/calendar_date_override.h"
#include "features/campus/domain/campus_time.h"
#include "features/campus/domain/section_time.h"

#include <QList>
#include <QString>

#include <optional>

namespace qihe::campus {

/// Refusals of an inconsistent term calendar (validation failures), checked in this order.
inline constexpr char16_t kCalendarInvalidMessage[] = u"校历或作息时间配置无效";
inline constexpr char16_t kSectionTimesOverlapMessage[] = u"作息节次时间重叠";
inline constexpr char16_t kDateOverridesInvalidMessage[] = u"调课日期无效或重复";

/// The term calendar that comes with the timetable: teaching weeks, daily class periods, day
/// swaps and days off. An immutable value; the constructor refuses an inconsistent calendar.
class AcademicCalendar
{
public:
    /// Takes every field and checks them; throws a validation CampusFailure with
    /// kCalendarInvalidMessage, kSectionTimesOverlapMessage or kDateOverridesInvalidMessage, the
    /// first breach found in that order:
    /// - invalid: a blank term, firstMonday not a Monday, weekCount outside 1..60,
    ///   teachingWeekCount outside 1..weekCount, classesStartOn outside the term's weeks, two
    ///   periods with the same startSection, or a period outside 1 <= startSection <= endSection
    ///   <= 30, 0 <= startMinute < endMinute <= 1440;
    /// - overlap: in startSection order, a period starting at or before the previous period's
    ///   endSection, or before the minute the previous one ends;
    /// - overrides: two overrides for one date, or a date or scheduleDate outside the term's weeks.
    AcademicCalendar(QString term, CampusDate firstMonday, qint64 weekCount, QList<SectionTime> sectionTimes,
        CampusDate classesStartOn, qint64 teachingWeekCount, QList<CalendarDateOverride> dateOverrides);

    /// Reads the calendar object of a timetable reply, then checks it as the constructor does.
    /// A breach of the JSON shape throws invalidResponseFailure(); an inconsistent calendar the
    /// constructor's validation failure.
    static AcademicCalendar fromJson(const Json &object);

    /// The term identifier; the calendar is used only with the timetable of the same term.
    const QString &term() const { return m_term; }
    /// Monday of teaching week 1.
    CampusDate firstMonday() const { return m_firstMonday; }
    /// Weeks in the term, 1..60.
    int weekCount() const { return m_weekCount; }
    /// The daily class periods, in the order received.
    const QList<SectionTime> &sectionTimes() const { return m_sectionTimes; }
    /// The periods by startSection ascending, the order every planner uses.
    QList<SectionTime> orderedSectionTimes() const;
    /// The first day on which classes are held.
    CampusDate classesStartOn() const { return m_classesStartOn; }
    /// Teaching weeks, 1..weekCount.
    int teachingWeekCount() const { return m_teachingWeekCount; }
    /// Day swaps and days off, in the order received.
    const QList<CalendarDateOverride> &dateOverrides() const { return m_dateOverrides; }

    /// The teaching week (1..weekCount) of the campus day of `t`; none before firstMonday and
    /// from weekCount x 7 days after it.
    std::optional<int> weekOn(CampusTime t) const;
    std::optional<int> weekOn(CampusDate date) const;

    friend bool operator==(const AcademicCalendar &, const AcademicCalendar &) = default;

private:
    QString m_term;
    CampusDate m_firstMonday;
    int m_weekCount;
    QList<SectionTime> m_sectionTimes;
    CampusDate m_classesStartOn;
    int m_teachingWeekCount;
    QList<CalendarDateOverride> m_dateOverrides;
};

} // namespace qihe::campus
