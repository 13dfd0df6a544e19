#pragma once

#include "features/campus/application/home_controller.h"
#include "features/campus/application/widget_schedule_source.h"

#include <QPointer>

namespace qihe::campus {

/// The home tab's timetable as the widget and the class reminders read it: it notifies on every
/// notification of the home controller.
class CampusWidgetSource final : public WidgetScheduleSource
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CampusWidgetSource)

public:
    explicit CampusWidgetSource(HomeController *home, QObject *parent = nullptr);

    /// The data of the home controller's own timetable resource.
    std::optional<Schedule> widgetSchedule() const override;
    std::optional<AcademicCalendar> widgetCalendar() const override;

    void dispose();

private:
    QPointer<HomeController> m_home;
    bool m_disposed = false;
    QMetaObject::Connection m_connection;
};

} // namespace qihe::campus
