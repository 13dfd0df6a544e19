#pragma once

#include "core/async/clock.h"
#include "core/text/json.h"
#include "features/campus/domain/academic_calendar.h"
#include "features/campus/domain/course_occurrence.h"
#include "features/campus/domain/schedule.h"
#include "features/campus/domain/schedule_planner.h"
#include "features/campus/domain/widget_snapshot.h"

#include <QString>

#include <chrono>
#include <optional>

namespace qihe::campus {

/// Plans the widget's coming week: one snapshot per instant at which its picture changes, and the
/// timeline document that carries them to the widget. Made anew for every document, with the
/// accent of that moment.
class WidgetSnapshotBuilder
{
public:
    explicit WidgetSnapshotBuilder(quint32 accent, const SchedulePlanner &planner = schedulePlanner);

    /// The widget's state at `at`.
    WidgetSnapshot build(const std::optional<AcademicCalendar> &calendar, async::Instant at,
        const std::optional<Schedule> &schedule) const;

    /// The timeline document: the snapshot at `now` (18 keys), "expiresAt" (the campus midnight
    /// seven days after today's) and "entries" (one per change instant, each snapshot followed
    /// by "at").
    Json timeline(const std::optional<AcademicCalendar> &calendar, async::Instant now,
        const std::optional<Schedule> &schedule) const;

    /// The short location text: the pieces between 【】 and [] brackets without blanks, room
    /// numbers without their "室", a leading "教室" dropped, duplicates once, joined by " · " and
    /// shortened to at most 22 code points.
    static QString widgetWhere(const QString &location);

    /// "不到 1 分钟", "N 分钟", "H 小时" or "H 小时 M 分钟", minutes rounded up.
    static QString durationText(std::chrono::microseconds duration);

    /// Campus "HH:mm" of an instant.
    static QString clockOf(async::Instant instant);

private:
    quint32 m_accent;
    const SchedulePlanner &m_planner;
};

} // namespace qihe::campus
