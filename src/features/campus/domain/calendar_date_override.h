#pragma once

#include "core/text/json.h"
#include "features/campus/domain/campus_time.h"

#include <QString>

#include <optional>

namespace qihe::campus {

/// A day swap or a day off of the term calendar. Without a scheduleDate, `date` has no classes;
/// with one, classes on `date` follow the timetable of scheduleDate (its weekday and its teaching
/// week). An immutable value.
class CalendarDateOverride
{
public:
    CalendarDateOverride(CampusDate date, std::optional<CampusDate> scheduleDate, QString reason);

    /// Reads one entry of "dateOverrides": the key "scheduleDate" must be present (null means a
    /// day off), "date" and "scheduleDate" are "YYYY-MM-DD" dates, "reason" a required text.
    /// Throws invalidResponseFailure() on the first breach.
    static CalendarDateOverride fromJson(const Json &object);

    CampusDate date() const { return m_date; }
    const std::optional<CampusDate> &scheduleDate() const { return m_scheduleDate; }
    const QString &reason() const { return m_reason; }

    /// True for a day without classes.
    bool isDayOff() const { return !m_scheduleDate; }

    friend bool operator==(const CalendarDateOverride &, const CalendarDateOverride &) = default;

private:
    CampusDate m_date;
    std::optional<CampusDate> m_scheduleDate;
    QString m_reason;
};

} // namespace qihe::campus
