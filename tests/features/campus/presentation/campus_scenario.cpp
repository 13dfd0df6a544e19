/*
 * Builds a complete campus back end in memory and lets Qt Quick or C++ tests steer it. Real
 * controllers run over fake repositories and a recording host, all on a manual clock and virtual
 * timers, so time passes when a test advances it. Tests install replies as handlers on the fakes,
 * then trigger a load and drain the event loop so that queued coroutines and notifications finish
 * before anything is asserted. reset() must tear the old set down through clear() before building
 * the next, because the objects hold pointers and references to each other.
 */
#include "campus_scenario.h"
#include "recharge_samples.h"

#include "core/platform/app_lifecycle.h"
#include "features/auth/application/auth_controller.h"
#include "features/campus/application/campus_controller.h"
#include "features/campus/domain/campus_failure.h"
#include "features/campus/domain/schedule.h"
#include "features/ops/presentation/ops_fixture.h"
#include "shared/theme/theme_settings.h"
#include "support/event_loop.h"
#include "support/fake_auth_repository.h"
#include "support/fake_campus_repository.h"
#include "support/recording_host.h"

#include <QCoroTask>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTimer>

namespace qihe::testing {

/// Keeps the theme choice in memory and remembers the last one saved.
class RecordingThemeStore final : public theme::ThemeStore
{
public:
    QString saved;

