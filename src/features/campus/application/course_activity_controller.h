#pragma once

#include "core/async/clock.h"
#include "core/async/life.h"
#include "core/async/serial_chain.h"
#include "core/async/timer_handle.h"
#include "core/async/timer_source.h"
#include "core/text/json.h"
#include "features/auth/application/auth_controller.h"
#include "features/campus/application/course_activity_host.h"
#include "features/campus/application/resource_controller.h"
#include "features/campus/application/widget_schedule_source.h"
#include "features/campus/domain/course_reminder.h"

#include <QCoroTask>
#include <QDateTime>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <chrono>
#include <memory>
#include <optional>

namespace qihe::campus {

/// The host app could not take the signed-in account.
inline constexpr char16_t kCourseActivitySessionMessage[] = u"无法连接灵动岛服务，请重新打开 App";
/// The reminder plan was not taken and the host app gave no message of its own.
inline constexpr char16_t kCourseActivitySyncMessage[] = u"课前提醒未能更新，请重试";
/// The host app could not say how the reminders stand.
inline constexpr char16_t kCourseActivityStatusMessage[] = u"无法读取灵动岛状态，请重新打开 App";
/// The reminder settings were not saved and the host app gave no message of its own.
inline constexpr char16_t kCourseActivityConfigureMessage[] = u"提醒设置未能保存，请重试";
/// The system settings could not be opened.
inline constexpr char16_t kCourseActivitySettingsMessage[] = u"无法打开系统设置，请从设置中找到栖禾Duvu";

/// The app's side of class reminders and live activities, which the host app schedules: tells the
/// host which account is signed in, sends it the reminder plan of the loaded timetable whenever the
/// plan or the accent changes, asks it how the reminders stand, changes the student's settings and
/// opens the system settings.
///
/// Host calls run one at a time on one queue (opening the settings aside). Each change of account
/// starts a new generation, resets the reminder state and sends "session"; until the host has
/// answered it nothing else is sent. While reminders are on, signed in and in the foreground, the
/// status is asked 60 s after every applied reply and each answer is followed by a forced plan sync.
/// Results of an older generation (account change, dispose) are dropped. No operation fails:
/// failures end in errorMessage().
class CourseActivityController final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CourseActivityController)
    Q_PROPERTY(bool available READ available NOTIFY changed)
    Q_PROPERTY(bool enabled READ enabled NOTIFY changed)
    Q_PROPERTY(bool liveActivities READ liveActivities NOTIFY changed)
    Q_PROPERTY(bool scheduledSupported READ scheduledSupported NOTIFY changed)
    Q_PROPERTY(bool activitiesAllowed READ activitiesAllowed NOTIFY changed)
    Q_PROPERTY(QString notificationPermission READ notificationPermission NOTIFY changed)
    Q_PROPERTY(qint64 scheduledCount READ scheduledCount NOTIFY changed)
    // Instants as local date-times; invalid while absent. Texts empty while absent.
    Q_PROPERTY(QDateTime scheduledUntil READ scheduledUntilTime NOTIFY changed)
    Q_PROPERTY(QDateTime lastSyncedAt READ lastSyncedAtTime NOTIFY changed)
    Q_PROPERTY(QString warning READ warningText NOTIFY changed)
    Q_PROPERTY(QString lastPlanJson READ lastPlanJsonText NOTIFY changed)
    Q_PROPERTY(bool sessionReady READ sessionReady NOTIFY changed)
    Q_PROPERTY(bool syncQueued READ syncQueued NOTIFY changed)
    Q_PROPERTY(quint32 accent READ accent WRITE setAccent NOTIFY changed)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    Q_PROPERTY(QString errorMessage READ errorText NOTIFY changed)
    Q_PROPERTY(bool foreground READ foreground NOTIFY changed)
    Q_PROPERTY(QString username READ usernameText NOTIFY changed)
    Q_PROPERTY(bool hasCalendar READ hasCalendar NOTIFY changed)

