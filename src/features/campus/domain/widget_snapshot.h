#pragma once

#include "core/async/clock.h"
#include "core/text/json.h"
#include "features/campus/domain/widget_status.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace qihe::campus {

/// The widget's whole state at one instant. An immutable value.
struct WidgetSnapshot
{
    WidgetStatus status = WidgetStatus::idle;
    /// The class's title as stored in the timetable (not trimmed); empty without a class.
    QString title;
    /// Location and teacher joined by " · ".
    QString subtitle;
    /// The short location (widgetWhere).
    QString where;
    /// "正在上课" or "下一节"; empty without a class.
    QString label;
    /// The countdown or start text of the headline.
    QString trailing;
    /// Symbol names of the meta row ("schedule", "person"), parallel to metaTexts.
    QStringList metaIcons;
    QStringList metaTexts;
    /// The teacher, trimmed.
    QString teacher;
    /// Start and end in campus time, "08:00 - 09:40".
    QString timeRange;
    /// Share of the class already passed, 0..1; only while in class.
    std::optional<double> progress;
    /// Whole minutes left (in class) or until the start (upcoming).
    std::optional<qint64> minutes;
    /// Teaching week of the day shown.
    std::optional<int> week;
    /// The theme's accent colour, ARGB.
    quint32 accent = 0xFF1D6FD8;
    /// The instant this state describes.
    std::optional<async::Instant> updatedAt;
    std::optional<async::Instant> startsAt;
    std::optional<async::Instant> endsAt;

    /// The 18 keys of the document format (version 2), in their order; instants as whole
    /// milliseconds, "updatedAt" as ISO-8601 UTC text; absent values as null.
    Json toJson() const;

    friend bool operator==(const WidgetSnapshot &, const WidgetSnapshot &) = default;
};

/// Whole milliseconds since the Unix epoch (rounded down), as the widget and reminder maps carry
/// instants.
qint64 epochMilliseconds(async::Instant instant);

} // namespace qihe::campus
