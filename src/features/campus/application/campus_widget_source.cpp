/*
 * Passes on the home controller's timetable, calendar and change signal, reading the data anew on
 * each call and keeping no copy.
 */
#include "features/campus/application/campus_widget_source.h"

namespace qihe::campus {

CampusWidgetSource::CampusWidgetSource(HomeController *home, QObject *parent)
    : WidgetScheduleSource(parent)
    , m_home(home)
{
    m_connection = connect(home, &HomeController::changed, this, &WidgetScheduleSource::changed);
}

std::optional<Schedule> CampusWidgetSource::widgetSchedule() const
{
    // Home is held by a weak pointer; once it is destroyed, this reads as no timetable.
    if (!m_home)
        return std::nullopt;
    return m_home->schedule().state().data;
}

std::optional<AcademicCalendar> CampusWidgetSource::widgetCalendar() const
{
    if (!m_home)
        return std::nullopt;
    return m_home->calendar();
}

void CampusWidgetSource::dispose()
{
    if (m_disposed)
        return;
    m_disposed = true;
    disconnect(m_connection);
    disconnect(this, &WidgetScheduleSource::changed, nullptr, nullptr);
}

} // namespace qihe::campus
