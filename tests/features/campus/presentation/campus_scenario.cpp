#include "campus_scenario.h"
#include "recharge_samples.h"

#include "core/platform/app_lifecycle.h"
#include "features/auth/application/auth_controller.h"
#include "features/campus/campus/campus_controller.h"
#include "features/ops/presentation/ops_fixture.h"
#include "support/event_loop.h"
#include "support/fake_auth_repository.h"
#include "support/fake_campus_repository.h"

#include <QCoroTask>
#include <QDir>
#include <QImage>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTimer>

namespace qihe::testing {

namespace {

using namespace std::chrono_literals;

// Tuesday 3 September 2024, 10:00 on the campus clock (02:00 UTC).
const async::Instant kCampusMorning
    = async::Instant(std::chrono::sys_days(std::chrono::year(2024) / 9 / 3)) + std::chrono::hours(2);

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

void CampusScenario::clear()
{
    // Later: the screens that show the models go on a later turn too, and must not see them
    // vanish first.
    if (m_models)
        m_models->deleteLater();
    if (m_campus)
        m_campus->dispose();
    m_campus.reset();
    m_auth.reset();
    if (m_repository)
        m_repository->releaseReplies();
    drainEvents();
    m_ops.reset();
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
    const auth::AuthSession session(QStringLiteral("qh2_a"), QStringLiteral("2024010101"),
        QStringLiteral("password"), m_clock->now() + 2h);
    m_authRepository->onSignIn = [session](auto, auto, auto, auto) { return session; };
    m_authRepository->onSave = [](const auth::AuthSession &) {};
    bool signedIn = false;
    auto signingIn = signInAndFlag(m_auth.get(), &signedIn);
    for (int i = 0; i < 200 && !signedIn; ++i)
        drainEvents(1);
    m_repository = std::make_shared<FakeCampusRepository>();
    m_campus = std::make_unique<campus::CampusController>(m_auth.get(), nullptr, m_repository, *m_clock, *m_timers);
    m_ops = std::make_unique<OpsFixture>();
    m_ops->start(Served {});
    m_lifecycle = std::make_unique<platform::AppLifecycle>();
    m_models = new QObject(this);
    drainEvents();
}

campus::HomeShellModel *CampusScenario::homeShell()
{
    auto *shell = new campus::HomeShellModel(
        m_auth.get(), m_campus.get(), m_lifecycle.get(),
        [models = m_models](std::function<void()> callback) {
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

void CampusScenario::advanceSeconds(double seconds)
{
    m_timers->advance(std::chrono::microseconds(qint64(seconds * 1e6)));
    drainEvents();
}

void CampusScenario::settle()
{
    drainEvents();
}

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

bool CampusScenario::saveImage(QQuickItem *item, const QString &name) const
{
    const QString folder = qEnvironmentVariable("QIHE_SCREENSHOT_DIR");
    if (folder.isEmpty() || !item || !item->window())
        return false;
    QQuickWindow *window = item->window();
    const QImage frame = window->grabWindow();
    const qreal ratio = frame.devicePixelRatio();
    const QRectF area = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
    const QRect pixels(qRound(area.x() * ratio), qRound(area.y() * ratio), qRound(area.width() * ratio),
        qRound(area.height() * ratio));
    QDir().mkpath(folder);
    return frame.copy(pixels).save(QDir(folder).filePath(name + QStringLiteral(".png")));
}

} // namespace qihe::testing
