#pragma once

#include <QLatin1String>
#include <QString>

namespace qihe::campus {

/// What the home-screen widget shows.
enum class WidgetStatus {
    idle, ///< "idle": nothing to show (no timetable, no calendar, outside the term)
    inClass, ///< "in_class": a class is running
    upcoming, ///< "upcoming": a class follows today
    free, ///< "free": no class today
    done, ///< "done": today's classes are over
};

/// The text written to the timeline document ("in_class").
QLatin1String wireNameOf(WidgetStatus status);

/// The value's bare name ("inClass").
QLatin1String nameOf(WidgetStatus status);

/// The text form: "WidgetStatus." followed by the value's name.
QString textOf(WidgetStatus status);

} // namespace qihe::campus
