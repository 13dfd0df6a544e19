#pragma once

#include "features/campus/domain/academic_calendar.h"
#include "features/campus/domain/schedule.h"

#include <QObject>

#include <optional>

namespace qihe::campus {

/// The loaded timetable and its calendar, as the widget bridge and the class reminders read them.
/// Notifies `changed` whenever they may have changed.
class WidgetScheduleSource : public QObject
{
    Q_OBJECT

public:
    ~WidgetScheduleSource() override = default;

    /// The loaded timetable, or none.
    virtual std::optional<Schedule> widgetSchedule() const = 0;
    /// The calendar carried by the loaded timetable, or none.
    virtual std::optional<AcademicCalendar> widgetCalendar() const = 0;

signals:
    void changed();

protected:
    explicit WidgetScheduleSource(QObject *parent = nullptr)
        : QObject(parent)
    { }
};

} // namespace qihe::campus