    QCoro::Task<std::optional<QString>> read() override
    {
        // An empty text stands for "nothing saved", which lets reset() forget a choice by clearing
        // the field.
        if (saved.isEmpty())
            co_return std::nullopt;
        co_return saved;
    }
    QCoro::Task<> write(QString text) override
    {
        saved = std::move(text);
        co_return;
    }
};

namespace {

using namespace std::chrono_literals;

// Tuesday 3 September 2024, 10:00 on the campus clock (02:00 UTC).
const async::Instant kCampusMorning
    = async::Instant(std::chrono::sys_days(std::chrono::year(2024) / 9 / 3)) + std::chrono::hours(2);

// The sign-in completes through the event loop, so completion is reported through a flag that
// reset() polls. Both pointers must stay valid until the flag is set.
QCoro::Task<> signInAndFlag(auth::AuthController *auth, bool *done)
{
    auto signingIn = auth->signIn(QStringLiteral("2024010101"), QStringLiteral("pw"));
    co_await signingIn;
    *done = true;
}

} // namespace

CampusScenario::CampusScenario(QObject *parent)
    : QObject(parent)
{
    reset();
}

CampusScenario::~CampusScenario()
{
    clear();
}

namespace {

// The sample timetable of the backend, with its calendar or without.
campus::Schedule sampleSchedule(bool withCalendar)
{
    QFile file(QStringLiteral(QIHE_TEST_DATA "/campus/schedule.json"));
    if (!file.open(QIODevice::ReadOnly))
        qFatal("missing sample timetable");
    Json reply = Json::parse(file.readAll().toStdString());
    if (!withCalendar) {
        reply.erase("calendar");
        reply.erase("calendarStatus");
    }
    return campus::Schedule::fromJson(reply);
}

const Json kDefaultReminderStatus
    = Json {{"scheduledSupported", true}, {"activitiesAllowed", true}, {"notificationPermission", "authorized"}};

} // namespace

// Dismantles the scenario from its users down to what they use. The campus controller is disposed
// and destroyed before the auth controller it points to, and the clock goes last because the
// timers and controllers were built on references to it. Each step tolerates null members, as the
// first reset() from the constructor runs it with nothing built yet.
void CampusScenario::clear()
{
    m_codeLedger.reset();
    // Later: the screens that show the models go on a later turn too, and must not see them
    // vanish first.
    if (m_models)
        m_models->deleteLater();
    if (m_campus)
        m_campus->dispose();
    m_campus.reset();
    m_auth.reset();
    // Replies still held by holdCampus() are let go here, and the drain below lets the waiting
    // coroutines finish while the repositories, timers and clock still exist.
    if (m_repository)
        m_repository->releaseReplies();
    drainEvents();
    m_ops.reset();
    m_host.reset();
    m_lifecycle.reset();
    m_repository.reset();
    m_authRepository.reset();
    m_timers.reset();
    m_clock.reset();
}

void CampusScenario::reset()
{
    clear();
    m_clock = std::make_unique<async::ManualClock>(kCampusMorning);
    m_timers = std::make_unique<async::VirtualTimerSource>(*m_clock);
    m_authRepository = std::make_shared<FakeAuthRepository>();
    m_auth = std::make_unique<auth::AuthController>(m_authRepository, nullptr, *m_clock, *m_timers);
    // The session lasts two hours on the manual clock, from 10:00 to 12:00 campus time, so a test
    // that advances further meets an expired one.
    const auth::AuthSession session(QStringLiteral("qh2_a"), QStringLiteral("2024010101"),
        QStringLiteral("password"), m_clock->now() + 2h);
    // Whatever credentials are passed, the same session comes back.
    m_authRepository->onSignIn = [session](auto, auto, auto, auto) { return session; };
    m_authRepository->onSave = [](const auth::AuthSession &) {};
    bool signedIn = false;
    auto signingIn = signInAndFlag(m_auth.get(), &signedIn);
    // One short drain per round, 200 at most, so a sign-in that never completes cannot hang the
    // test.
    for (int i = 0; i < 200 && !signedIn; ++i)
        drainEvents(1);
    // Copied afresh, so fields changed by setReminderStatus() or "configure" do not reach the next
    // test.
    m_hostStatus = kDefaultReminderStatus;
    m_failingHost.clear();
    m_host = std::make_unique<RecordingHost>();
    m_host->answer = [this](const RecordingHost::Call &call) -> platform::MethodReply {
        if (call.channel != QString::fromUtf16(platform::kCourseActivitiesChannel))
            return Json();
        // Checked before "configure" is handled, so a failing call leaves the reported status as
        // it was.
        if (m_failingHost.contains(call.method))
            return platform::MethodError {QStringLiteral("failed"), std::nullopt, Json()};
        if (call.method == QLatin1String("configure")) {
            // The settings are written into the shared status, so later replies report them too. A
            // setting missing from the arguments counts as off.
            m_hostStatus["enabled"] = call.arguments.value("enabled", false);
            m_hostStatus["liveActivities"] = call.arguments.value("liveActivities", false);
        }
        if (call.method == QLatin1String("openSettings"))
            return Json();
        return m_hostStatus;
    };
    m_repository = std::make_shared<FakeCampusRepository>();
    m_campus = std::make_unique<campus::CampusController>(m_auth.get(), nullptr, m_repository, *m_clock, *m_timers);
    m_ops = std::make_unique<OpsFixture>();
    m_ops->start(Served {});
    m_lifecycle = std::make_unique<platform::AppLifecycle>();
    m_models = new QObject(this);
    // The theme outlives the controllers (screens hold it in their scope): back to the defaults,
    // nothing saved.
    if (m_theme) {
        m_theme->setSkin(theme::ThemeSkin::campusBlue);
        m_theme->setMode(theme::ThemeMode::system);
    }
    // Drained before the store is cleared, so that a save queued by the two setters above cannot
    // land afterwards and look like a choice made by the test.
    drainEvents();
    if (m_themeStore)
        m_themeStore->saved.clear();
}

// Each call makes a new shell as a child of m_models, which is how the next reset() gets rid of
// it.
campus::HomeShellModel *CampusScenario::homeShell()
{
    auto *shell = new campus::HomeShellModel(
        m_auth.get(), m_campus.get(), m_lifecycle.get(),
        [models = m_models](std::function<void()> callback) {
            // The models object is the timer's context: if it is destroyed before the next turn,
            // Qt drops the callback instead of running it on a dead shell.
            QTimer::singleShot(0, models, std::move(callback));
        },
        m_ops->ops.get(), m_models);
    // The scenario owns it: QML must not collect it while a test still drives it.
    QQmlEngine::setObjectOwnership(shell, QQmlEngine::CppOwnership);
    shell->start();
    return shell;
}

bool CampusScenario::homeClockRunning() const
{
    return m_campus->home().isActive();
}

int CampusScenario::calls(const QString &call) const
{
    return m_repository->count(call);
}

void CampusScenario::holdCampus()
{
    m_repository->holdReplies();
}

void CampusScenario::releaseCampus()
{
    m_repository->releaseReplies();
    drainEvents();
}

// Fractions work down to a microsecond: 1.5 becomes 1,500,000 microseconds. The drain then runs
// what the fired timers queued.
void CampusScenario::advanceSeconds(double seconds)
{
    m_timers->advance(std::chrono::microseconds(qint64(seconds * 1e6)));
    drainEvents();
}

void CampusScenario::settle()
{
    drainEvents();
}

bool CampusScenario::photographing() const
{
    return !qEnvironmentVariable("QIHE_SCREENSHOT_DIR").isEmpty();
}

// Ownership is set on each call because reset() replaces the controller. Without it, QML would
// take over a parentless object returned from an invokable method.
QObject *CampusScenario::campusController()
{
    // The scenario owns them: QML must never collect them.
    QQmlEngine::setObjectOwnership(m_campus.get(), QQmlEngine::CppOwnership);
    return m_campus.get();
}

QObject *CampusScenario::appLifecycle()
{
    QQmlEngine::setObjectOwnership(m_lifecycle.get(), QQmlEngine::CppOwnership);
    return m_lifecycle.get();
}

void CampusScenario::serveRecharge(const QString &reply)
{
    qihe::testing::serveRecharge(*m_repository, reply);
}

// Does nothing when no card order was made. Calling it twice for one order adds the amount twice,
// since each call wraps the handler left by the one before.
void CampusScenario::payAtCashier()
{
    const qsizetype order = m_repository->calls.lastIndexOf(QStringLiteral("createCardOrder"));
    if (order < 0)
        return;
    // The fake's call names and arguments are read as parallel lists, so the index of the call
    // also finds its amount, which is sent as text.
    const double amount = QString::fromStdString(m_repository->arguments[order]["amount"].get<std::string>()).toDouble();
    // The old handler is copied first, so the new one calls it and not itself. With a served
    // balance of 56.78 and an order of "50.00", the first account reads 106.78; other accounts
    // stay as they are.
    auto served = m_repository->onBalance;
    m_repository->onBalance = [served, amount] {
        QList<campus::CardAccount> accounts = served();
        if (!accounts.isEmpty()) {
            accounts[0] = campus::CardAccount(
                accounts[0].typeName(), QString::number(accounts[0].balance().toDouble() + amount, 'f', 2));
        }
        return accounts;
    };
}

bool CampusScenario::saveImage(QQuickItem *item, const QString &name) const
{
    const QString folder = qEnvironmentVariable("QIHE_SCREENSHOT_DIR");
    if (folder.isEmpty() || !item || !item->window())
        return false;
    QQuickWindow *window = item->window();
    const QImage frame = window->grabWindow();
    // The grabbed frame is in device pixels while the item's rectangle is in logical ones. At a
    // ratio of 2, an item at x 10 and 100 wide is cut from pixel 20, 200 wide.
    const qreal ratio = frame.devicePixelRatio();
    const QRectF area = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
    const QRect pixels(qRound(area.x() * ratio), qRound(area.y() * ratio), qRound(area.width() * ratio),
        qRound(area.height() * ratio));
    QDir().mkpath(folder);
    return frame.copy(pixels).save(QDir(folder).filePath(name + QStringLiteral(".png")));
}

} // namespace qihe::testing

