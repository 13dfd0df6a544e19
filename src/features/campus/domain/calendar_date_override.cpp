/*
 * Turns one calendar entry into a value whose optional scheduleDate separates a day swap from a
 * day off.
 */
#include "features/campus/domain/calendar_date_override.h"

#include "features/campus/domain/date_value.h"
#include "features/campus/domain/json_readers.h"

namespace qihe::campus {

CalendarDateOverride::CalendarDateOverride(
    CampusDate date, std::optional<CampusDate> scheduleDate, QString reason)
    : m_date(date)
    , m_scheduleDate(scheduleDate)
    , m_reason(std::move(reason))
{ }

CalendarDateOverride CalendarDateOverride::fromJson(const Json &object)
{
    // The key must be there; only its null value means a day off.
    if (!objectValue(object).contains("scheduleDate"))
        throw invalidResponseFailure();
    const CampusDate date = dateValue(member(object, "date"));
    const Json &scheduleMember = member(object, "scheduleDate");
    std::optional<CampusDate> scheduleDate;
    // A null leaves the optional empty, which makes isDayOff() true; anything else has to parse as
    // a date, or the whole entry is refused.
    if (!scheduleMember.is_null())
        scheduleDate = dateValue(scheduleMember);
    QString reason = textValue(member(object, "reason"), true);
    return CalendarDateOverride(date, scheduleDate, std::move(reason));
}

} // namespace qihe::campus
