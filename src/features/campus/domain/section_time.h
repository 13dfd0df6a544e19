#pragma once

#include "core/text/json.h"

#include <QtGlobal>

namespace qihe::campus {

/// One daily class period of the term calendar: sections startSection to endSection (both
/// included, always held together) from startMinute to endMinute after campus midnight.
/// An immutable value; the calendar that holds it checks its ranges.
class SectionTime
{
public:
    SectionTime(qint64 startSection, int startMinute, int endMinute, qint64 endSection);

    /// Reads "startSection" (whole number), "startTime" and "endTime" ("HH:MM") and "endSection"
    /// (whole number), in that order. Throws invalidResponseFailure() on the first breach.
    static SectionTime fromJson(const Json &object);

    qint64 startSection() const { return m_startSection; }
    int startMinute() const { return m_startMinute; }
    int endMinute() const { return m_endMinute; }
    qint64 endSection() const { return m_endSection; }

    friend bool operator==(const SectionTime &, const SectionTime &) = default;

private:
    // Sections stay 64-bit as read, so the calendar's range check sees what the backend sent.
    qint64 m_startSection;
    int m_startMinute;
    int m_endMinute;
    qint64 m_endSection;
};

} // namespace qihe::campus
