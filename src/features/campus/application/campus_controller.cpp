/*
 * Builds the campus resources and sub-controllers, routes each load from a resource to the
 * repository, and empties or disposes them together. Electricity has a longer path:
 * loadElectricity() starts a reading and saveRoom() then stores the room, while restoreRoom()
 * reads the stored room back and goes through loadElectricity() again. Those two coroutines
 * outlive a suspension, so they share a Life object and compare the room generation and sign-in
 * revision they were started with before touching the controller. A change of sign-in or a newer
 * electricity load makes them give up without effect.
 */
#include "features/campus/application/campus_controller.h"

#include "core/text/white_space.h"
#include "features/campus/data/campus_feature.h"

#include <QCoroFuture>

namespace qihe::campus {

namespace {

using namespace std::chrono_literals;

template <typename T>
std::shared_ptr<ResourceController<T>> resource(CampusFeature feature, const async::Clock &clock)
{
    return std::make_shared<ResourceController<T>>(keyOf(feature), clock);
}

// Each resource reads its own operation's cache entry for the key it loads under.
template <typename T>
void attachCache(ResourceController<T> &resource, const std::shared_ptr<CampusRepository> &repository)
{
    // The reader captures the shared repository and a copy of the operation, not the controller,
    // so it does not depend on the controller's lifetime.
    resource.setReadCache([repository, operation = resource.operation()](ResourceKey key) {
        return readCachedAs<T>(repository, operation, std::move(key));
    });
}

// Must name the same grade mode that loadGrades() requests; otherwise cached and fetched grades
// under this key would differ in kind.
const ResourceKey kGradesKey = GradesCacheQuery {std::nullopt, GradeMode::bestByCourse};

} // namespace

CampusController::CampusController(auth::AuthController *auth, std::function<void()> onDispose,
    std::shared_ptr<CampusRepository> repository, const async::Clock &clock, async::TimerSource &timers,
    std::shared_ptr<CourseActivityHost> activityHost, QObject *parent)
    : QObject(parent)
    , m_auth(auth)
    , m_repository(std::move(repository))
    , m_onDispose(std::move(onDispose))
    , m_clock(clock)
    , m_timers(timers)
    , m_profile(resource<StudentProfile>(CampusFeature::profile, clock))
    , m_schedule(resource<Schedule>(CampusFeature::schedule, clock))
    , m_grades(resource<Grades>(CampusFeature::grades, clock))
    , m_exams(resource<QList<Exam>>(CampusFeature::exams, clock))
    , m_training(std::make_shared<ResourceController<QList<TrainingRecord>>>(QString::fromUtf16(kTrainingKey), clock))
    , m_balance(resource<QList<CardAccount>>(CampusFeature::balance, clock))
    , m_electricity(resource<ElectricityAccount>(CampusFeature::electricity, clock))
{
    // The order counts: home takes the profile and exams resources built above, the widget source
    // listens to home, and the course activities listen to the widget source.
    m_home = std::make_unique<HomeController>(m_repository, m_profile, m_exams, clock, timers);
    m_widgetSource = std::make_unique<CampusWidgetSource>(m_home.get());
    if (!activityHost)
        activityHost = std::make_shared<PlatformCourseActivityHost>();
    m_courseActivities
        = std::make_unique<CourseActivityController>(auth, m_widgetSource.get(), activityHost, clock, timers);
    m_transactions = std::make_unique<TransactionsController>(m_repository, clock);
    m_payments = std::make_unique<PaymentController>(m_repository, clock);
    m_campusCode = std::make_unique<CampusCodeController>(m_repository, clock, timers);

    // Recorded before connecting, so a first stateChanged with the same revision and phase is not
    // mistaken for a new sign-in.
    m_revision = signInRevision();
    m_authenticated = auth && auth->state().phase() == auth::AuthPhase::authenticated;
    if (auth)
        m_authConnection
            = connect(auth, &auth::AuthController::stateChanged, this, &CampusController::onSignInChanged);

    attachCache(*m_profile, m_repository);
    attachCache(*m_schedule, m_repository);
    attachCache(*m_grades, m_repository);
    attachCache(*m_exams, m_repository);
    attachCache(*m_training, m_repository);
    attachCache(*m_balance, m_repository);
    attachCache(*m_electricity, m_repository);
    attachCache(m_home->schedule(), m_repository);

    m_electricity->setFreshFor(30s);
    m_balance->setFreshFor(30s);
}

CampusController::~CampusController()
{
    // Suspended coroutines hold their own reference to this Life and test the flag before they
    // dereference `self`.
    m_life->destroyed = true;
    disconnect(m_authConnection);
}

qint64 CampusController::signInRevision() const
{
    // The pointer is weak, so -1 stands both for no auth controller and for one already destroyed.
    return m_auth ? m_auth->revision() : -1;
}

Completion CampusController::loadProfile()
{
    // The fetch captures the repository instead of `this`, so it can finish even if the controller
    // goes first.
    const auto repository = m_repository;
    return m_profile->load([repository] { return repository->profile(); });
}

Completion CampusController::loadSchedule(bool refresh)
{
    // Home keeps a timetable resource of its own, so its state has to be handed over before
    // load(); a refresh skips this.
    if (!refresh)
        m_schedule->seed(m_home->schedule().state());
    const auto repository = m_repository;
    return m_schedule->load([repository] { return repository->schedule(); }, {}, refresh);
}

Completion CampusController::loadGrades(bool refresh)
{
    const auto repository = m_repository;
    return m_grades->load(
        [repository] { return repository->grades(GradeMode::bestByCourse); }, kGradesKey, refresh);
}

Completion CampusController::loadExams(bool refresh)
{
    const auto repository = m_repository;
    return m_exams->load([repository] { return repository->exams(); }, {}, refresh);
}

Completion CampusController::loadBalance(bool refresh)
{
    const auto repository = m_repository;
    return m_balance->load([repository] { return repository->balance(); }, {}, refresh);
}

Completion CampusController::loadElectricity(QString room, bool refresh)
{
    if (m_life->disposed)
        return completed();
    // Makes the saves of earlier loads stale. Loading room A takes generation 1 and room B
    // generation 2; when A's reading arrives, saveRoom() sees 2 instead of 1 and does not store A.
    const qint64 generation = ++m_roomGeneration;
    const qint64 revision = signInRevision();
    const QString trimmed = text::trimmed(room);
    // Set before the reading arrives and kept if it fails. An empty room still counts as chosen,
    // unlike nullopt, which means no load in this session.
    m_electricityRoom = trimmed;
    const auto repository = m_repository;
    Completion load = m_electricity->load([repository, trimmed] { return repository->electricity(trimmed); },
        RoomCacheQuery {trimmed}, refresh);
    // The returned completion covers storing the room too, not just the reading.
    return async::SharedOperation<void>::start(saveRoom(this, m_life, load, generation, revision, trimmed))
        ->future();
}

QCoro::Task<> CampusController::saveRoom(CampusController *self, LifePtr life, Completion load,
    qint64 roomGeneration, qint64 revision, QString room)
{
    co_await load;
    // The destroyed flag has to be tested first, since every later test but `disposed` reads
    // through `self`. A reading that did not become ready is not remembered.
    if (life->destroyed || life->disposed || self->m_roomGeneration != roomGeneration
        || self->signInRevision() != revision || self->m_electricity->state().phase != ResourcePhase::ready)
        co_return;
    // A flag carries the outcome out of the try block, so one staleness check below serves success
    // and failure alike.
    bool saved = true;
    try {
        auto write = self->m_repository->writePreference(QString::fromUtf16(kRoomPreference), room);
        co_await std::move(write);
    } catch (...) {
        saved = false;
    }
    // An outcome that arrives after dispose, a sign-in change or a newer electricity load says
    // nothing about the room shown now.
    if (life->destroyed || life->disposed || self->m_roomGeneration != roomGeneration
        || self->signInRevision() != revision)
        co_return;
    if (saved)
        self->setRoomNotice(std::nullopt);
    else
        self->setRoomNotice(QString::fromUtf16(kRoomNotSavedMessage));
}

void CampusController::setRoomNotice(std::optional<QString> notice)
{
    if (notice == m_roomNotice)
        return;
    m_roomNotice = std::move(notice);
    Q_EMIT roomNoticeChanged();
}

Completion CampusController::restorePreferences()
{
    if (m_life->disposed)
        return completed();
    if (!m_restore) {
        // Passes the current generation without raising it, so a loadElectricity() call made while
        // the preference is being read makes the restore give up. Later calls in the session share
        // this one completion.
        m_restore = async::SharedOperation<void>::start(
            restoreRoom(this, m_life, m_roomGeneration, signInRevision()))
                        ->future();
    }
    return *m_restore;
}

QCoro::Task<> CampusController::restoreRoom(
    CampusController *self, LifePtr life, qint64 roomGeneration, qint64 revision)
{
    std::optional<QString> saved;
    try {
        auto read = self->m_repository->readPreference(QString::fromUtf16(kRoomPreference));
        saved = co_await std::move(read);
    } catch (...) {
        co_return; // an unreadable preference loads nothing
    }
    if (life->destroyed || life->disposed || self->signInRevision() != revision
        || self->m_roomGeneration != roomGeneration)
        co_return;
    // The room test covers a choice made before the restore began: the generation captured then
    // already includes that load, so comparing generations would not notice it.
    if (!saved || text::isBlank(*saved) || self->m_electricityRoom)
        co_return;
    Completion load = self->loadElectricity(*saved);
    co_await load;
}

void CampusController::onSignInChanged()
{
    if (m_life->disposed || !m_auth)
        return;
    const qint64 revision = m_auth->revision();
    const bool authenticated = m_auth->state().phase() == auth::AuthPhase::authenticated;
    // stateChanged can arrive with neither the revision nor the authenticated flag changed; the
    // loaded data then stays.
    if (revision == m_revision && authenticated == m_authenticated)
        return;
    m_revision = revision;
    m_authenticated = authenticated;
    m_electricityRoom.reset();
    // Pending saves and restores belong to the previous session and drop out on this change;
    // clearing m_restore lets the next restorePreferences() read again.
    ++m_roomGeneration;
    m_restore.reset();
    setRoomNotice(std::nullopt);
    // The course activities are left out because they follow the auth controller themselves, and
    // the widget source holds no data of its own.
    m_home->resetSession();
    m_profile->reset();
    m_schedule->reset();
    m_grades->reset();
    m_exams->reset();
    m_training->reset();
    m_balance->reset();
    m_electricity->reset();
    m_transactions->reset();
    m_payments->resetSession();
    m_campusCode->resetSession();
}

void CampusController::dispose()
{
    if (m_life->disposed)
        return;
    // Set before the parts are torn down, so a call coming back in from one of them already finds
    // the controller disposed.
    m_life->disposed = true;
    disconnect(m_authConnection);
    // Readers go before what they read: course activities, then the widget source, then home, then
    // the resources home was given.
    m_courseActivities->dispose();
    m_widgetSource->dispose();
    m_home->dispose();
    m_profile->dispose();
    m_schedule->dispose();
    m_grades->dispose();
    m_exams->dispose();
    m_training->dispose();
    m_balance->dispose();
    m_electricity->dispose();
    m_transactions->dispose();
    m_payments->dispose();
    m_campusCode->dispose();
    if (m_onDispose)
        m_onDispose();
}

} // namespace qihe::campus
