#pragma once

#include "core/async/clock.h"
#include "core/async/timer_source.h"
#include "features/campus/application/resource_controller.h"
#include "features/campus/data/campus_repository.h"
#include "features/campus/domain/day_schedule.h"
#include "features/campus/domain/exam_occurrence.h"

#include <QList>
#include <QObject>

#include <memory>
#include <optional>

namespace qihe::campus {

/// What the home tab shows at one instant: the three resources' states, today's plan of classes
/// and the exams still to come. Computed afresh on every read of HomeController::state().
struct HomeSnapshot
{
    ResourceState<StudentProfile> profile;
    ResourceState<Schedule> schedule;
    ResourceState<QList<Exam>> exams;
    async::Instant now;
    /// None while the home timetable has no data.
    std::optional<DaySchedule> today;
    /// Exams that end after `now`, earliest start first.
    QList<ExamOccurrence> upcomingExams;
    /// Exams whose time text gives no time range, in list order.
    QList<Exam> undatedExams;
};

/// The model behind the home tab: loads the profile, the timetable and the exams together and
/// combines them on demand. While active it notifies once a minute so that the current class and
/// the countdowns move on. Its timetable is its own (the widget and the reminders read it); the
/// profile and exams resources are shared with the other campus screens.
class HomeController final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(HomeController)
    Q_PROPERTY(bool active READ isActive NOTIFY activeChanged)

public:
    HomeController(std::shared_ptr<CampusRepository> repository,
        std::shared_ptr<ResourceController<StudentProfile>> profile,
        std::shared_ptr<ResourceController<QList<Exam>>> exams,
        const async::Clock &clock = async::systemClock(), async::TimerSource &timers = async::systemTimers(),
        QObject *parent = nullptr);
    ~HomeController() override;

    /// Loads the three resources at once (fresh data is not fetched again); completes when the
    /// slowest has. Never fails: each resource keeps its own outcome.
    Completion load(bool refresh = false);

    /// Starts (notifying at once) or stops the minute clock.
    void setActive(bool active);
    bool isActive() const { return m_ticker.isActive(); }

    /// The snapshot at this instant; take one per rebuild.
    HomeSnapshot state() const;

    /// The calendar of the home timetable, when it has data with a calendar.
    std::optional<AcademicCalendar> calendar() const;

    ResourceController<Schedule> &schedule() { return *m_schedule; }

    /// A sign-in change: the minute clock stops and the home timetable empties.
    void resetSession();
    void dispose();
    bool isDisposed() const { return m_disposed; }

signals:
    void changed();
    void activeChanged();

private:
    void stopTicker();

    std::shared_ptr<CampusRepository> m_repository;
    std::shared_ptr<ResourceController<StudentProfile>> m_profile;
    std::shared_ptr<ResourceController<QList<Exam>>> m_exams;
    std::shared_ptr<ResourceController<Schedule>> m_schedule;
    const async::Clock &m_clock;
    async::TimerSource &m_timers;
    bool m_disposed = false;
    async::TimerHandle m_ticker;
    QList<QMetaObject::Connection> m_connections;
};

} // namespace qihe::campus
