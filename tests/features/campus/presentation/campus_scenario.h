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
#include <QVariantList>
#include <QVariantMap>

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
    /// Writes `item` as drawn to `name`.png in QIHE_SCREENSHOT_DIR; true when written.
    Q_INVOKABLE bool saveImage(QQuickItem *item, const QString &name) const;

    // The home tab's data (campus_scenario_home.cpp).

    /// Serves the sample replies of tests/data/campus to the home tab: the profile, the exams, a
    /// balance, a reading and the timetable as `variant` says: "fixture" (as it is),
    /// "incomplete" (with a Monday course whose sections have no time), "needsCalendar" (without
    /// its calendar) or "failing" (every timetable load fails with "教务系统暂时无法访问").
    Q_INVOKABLE void serveHome(const QString &variant);
    /// Sets the clock to a campus wall-clock time such as "2025-03-10T08:30:00".
    Q_INVOKABLE void setCampusTime(const QString &wallClock);
    /// The main account's balance text and the reading's value text served from now on.
    Q_INVOKABLE void setBalance(const QString &text);
    Q_INVOKABLE void setElectricity(const QString &value);
    /// Loads the home data, forced (what a pull to refresh starts first).
    Q_INVOKABLE void loadHome();
    /// Loads the reading of `room` (the room becomes the current one).
    Q_INVOKABLE void loadElectricity(const QString &room);
    /// A new bootstrap serves `announcements` ({id, dismissible}, placed "home") and `features`
    /// (key: {enabled, notice}).
    Q_INVOKABLE void serveOps(const QVariantList &announcements, const QVariantMap &features);
    /// A background renewal of the session fails with `message`; the student stays signed in.
    Q_INVOKABLE void failSessionRefresh(const QString &message);
    /// Starts a sign-out and holds it in signingOut until releaseSignOut().
    Q_INVOKABLE void holdSignOut();
    Q_INVOKABLE void releaseSignOut();
    Q_INVOKABLE QString authPhase() const;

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
    QString m_balance = QStringLiteral("56.78");
    QString m_electricity = QStringLiteral("35.5");
};

} // namespace qihe::testing
