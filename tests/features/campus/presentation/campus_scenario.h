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
#include "core/text/json.h"
#include "features/campus/presentation/home/home_shell_model.h"

#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <QVariantMap>
#include <QSet>
#include <QVariant>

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
namespace qihe::ops {
class OpsController;
}
namespace qihe::theme {
class ThemeSettings;
}

namespace qihe::testing {

class FakeAuthRepository;
class FakeCampusRepository;
class RecordingHost;
struct OpsFixture;
class RecordingThemeStore;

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
    ops::OpsController &ops();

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
    /// The virtual timers still armed (one-shot and repeating).
    std::size_t pendingTimers() const { return m_timers->pendingCount(); }
    /// Runs the work already queued (replies, loads, notifications).
    Q_INVOKABLE void settle();
    /// The campus controller and the lifecycle, for screens that are given them.
    Q_INVOKABLE QObject *campusController();
    Q_INVOKABLE QObject *appLifecycle();
    /// Serves the recharge samples, orders ending as `reply` says (see recharge_samples.h).
    Q_INVOKABLE void serveRecharge(const QString &reply);
    /// The latest card top-up is paid at the school's cashier: the main balance served from now
    /// on is higher by its amount.
    Q_INVOKABLE void payAtCashier();
    /// Writes `item` as drawn to `name`.png in QIHE_SCREENSHOT_DIR; true when written.
    Q_INVOKABLE bool saveImage(QQuickItem *item, const QString &name) const;
    /// Whether photographs are asked for (QIHE_SCREENSHOT_DIR is set).
    Q_INVOKABLE bool photographing() const;

    // The mine tab's neighbours.

    /// The campus backend's profile from now on: these fields (texts), or a failure.
    Q_INVOKABLE void serveProfile(const QVariantMap &fields);
    Q_INVOKABLE void failProfile();
    Q_INVOKABLE void loadProfile();
    /// The service operations refresh and then serve `unread` unread announcements of the
    /// center, an optional update when `update`, and the about text `disclaimer`.
    Q_INVOKABLE void serveOps(int unread, bool update, const QString &disclaimer);
    /// The last diagnostics choice the service operations saved; undefined before any.
    Q_INVOKABLE QVariant storedDiagnostics() const;
    /// The sign-in side answers a second late from now on (a sign-out then stays under way).
    Q_INVOKABLE void slowSignIn();
    Q_INVOKABLE bool signingOut() const;
    Q_INVOKABLE bool signedIn() const;
    Q_INVOKABLE int signOutCalls() const;

    /// The theme settings for the screens' scope, over a store that records every save.
    Q_INVOKABLE qihe::theme::ThemeSettings *theme();
    /// The last theme choice saved ({"skin":…,"mode":…}); empty before any.
    Q_INVOKABLE QString storedTheme() const;

    // The host app's side of class reminders: it answers every call with its status, which
    // reports scheduled live activities as supported (a desktop host would not); "configure"
    // takes the settings it is sent.

    /// Fields that join the host's status from now on; a null value removes one.
    Q_INVOKABLE void setReminderStatus(const QVariantMap &fields);
    /// Calls of `method` fail (true) or answer (false).
    Q_INVOKABLE void failHost(const QString &method, bool failing);
    Q_INVOKABLE void holdHost();
    Q_INVOKABLE void releaseHost();
    Q_INVOKABLE int hostCalls(const QString &method) const;
    /// The arguments of the last call of `method`, as JSON text; empty before any.
    Q_INVOKABLE QString lastHostArguments(const QString &method) const;
    /// Asks the host for the status again.
    Q_INVOKABLE void refreshReminders();
    /// Loads a timetable of the current term with its calendar into the home data.
    Q_INVOKABLE void loadTimetable(bool withCalendar);
    /// The home timetable fails to load (forced).
    Q_INVOKABLE void failTimetable();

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

    // The electricity sheet's neighbours (campus_scenario_home.cpp).

    /// Readings from now on: every room with {"value", "unit", "building", "room"} (texts; 度,
    /// 北区3号楼 and 512 unless given), or a failure with the message "failure" when it is set.
    Q_INVOKABLE void serveElectricity(const QVariantMap &reading);
    /// The room remembered for the account before the sheet opens.
    Q_INVOKABLE void rememberRoom(const QString &room);
    /// Saving the room fails (true) or works (false) from now on.
    Q_INVOKABLE void failRoomSave(bool failing);
    /// A top-up left open by an earlier run of the app: its journal, as stored.
    Q_INVOKABLE void journalPayment(const QString &journal);
    /// The room saved for the account; empty before any.
    Q_INVOKABLE QString rememberedRoom() const;
    /// The sign-in and service-operations controllers, for screens that are given them.
    Q_INVOKABLE QObject *authController();
    Q_INVOKABLE QObject *opsController();

    // The grades, exams and feedback pages (campus_scenario_records.cpp).

    /// The grades served from now on: "sample" (tests/data/campus/grades.json), "empty" (no
    /// terms, no grades), or "failing" (every load fails with "教务系统暂时无法访问").
    Q_INVOKABLE void serveGrades(const QString &variant);
    /// The exams served from now on ({courseName, examTime, examPlace, seatNo}), or failing.
    Q_INVOKABLE void serveExams(const QVariantList &exams);
    Q_INVOKABLE void failExams();
    /// The feedback history served from now on ({content, status, adminReply}), or failing.
    Q_INVOKABLE void serveFeedbackHistory(const QVariantList &entries);
    Q_INVOKABLE void failFeedbackHistory();
    /// How often the service operations' backend was asked for `call` ("myFeedback", ...).
    Q_INVOKABLE int opsCalls(const QString &call) const;

    // The payment-code sheet: the codes the school hands out (`fields`: qrcode, balance,
    // idSerial, userName, displayInfo, displayBalance, and seconds, the validity, 60 unless
    // given; each fetch a new code), a failing fetch, a cashier taking money from the card (the
    // balance falls and the spending heads the transactions), and the app leaving or regaining
    // the foreground as the root view tells the controllers.
    Q_INVOKABLE void serveCampusCode(const QVariantMap &fields);
    Q_INVOKABLE void failCampusCode(const QString &message);
    Q_INVOKABLE void spend(const QString &amount, const QString &merchant);
    Q_INVOKABLE void setForeground(bool foreground);
    Q_INVOKABLE bool codeVisible() const;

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
    std::unique_ptr<RecordingHost> m_host;
    Json m_hostStatus;
    QSet<QString> m_failingHost;
    std::shared_ptr<RecordingThemeStore> m_themeStore;
    std::unique_ptr<theme::ThemeSettings> m_theme;
    std::shared_ptr<struct CodeLedger> m_codeLedger;
};

} // namespace qihe::testing