public:
    /// The accent of the default skin.
    static constexpr quint32 kDefaultAccent = 0xFF1D6FD8;
    /// How long after an applied status the host is asked again.
    static constexpr std::chrono::seconds kStatusInterval {60};

    /// Listens to `auth` and `source` (neither owned) and takes the current account at once.
    CourseActivityController(auth::AuthController *auth, WidgetScheduleSource *source,
        std::shared_ptr<CourseActivityHost> host = std::make_shared<PlatformCourseActivityHost>(),
        const async::Clock &clock = async::systemClock(), async::TimerSource &timers = async::systemTimers(),
        QObject *parent = nullptr);
    ~CourseActivityController() override;

    /// True when the source holds a timetable whose calendar is of the timetable's term.
    bool hasCalendar() const;
    /// The reminders of the next seven days: empty without a timetable or while not signed in.
    QList<CourseReminder> plan() const;

    /// Asks the host how the reminders stand (and resends the plan when they are on). Does
    /// nothing until the host has taken the account, while disposed or in the background.
    Q_INVOKABLE Completion refresh();
    /// Changes the reminder settings: `reminders` turns reminders on or off (on also asks for
    /// the notification permission), `island` chooses live activities; absent keeps the current
    /// value. Does nothing while a change is under way or before the host has taken the account.
    Completion configure(std::optional<bool> reminders, std::optional<bool> island = std::nullopt);
    /// The reminders switch: configure(reminders: on).
    Q_INVOKABLE Completion configureReminders(bool on) { return configure(on, std::nullopt); }
    /// The live-activity switch: configure(island: on).
    Q_INVOKABLE Completion configureIsland(bool on) { return configure(std::nullopt, on); }
    /// Asks the host to open the app's page of the system settings.
    Q_INVOKABLE Completion openSettings();
    /// The app is resumed (true: asks for the status at once) or not (false: stops the status timer).
    Q_INVOKABLE void setForeground(bool foreground);
    /// The accent sent with the plan (32-bit ARGB); a new value resends the plan.
    void setAccent(quint32 accent);
    /// Ends the controller: stops listening, and nothing changes, notifies or calls the host
    /// any more (opening the settings aside).
    void dispose();

    bool available() const { return m_available; }
    bool enabled() const { return m_enabled; }
    bool liveActivities() const { return m_liveActivities; }
    bool scheduledSupported() const { return m_scheduledSupported; }
    bool activitiesAllowed() const { return m_activitiesAllowed; }
    /// As the host names it: "notDetermined" until it says otherwise; "denied" matters to screens.
    const QString &notificationPermission() const { return m_notificationPermission; }
    qint64 scheduledCount() const { return m_scheduledCount; }
    const std::optional<async::Instant> &scheduledUntil() const { return m_scheduledUntil; }
    const std::optional<async::Instant> &lastSyncedAt() const { return m_lastSyncedAt; }
    const std::optional<QString> &warning() const { return m_warning; }
    /// The comparison text of the last plan the host took.
    const std::optional<QString> &lastPlanJson() const { return m_lastPlanJson; }
    bool sessionReady() const { return m_sessionReady; }
    bool syncQueued() const { return m_syncQueued; }
    quint32 accent() const { return m_accent; }
    bool busy() const { return m_busy; }
    const std::optional<QString> &errorMessage() const { return m_errorMessage; }
    bool foreground() const { return m_foreground; }
    /// The signed-in account last seen; absent while signed out.
    const std::optional<QString> &username() const { return m_username; }
    bool isDisposed() const { return m_life->disposed; }

    QDateTime scheduledUntilTime() const;
    QDateTime lastSyncedAtTime() const;
    QString warningText() const { return m_warning.value_or(QString()); }
    QString lastPlanJsonText() const { return m_lastPlanJson.value_or(QString()); }
    QString errorText() const { return m_errorMessage.value_or(QString()); }
    QString usernameText() const { return m_username.value_or(QString()); }

signals:
    void changed();

private:
    // Outlives the controller in every queued step, so one that resumes after the controller is
    // gone stops before touching it.
    using Life = async::Life;
    using LifePtr = async::LifePtr;
    using HostPtr = std::shared_ptr<CourseActivityHost>;

    static bool gone(const LifePtr &life) { return life->destroyed || life->disposed; }
    static bool gone(const LifePtr &life, qint64 generation)
    {
        return gone(life) || life->generation != generation;
    }

    bool signedIn() const;
    void notify();
    void authChanged();
    void planChanged();
    // Reads the host's status map into the state key by key; throws at the first key of the
    // wrong kind, keeping what was read before it. Then rearms the status timer and notifies.
    void accept(const Json &status);

    static QCoro::Task<> sessionStep(CourseActivityController *self, LifePtr life, HostPtr host,
        qint64 generation, std::optional<QString> username);
    static QCoro::Task<> queuedSyncStep(CourseActivityController *self, LifePtr life, HostPtr host);
    static QCoro::Task<> syncPlan(CourseActivityController *self, LifePtr life, HostPtr host, bool force);
    static QCoro::Task<> statusStep(
        CourseActivityController *self, LifePtr life, HostPtr host, qint64 generation);
    static QCoro::Task<> configureStep(CourseActivityController *self, LifePtr life, HostPtr host,
        qint64 generation, std::optional<bool> reminders, std::optional<bool> island);
    static QCoro::Task<> finishConfigure(
        CourseActivityController *self, LifePtr life, qint64 generation, QCoro::Task<> step);
    static QCoro::Task<> openSettingsCall(CourseActivityController *self, LifePtr life, HostPtr host);

    QPointer<auth::AuthController> m_auth;
    QPointer<WidgetScheduleSource> m_source;
    HostPtr m_host;
    const async::Clock &m_clock;
    async::TimerSource &m_timers;
    LifePtr m_life = std::make_shared<Life>();

    bool m_available = true;
    bool m_enabled = false;
    bool m_liveActivities = false;
    bool m_scheduledSupported = false;
    bool m_activitiesAllowed = false;
    QString m_notificationPermission = QStringLiteral("notDetermined");
    qint64 m_scheduledCount = 0;
    std::optional<async::Instant> m_scheduledUntil;
    std::optional<async::Instant> m_lastSyncedAt;
    std::optional<QString> m_warning;
    std::optional<QString> m_lastPlanJson;
    bool m_sessionReady = false;
    bool m_syncQueued = false;
    quint32 m_accent = kDefaultAccent;
    bool m_busy = false;
    std::optional<QString> m_errorMessage;
    bool m_foreground = true;
    std::optional<qint64> m_revision;
    std::optional<QString> m_username;

    async::TimerHandle m_statusTimer;
    async::SerialChain m_queue;
};

} // namespace qihe::campus
