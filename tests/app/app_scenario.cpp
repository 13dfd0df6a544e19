/*
 * Builds an application root over fake repositories and drives it in virtual time. start() makes
 * fresh fakes, programs them from an option map and gives the root factories that wrap them in the
 * real controllers. serveOps() reprograms the service-operations fake under the same root, and
 * stop() winds the root down. Clock and timers are shared by the fakes and the controllers, so a
 * held sign-in answer comes only when the timers are advanced. serveOps() and releaseSignIn() use
 * what start() made, so start() has to come first.
 */
#include "app_scenario.h"

#include "features/auth/application/auth_controller.h"
#include "features/campus/campus/campus_factory.h"
#include "features/ops/application/ops_controller.h"
#include "features/ops/application/update_installer.h"
#include "features/ops/presentation/ops_fixture.h"
#include "support/event_loop.h"
#include "support/wait_for_future.h"

#include <QQmlEngine>

#include <chrono>

namespace qihe::testing {

namespace {

// Updates are offered here, never installed.
class IdleInstaller final : public ops::UpdateInstaller
{
public:
    // Ends without calling the state callback, so an awaiting caller goes on but sees no progress.
    QCoro::Task<> install(ops::ReleaseArtifact, StateCallback) override { co_return; }
    void cancel() override { }
    QCoro::Task<> openInstallPermissionSettings() override { co_return; }
};

QCoro::Task<ops::AppIdentity> identity()
{
    co_return ops::AppIdentity::builtIn();
}

// A missing option reads as false or as an empty list. Forced wins over optional: with both
// "forceUpdate" and "optionalUpdate" true, only the forced decision is served.
ops::OpsBootstrap bootstrapOf(const QVariantMap &options)
{
    Served served;
    ops::MaintenanceState::Fields maintenance;
    maintenance.enabled = options.value(QStringLiteral("maintenance")).toBool();
    maintenance.title = QStringLiteral("系统维护中");
    served.maintenance = ops::MaintenanceState(maintenance);
    if (options.value(QStringLiteral("forceUpdate")).toBool())
        served.update = decisionOf(ops::UpdatePolicy::force, ops::ReleaseArtifact(releaseFields(12)));
    else if (options.value(QStringLiteral("optionalUpdate")).toBool())
        served.update = decisionOf(ops::UpdatePolicy::optional, ops::ReleaseArtifact(releaseFields(12)));
    const QStringList modal = options.value(QStringLiteral("announcements")).toStringList();
    for (const QString &id : modal)
        served.announcements.append(announcementOf(id, {QStringLiteral("modal")}));
    return served.bootstrap();
}

} // namespace

AppScenario::AppScenario(QObject *parent)
    : QObject(parent)
    , m_clock(kNow)
    , m_timers(m_clock)
{ }

AppScenario::~AppScenario()
{
    stop();
}

app::AppRoot *AppScenario::start(const QVariantMap &options)
{
    stop();
    m_authRepository = std::make_shared<FakeAuthRepository>();
    m_opsRepository = std::make_shared<FakeOpsRepository>();
    m_campusClient = std::make_shared<ScriptedHttpClient>();
    m_storage = std::make_shared<MemorySecureStorage>();

    if (options.value(QStringLiteral("storedSession")).toBool()) {
        // The expiry counts from the manual clock that the sign-in controller also gets, so two
        // hours remain whatever the real date is.
        m_authRepository->stored = auth::AuthSession(QStringLiteral("qh2_stored"),
            QStringLiteral("2024010101"), QStringLiteral("password"), m_clock.now() + std::chrono::hours(2));
        m_authRepository->onCurrent = [](const auth::AuthSession &session) { return session; };
    }
    if (options.value(QStringLiteral("holdSignIn")).toBool()) {
        m_authRepository->timers = &m_timers;
        m_authRepository->delay = std::chrono::seconds(10);
    }
    m_opsRepository->onRestore = [](const ops::AppIdentity &) { return ops::OpsState(); };
    serve(options);

    app::AppFactories factories;
    factories.createAuthController = [this] {
        return std::make_unique<auth::AuthController>(
            m_authRepository, [] {}, m_clock, m_timers);
    };
    factories.createCampusController = [this](auth::AuthController *auth) {
        return campus::createCampusController(auth, m_campusClient, m_storage, m_clock, m_timers);
    };
    factories.createOpsController = [this] {
        return std::make_unique<ops::OpsController>(m_opsRepository,
            std::make_unique<ops::UpdateInstallController>(std::make_shared<IdleInstaller>()), m_clock,
            [] { return identity(); });
    };
    m_root = std::make_unique<app::AppRoot>(std::move(factories), nullptr, m_theme, m_lifecycle);
    // An invokable that returns a QObject without a parent hands it to the JavaScript engine,
    // whose collector could then delete the root that m_root still owns.
    QQmlEngine::setObjectOwnership(m_root.get(), QQmlEngine::CppOwnership);
    m_root->start();
    return m_root.get();
}

void AppScenario::releaseSignIn()
{
    // The hold is lifted before time moves, so calls set off by the released answers are not held
    // too. One minute outlasts the ten-second delay.
    m_authRepository->timers = nullptr;
    m_authRepository->delay = {};
    m_timers.advance(std::chrono::minutes(1));
}

void AppScenario::serveOps(const QVariantMap &options)
{
    serve(options);
    waitForFuture(m_root->ops()->bootstrap(true));
}

void AppScenario::serve(const QVariantMap &options)
{
    const ops::OpsBootstrap served = bootstrapOf(options);
    m_opsRepository->onBootstrap = [served](const ops::AppIdentity &) { return served; };
    // Clears what an earlier call may have set, or its forced update would outlast the options
    // that asked for it.
    m_opsRepository->onCheckUpdate = nullptr;
    if (options.value(QStringLiteral("checkFindsForcedUpdate")).toBool()) {
        const ops::UpdateDecision forced = decisionOf(ops::UpdatePolicy::force, ops::ReleaseArtifact(releaseFields(12)));
        m_opsRepository->onCheckUpdate = [forced](const ops::AppIdentity &) { return forced; };
    }
}

QStringList AppScenario::signInCalls() const
{
    // Null before the first start(); stop() keeps the repository, so its calls can still be read
    // afterwards.
    return m_authRepository ? m_authRepository->calls : QStringList();
}

void AppScenario::stop()
{
    // Without a root this does nothing, so start() and the destructor can call it unconditionally.
    if (!m_root)
        return;
    m_root->stop();
    // Answers still waiting on virtual time arrive (and are dropped) before anything goes.
    m_timers.advance(std::chrono::hours(1));
    drainEvents();
    m_root.reset();
    drainEvents();
}

} // namespace qihe::testing
