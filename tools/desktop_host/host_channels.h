#pragma once

#include "app_group_preferences.h"

#include "core/async/clock.h"
#include "core/platform/method_channel.h"
#include "core/text/json.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

namespace qihe::desktop_host {

using app_group::AppGroupPreferences;

/// One class reminder as the app sent it (times in milliseconds since the Unix epoch).
struct HostReminder
{
    QString id;
    QString title;
    QString location;
    QString teacher;
    qint64 showAt = 0;
    qint64 startsAt = 0;
    qint64 dismissAt = 0;

    bool operator==(const HostReminder &) const = default;
};

/// The desktop host's side of the app's method channels, standing in for the phone's host app.
///
/// "qihe_duvu/widgets": "sync" stores the widget's timeline document in the App Group
/// preferences under kSnapshotKey and asks for a widget reload (only for the configured App
/// Group: any other is refused with "invalid_group"); "clear" removes it and asks for a reload;
/// "initialRoute" hands out the route of the last opened address once, then null.
///
/// "qihe_duvu/course_activities": keeps the signed-in account, the reminder settings and the
/// reminders of the last plan, and answers "session", "sync", "status" and "configure" with the
/// status map. Nothing schedules real notifications on the desktop: the reminders counted as
/// scheduled are those still to be dismissed while reminders are on, and asking for the
/// notification permission grants it. "openSettings" answers null (there is no settings page
/// to open). Malformed arguments are refused with "invalid_arguments"; a plan without a
/// signed-in account with "no_session".
///
/// Other methods are not implemented. Install one instance at a time, from the main thread.
///
/// An app that keeps method channels of its own (the App library) is given handlers() instead
/// of install(), and hands back how to call its side through setAppCaller().
class DesktopHostChannels final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DesktopHostChannels)

public:
    /// The preferences key the widget reads its timeline document from.
    static constexpr const char16_t *kSnapshotKey = app_group::kWidgetSnapshotKey;
    /// The one route a widget tap opens, and the one address that carries it.
    static constexpr char16_t kScheduleRoute[] = u"schedule";
    static constexpr char16_t kScheduleAddress[] = u"zuzazire://schedule";

    /// Calls the app's side of a channel; none when the app has no handler for it.
    using AppCaller = std::function<std::optional<Json>(
        const QString &channel, const QString &method, const Json &arguments)>;

    explicit DesktopHostChannels(AppGroupPreferences preferences = AppGroupPreferences(),
        const async::Clock &clock = async::systemClock(), QObject *parent = nullptr);
    /// Uninstalls the handlers.
    ~DesktopHostChannels() override;

    /// Puts this host's handlers on its three channels (replacing any others).
    void install();
    /// Takes them off again; does nothing while not installed.
    void uninstall();

    /// This host's handler of each of its channels, by channel name, as install() puts them on
    /// this process's channels. They refer to this object: use them while it lives.
    QHash<QString, platform::HostMethodHandler> handlers();

    /// How the host calls the app ("routeAvailable"); empty: through this process's channels,
    /// as by default.
    void setAppCaller(AppCaller caller);

    /// An address handed to the host (a widget or live-activity tap). Only kScheduleAddress is
    /// taken, compared after the usual URL normalisation (scheme and host ignore case): with
    /// any user, port, path, query or fragment, however empty, it is refused. A taken address
    /// keeps the route for "initialRoute" and, when the app listens on the widgets channel,
    /// tells it "routeAvailable". False when refused (nothing changes).
    bool openUrl(const QUrl &url);

    /// The route waiting for "initialRoute".
    const std::optional<QString> &pendingRoute() const { return m_route; }

    const AppGroupPreferences &preferences() const { return m_preferences; }

    /// The signed-in account as the last "session" gave it.
    const std::optional<QString> &username() const { return m_username; }
    /// The reminders of the last plan for the signed-in account, in plan order (one per id).
    const QList<HostReminder> &reminders() const { return m_reminders; }
    /// The accent colour (ARGB) of the last plan.
    std::optional<quint32> accent() const { return m_accent; }
    /// The reminders switch and the live-activity switch, as the last "configure" set them.
    bool remindersOn() const { return m_enabled; }
    bool liveActivitiesOn() const { return m_liveActivities; }

    /// Whether class live activities run beside these channels (DesktopLiveActivities says so
    /// while it follows them): the status map's "scheduledSupported", since the host starts
    /// each activity itself at its showAt.
    bool runsLiveActivities() const { return m_runsLiveActivities; }
    void setRunsLiveActivities(bool runs) { m_runsLiveActivities = runs; }

    /// The status map, as "session", "sync", "status" and "configure" answer it now.
    Json statusMap() const;

signals:
    /// The widget's document changed: the stand-in for asking the system to reload the widget.
    void widgetReloadRequested();
    /// The kept reminders or their accent changed.
    void remindersChanged();
    /// The signed-in account or one of the two switches changed.
    void settingsChanged();

private:
    platform::MethodReply answerWidgets(const QString &method, const Json &arguments);
    platform::MethodReply answerCourseActivities(const QString &method, const Json &arguments);
    platform::MethodReply answerOps(const QString &method, const Json &arguments) const;

    platform::MethodReply syncSnapshot(const Json &arguments);
    platform::MethodReply clearSnapshot();
    platform::MethodReply takeRoute();

    platform::MethodReply startSession(const Json &arguments);
    platform::MethodReply syncPlan(const Json &arguments);
    platform::MethodReply configure(const Json &arguments);

    // Replaces the kept plan; signals when it differs.
    void keepPlan(QList<HostReminder> reminders, std::optional<quint32> accent);

    AppGroupPreferences m_preferences;
    const async::Clock &m_clock;
    bool m_installed = false;
    AppCaller m_appCaller;

    std::optional<QString> m_route;

    std::optional<QString> m_username;
    std::optional<QString> m_origin;
    bool m_enabled = false;
    bool m_liveActivities = false;
    bool m_runsLiveActivities = false;
    QString m_notificationPermission = QStringLiteral("notDetermined");
    QList<HostReminder> m_reminders;
    std::optional<quint32> m_accent;
    std::optional<qint64> m_lastSyncedAt;
};

} // namespace qihe::desktop_host
