#pragma once

// The campus side behind the Qt Quick tests of the campus screens: the real sign-in, campus and
// service-operations controllers over the fakes, on a manual clock and virtual timers, the
// student signed in, and the screens' models made over them. QML reaches it as the singleton
// CampusScenario (module Qihe.CampusTest); C++ tests use it directly.
//
// It also photographs: saveImage(item, name) writes the item as drawn to NAME.png in the folder
// named by QIHE_SCREENSHOT_DIR (nothing without it), so the screens' named states can be looked
// at side by side.

#include "core/async/virtual_timer_source.h"
#include "features/campus/presentation/home_shell_model.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>

class QQuickItem;

namespace qihe::auth {
class AuthController;
}
namespace qihe::campus {
class CampusController;
}
namespace qihe::platform {
class AppLifecycle;
}

namespace qihe::testing {

class FakeAuthRepository;
class FakeCampusRepository;
struct OpsFixture;

class CampusScenario final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CampusScenario)

public:
    explicit CampusScenario(QObject *parent = nullptr);
    ~CampusScenario() override;

    auth::AuthController &auth() { return *m_auth; }
    campus::CampusController &campus() { return *m_campus; }
    FakeCampusRepository &repository() { return *m_repository; }
    platform::AppLifecycle &lifecycle() { return *m_lifecycle; }
    async::ManualClock &clock() { return *m_clock; }

    /// Fresh controllers with the student signed in; the models made before are gone.
    Q_INVOKABLE void reset();
    /// A started home shell over the controllers (its first frame comes on a later turn).
    Q_INVOKABLE qihe::campus::HomeShellModel *homeShell();
    /// Whether the home controller's minute clock runs.
    Q_INVOKABLE bool homeClockRunning() const;
    /// How often the fake campus backend was asked for `call` ("balance", "schedule", ...).
    Q_INVOKABLE int calls(const QString &call) const;
    /// Calls to the campus backend wait until released; then they answer.
    Q_INVOKABLE void holdCampus();
    Q_INVOKABLE void releaseCampus();
    /// Lets `seconds` pass on the virtual clock and timers.
    Q_INVOKABLE void advanceSeconds(double seconds);
    /// Runs the work already queued (replies, loads, notifications).
    Q_INVOKABLE void settle();
    /// The campus controller and the lifecycle, for screens that are given them.
    Q_INVOKABLE QObject *campusController();
    Q_INVOKABLE QObject *appLifecycle();
    /// Serves the recharge samples, orders ending as `reply` says (see recharge_samples.h).
    Q_INVOKABLE void serveRecharge(const QString &reply);
    /// Writes `item` as drawn to `name`.png in QIHE_SCREENSHOT_DIR; true when written.
    Q_INVOKABLE bool saveImage(QQuickItem *item, const QString &name) const;

private:
    void clear();

    std::unique_ptr<async::ManualClock> m_clock;
    std::unique_ptr<async::VirtualTimerSource> m_timers;
    std::shared_ptr<FakeAuthRepository> m_authRepository;
    std::unique_ptr<auth::AuthController> m_auth;
    std::shared_ptr<FakeCampusRepository> m_repository;
    std::unique_ptr<campus::CampusController> m_campus;
    std::unique_ptr<OpsFixture> m_ops;
    std::unique_ptr<platform::AppLifecycle> m_lifecycle;
    QPointer<QObject> m_models;
};

} // namespace qihe::testing
