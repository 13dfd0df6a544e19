/*
 * Gathers the profile, timetable and exams into one snapshot for the home tab and tells listeners
 * when to read it again. Loads fill the three resources, whose change signals are forwarded as
 * this object's own; the minute ticker sends the same signal when only time has moved. Nothing
 * derived is stored, so state() works from the resources and the clock on each call.
 */
#include "features/campus/application/home_controller.h"

#include "features/campus/data/campus_feature.h"
#include "features/campus/domain/schedule_planner.h"

#include <QCoroFuture>

#include <algorithm>

namespace qihe::campus {

namespace {

using namespace std::chrono_literals;

// Awaiting one after another costs no time, because the caller has already started all three
// loads. The completions are taken by value so that the coroutine frame keeps them while it waits.
QCoro::Task<> whenAll(Completion first, Completion second, Completion third)
{
    co_await first;
    co_await second;
    co_await third;
}

} // namespace

HomeController::HomeController(std::shared_ptr<CampusRepository> repository,
    std::shared_ptr<ResourceController<StudentProfile>> profile,
    std::shared_ptr<ResourceController<QList<Exam>>> exams, const async::Clock &clock,
    async::TimerSource &timers, QObject *parent)
    : QObject(parent)
    , m_repository(std::move(repository))
    , m_profile(std::move(profile))
    , m_exams(std::move(exams))
    , m_schedule(std::make_shared<ResourceController<Schedule>>(keyOf(CampusFeature::schedule), clock))
    , m_clock(clock)
    , m_timers(timers)
{
    for (ResourceControllerBase *resource : {static_cast<ResourceControllerBase *>(m_exams.get()),
             static_cast<ResourceControllerBase *>(m_profile.get()),
             static_cast<ResourceControllerBase *>(m_schedule.get())}) {
        m_connections.append(
            connect(resource, &ResourceControllerBase::changed, this, &HomeController::changed));
    }
}

HomeController::~HomeController()
{
    // QObject's own destructor would cut these links only after the members are gone, so a signal
    // in between would still be forwarded.
    for (const auto &connection : std::as_const(m_connections))
        disconnect(connection);
}

Completion HomeController::load(bool refresh)
{
    if (m_disposed)
        return completed();
    // The loaders capture this copy instead of the controller, so a load still running does not
    // depend on the controller's lifetime.
    const auto repository = m_repository;
    auto profile = m_profile->load([repository] { return repository->profile(); }, {}, refresh);
    auto schedule = m_schedule->load([repository] { return repository->schedule(); }, {}, refresh);
    auto exams = m_exams->load([repository] { return repository->exams(); }, {}, refresh);
    return async::SharedOperation<void>::start(whenAll(profile, schedule, exams))->future();
}

void HomeController::setActive(bool active)
{
    if (m_disposed)
        return;
    // Read before the cancel, so that activating an already active controller restarts the minute
    // but sends no activeChanged.
    const bool wasActive = isActive();
    m_ticker.cancel();
    if (active) {
        emit changed();
        m_ticker = m_timers.repeating(60s, [this] { emit changed(); });
    }
    if (wasActive != isActive())
        emit activeChanged();
}

void HomeController::stopTicker()
{
    const bool wasActive = isActive();
    m_ticker.cancel();
    if (wasActive)
        emit activeChanged();
}

HomeSnapshot HomeController::state() const
{
    HomeSnapshot snapshot {
        m_profile->state(), m_schedule->state(), m_exams->state(), m_clock.now(), std::nullopt, {}, {}};
    if (snapshot.exams.data) {
        for (const Exam &exam : *snapshot.exams.data) {
            ExamOccurrence occurrence = ExamOccurrence::parse(exam);
            // An exam ending exactly now is over: at 11:00 one that ends at 11:00 goes into
            // neither list.
            if (!occurrence.end())
                snapshot.undatedExams.append(exam);
            else if (snapshot.now < *occurrence.end())
                snapshot.upcomingExams.append(std::move(occurrence));
        }
        // Relies on an occurrence with an end also having a start. The stable sort keeps exams
        // with equal starts in list order.
        std::stable_sort(snapshot.upcomingExams.begin(), snapshot.upcomingExams.end(),
            [](const ExamOccurrence &a, const ExamOccurrence &b) { return *a.start() < *b.start(); });
    }
    if (snapshot.schedule.data)
        snapshot.today = schedulePlanner.today(*snapshot.schedule.data, calendar(), snapshot.now);
    return snapshot;
}

std::optional<AcademicCalendar> HomeController::calendar() const
{
    const auto &data = m_schedule->state().data;
    if (!data)
        return std::nullopt;
    return data->calendar();
}

void HomeController::resetSession()
{
    if (m_disposed)
        return;
    // The profile and exams are not reset here, because other screens share them.
    stopTicker();
    m_schedule->reset();
}

void HomeController::dispose()
{
    if (m_disposed)
        return;
    m_disposed = true;
    m_ticker.cancel();
    // The links go before the timetable is disposed, so nothing it signals then is passed on. The
    // shared profile and exams are not disposed.
    for (const auto &connection : std::as_const(m_connections))
        disconnect(connection);
    m_connections.clear();
    m_schedule->dispose();
    disconnect(this, &HomeController::changed, nullptr, nullptr);
    disconnect(this, &HomeController::activeChanged, nullptr, nullptr);
}

} // namespace qihe::campus