namespace qihe::testing {

ops::OpsController &CampusScenario::ops()
{
    return *m_ops->ops;
}

// Fields left out become empty texts. The profile is built now and copied into the handler, and it
// shows once the next load asks for it, for example through loadProfile().
void CampusScenario::serveProfile(const QVariantMap &fields)
{
    const auto text = [&fields](const char *name) { return fields.value(QLatin1String(name)).toString(); };
    const campus::StudentProfile profile(
        text("studentId"), text("name"), text("college"), text("major"), text("className"), text("grade"));
    m_repository->onProfile = [profile] { return profile; };
}

void CampusScenario::failProfile()
{
    // The return type is spelled out because a lambda that only throws would otherwise be deduced
    // to return void.
    m_repository->onProfile = []() -> campus::StudentProfile {
        throw campus::CampusFailure(campus::CampusFailureKind::network, QStringLiteral("网络不可用，请稍后重试"));
    };
}

void CampusScenario::loadProfile()
{
    m_campus->loadProfile();
    drainEvents();
}

// An `unread` of 2 serves news-0 and news-1. The answer is fixed as a copy before the handler is
// set, and the call waits for the refresh to end, so the new state is in place on return.
void CampusScenario::serveOps(int unread, bool update, const QString &disclaimer)
{
    Served served;
    for (int i = 0; i < unread; ++i)
        served.announcements.append(announcementOf(QStringLiteral("news-%1").arg(i), {QStringLiteral("center")}));
    if (update)
        served.update = decisionOf(ops::UpdatePolicy::optional, ops::ReleaseArtifact(releaseFields()));
    ops::OpsConfig::Fields config;
    config.aboutDisclaimer = disclaimer;
    served.config = ops::OpsConfig(config);
    const ops::OpsBootstrap fetched = served.bootstrap();
    m_ops->repository->onBootstrap = [fetched](const ops::AppIdentity &) { return fetched; };
    waitForFuture(m_ops->ops->bootstrap(true));
    drainEvents();
}

QVariant CampusScenario::storedDiagnostics() const
{
    const Json saved = m_ops->repository->lastArguments(QStringLiteral("saveDiagnosticsOptIn"));
    // An invalid QVariant reaches QML as undefined, which keeps "never saved" apart from a saved
    // false.
    if (!saved.is_object())
        return {};
    return saved.value("optIn", false);
}

// The delay is given the virtual timers, so the answer comes when advanceSeconds() moves them on.
// reset() makes a new repository and so ends the delay.
void CampusScenario::slowSignIn()
{
    m_authRepository->timers = m_timers.get();
    m_authRepository->delay = std::chrono::seconds(1);
}

bool CampusScenario::signingOut() const
{
    return m_auth->state().phase() == auth::AuthPhase::signingOut;
}

bool CampusScenario::signedIn() const
{
    return m_auth->state().phase() == auth::AuthPhase::authenticated;
}

int CampusScenario::signOutCalls() const
{
    return m_authRepository->count(QStringLiteral("clear"));
}

// Made on first use and then kept through reset(), so screens may hold on to the pointer between
// tests.
theme::ThemeSettings *CampusScenario::theme()
{
    if (!m_theme) {
        m_themeStore = std::make_shared<RecordingThemeStore>();
        m_theme = std::make_unique<theme::ThemeSettings>(m_themeStore);
        QQmlEngine::setObjectOwnership(m_theme.get(), QQmlEngine::CppOwnership);
    }
    return m_theme.get();
}

QString CampusScenario::storedTheme() const
{
    return m_themeStore ? m_themeStore->saved : QString();
}

void CampusScenario::setReminderStatus(const QVariantMap &fields)
{
    for (auto it = fields.begin(); it != fields.end(); ++it) {
        const std::string key = it.key().toStdString();
        const QVariant &value = it.value();
        // Null is tested before the types, as it means removal. Values that are neither booleans
        // nor texts are stored as whole numbers.
        if (value.isNull())
            m_hostStatus.erase(key);
        else if (value.typeId() == QMetaType::Bool)
            m_hostStatus[key] = value.toBool();
        else if (value.typeId() == QMetaType::QString)
            m_hostStatus[key] = value.toString().toStdString();
        else
            m_hostStatus[key] = value.toLongLong();
    }
}

void CampusScenario::failHost(const QString &method, bool failing)
{
    if (failing)
        m_failingHost.insert(method);
    else
        m_failingHost.remove(method);
}

void CampusScenario::holdHost()
{
    m_host->holdReplies();
}

void CampusScenario::releaseHost()
{
    m_host->releaseReplies();
    drainEvents();
}

int CampusScenario::hostCalls(const QString &method) const
{
    return int(m_host->methods(QString::fromUtf16(platform::kCourseActivitiesChannel)).count(method));
}

QString CampusScenario::lastHostArguments(const QString &method) const
{
    const auto &calls = m_host->calls();
    // Searched from the newest call backwards, so the first match is the latest.
    for (auto it = calls.rbegin(); it != calls.rend(); ++it) {
        if (it->method == method && it->channel == QString::fromUtf16(platform::kCourseActivitiesChannel))
            return QString::fromStdString(it->arguments.dump());
    }
    return QString();
}

void CampusScenario::refreshReminders()
{
    m_campus->courseActivities().refresh();
    drainEvents();
}

// The timetable is parsed once and stays the served reply until another handler replaces it.
void CampusScenario::loadTimetable(bool withCalendar)
{
    const campus::Schedule schedule = sampleSchedule(withCalendar);
    m_repository->onSchedule = [schedule] { return schedule; };
    m_campus->home().load(true);
    drainEvents();
}

void CampusScenario::failTimetable()
{
    m_repository->onSchedule = []() -> campus::Schedule {
        throw campus::CampusFailure(campus::CampusFailureKind::network, QStringLiteral("网络不可用，请稍后重试"));
    };
    m_campus->home().load(true);
    drainEvents();
}

} // namespace qihe::testing
