#pragma once

#include "features/campus/application/widget_schedule_source.h"

namespace qihe::testing {

/// A widget source whose timetable the test sets; set() notifies like the real one.
class FakeWidgetSource final : public campus::WidgetScheduleSource
{
public:
    std::optional<campus::Schedule> schedule;

    std::optional<campus::Schedule> widgetSchedule() const override { return schedule; }
    std::optional<campus::AcademicCalendar> widgetCalendar() const override
    {
        return schedule ? schedule->calendar() : std::nullopt;
    }

    void set(std::optional<campus::Schedule> value)
    {
        schedule = std::move(value);
        emit changed();
    }
};

} // namespace qihe::testing
