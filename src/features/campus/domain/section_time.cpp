/*
 * Builds a class period from JSON, turning its clock texts into minutes on the way. The first
 * member that cannot be read ends the reading with an exception, so no half-filled value exists.
 * Ranges and the order of start and end are not checked here.
 */
#include "features/campus/domain/section_time.h"

#include "features/campus/domain/campus_time.h"
#include "features/campus/domain/json_readers.h"

namespace qihe::campus {

namespace {

int clockValue(const Json &value)
{
    const auto minutes = parseClockText(textValue(value));
    if (!minutes)
        throw invalidResponseFailure();
    return *minutes;
}

} // namespace

SectionTime::SectionTime(qint64 startSection, int startMinute, int endMinute, qint64 endSection)
    : m_startSection(startSection)
    , m_startMinute(startMinute)
    , m_endMinute(endMinute)
    , m_endSection(endSection)
{ }

SectionTime SectionTime::fromJson(const Json &object)
{
    // Read into locals because C++ leaves the evaluation order of constructor arguments open.
    const qint64 startSection = integerValue(member(object, "startSection"));
    const int startMinute = clockValue(member(object, "startTime"));
    const int endMinute = clockValue(member(object, "endTime"));
    const qint64 endSection = integerValue(member(object, "endSection"));
    return SectionTime(startSection, startMinute, endMinute, endSection);
}

} // namespace qihe::campus
