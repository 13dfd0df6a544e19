/*
 * Answers the app's calls on three method channels and keeps the state behind them: the
 * preferences, the signed-in account with its reminder plan, the reminder settings and a pending
 * route. A call reaches one of the answer methods, which picks a branch by method name, has the
 * small readers check the arguments, and returns a value, an error or "not implemented". Malformed
 * arguments travel as a thrown InvalidArguments up to the answer method, which turns them into an
 * error reply. A session must name an account before a plan is accepted. Changes are announced by
 * signals, after the new state is in place.
 */
#include "host_channels.h"

#include <QSysInfo>

#include <QCoroTask>

#include <algorithm>
#include <chrono>
#include <limits>
#include <string>
#include <utility>

namespace qihe::desktop_host {

namespace {

using platform::MethodError;
using platform::MethodReply;

// Arguments the app should never send; the call is answered with "invalid_arguments".
struct InvalidArguments
{
    // Becomes the text of the error reply; remindersOf first puts the number of the failing course
    // in front of it.
    QString message;
};

QString keyName(const char *key)
{
    return QStringLiteral("\"%1\"").arg(QLatin1String(key));
}

// Hands back the same object it was given, so the result is valid only as long as the caller's
// arguments are.
const Json &mapOf(const Json &arguments)
{
    if (!arguments.is_object())
        throw InvalidArguments {QStringLiteral("the arguments are not a map")};
    return arguments;
}

// A key that is present with a null value is returned like any other; only an absent key throws.
// textOrNullAt relies on that difference.
const Json &memberOf(const Json &map, const char *key)
{
    const auto it = map.find(key);
    if (it == map.end())
        throw InvalidArguments {keyName(key) + QStringLiteral(" is missing")};
    return *it;
}

// An empty text passes, so a caller that needs content has to check for it itself.
QString textAt(const Json &map, const char *key)
{
    const Json &value = memberOf(map, key);
    if (!value.is_string())
        throw InvalidArguments {keyName(key) + QStringLiteral(" is not a text")};
    return fromUtf8(value.get<std::string>());
}

// The key itself is still required: null has to be sent explicitly, and leaving the key out is an
// error.
std::optional<QString> textOrNullAt(const Json &map, const char *key)
{
    const Json &value = memberOf(map, key);
    if (value.is_null())
        return std::nullopt;
    if (!value.is_string())
        throw InvalidArguments {keyName(key) + QStringLiteral(" is neither a text nor null")};
    return fromUtf8(value.get<std::string>());
}

// Strict about the type: 0, 1 or "true" are refused, not converted.
bool flagAt(const Json &map, const char *key)
{
    const Json &value = memberOf(map, key);
    if (!value.is_boolean())
        throw InvalidArguments {keyName(key) + QStringLiteral(" is not a bool")};
    return value.get<bool>();
}

// Reads an integer between lowest and highest, both included. Numbers with a fraction part, even
// 5.0, match neither branch, leave `fits` false and are refused. `highest` must not be negative,
// because it is compared as an unsigned number below.
qint64 integerAt(const Json &map, const char *key, qint64 lowest, qint64 highest)
{
    const Json &value = memberOf(map, key);
    bool fits = false;
    qint64 number = 0;
    // The unsigned case has to come first, since is_number_integer() is true for unsigned values
    // as well. Comparing before the cast keeps 9223372036854775808, one above the largest qint64,
    // from wrapping to a negative number that could pass the range check.
    if (value.is_number_unsigned()) {
        const auto unsignedNumber = value.get<std::uint64_t>();
        fits = unsignedNumber <= std::uint64_t(highest);
        number = fits ? qint64(unsignedNumber) : 0;
    } else if (value.is_number_integer()) {
        number = value.get<std::int64_t>();
        fits = true;
    }
    if (!fits || number < lowest || number > highest)
        throw InvalidArguments {keyName(key) + QStringLiteral(" is not an integer in range")};
    return number;
}

// Takes the whole qint64 range, so this checks the type and overflow but not whether the time is
// plausible.
qint64 millisecondsAt(const Json &map, const char *key)
{
    return integerAt(map, key, std::numeric_limits<qint64>::min(), std::numeric_limits<qint64>::max());
}

// Stops at the first bad field. The order of the three times is not checked, so a reminder may be
// dismissed before it starts.
HostReminder reminderOf(const Json &course)
{
    if (!course.is_object())
        throw InvalidArguments {QStringLiteral("not a map")};
    HostReminder reminder;
    reminder.id = textAt(course, "id");
    reminder.title = textAt(course, "title");
    reminder.location = textAt(course, "location");
    reminder.teacher = textAt(course, "teacher");
    reminder.showAt = millisecondsAt(course, "showAt");
    reminder.startsAt = millisecondsAt(course, "startsAt");
    reminder.dismissAt = millisecondsAt(course, "dismissAt");
    return reminder;
}

// The reminders of a plan in its order; a repeated id names a reminder already taken.
QList<HostReminder> remindersOf(const Json &courses)
{
    if (!courses.is_array())
        throw InvalidArguments {keyName("courses") + QStringLiteral(" is not a list")};
    // One bad course rejects the whole plan, and nothing has been stored by then. Of two courses
    // with the same id the first is kept, but the second is still read in full, so a malformed
    // repeat fails too.
    QList<HostReminder> reminders;
    for (std::size_t index = 0; index < courses.size(); ++index) {
        HostReminder reminder;
        try {
            reminder = reminderOf(courses[index]);
        } catch (const InvalidArguments &failure) {
            // The index counts from zero: a bad title in the second course gives `course 1:
            // "title" is not a text`.
            throw InvalidArguments {QStringLiteral("course %1: %2").arg(index).arg(failure.message)};
        }
        const bool known = std::any_of(reminders.cbegin(), reminders.cend(),
            [&reminder](const HostReminder &kept) { return kept.id == reminder.id; });
        if (!known)
            reminders.append(std::move(reminder));
    }
    return reminders;
}

// Rounds down, also before the epoch: -1.5 ms becomes -2, where a plain duration cast would give
// -1.
qint64 epochMilliseconds(async::Instant instant)
{
    return std::chrono::floor<std::chrono::milliseconds>(instant).time_since_epoch().count();
}

// An absent value becomes JSON null, so its key stays in the status map.
Json orNull(const std::optional<qint64> &value)
{
    return value ? Json(*value) : Json();
}

// The handlers answer at once; the channel still delivers the answer on a later turn.
QCoro::Task<MethodReply> settled(MethodReply reply)
{
    co_return reply;
}

QString widgetsChannel()
{
    return QString::fromUtf16(platform::kWidgetsChannel);
}

QString courseActivitiesChannel()
{
    return QString::fromUtf16(platform::kCourseActivitiesChannel);
}

QString opsChannel()
{
    return QString::fromUtf16(platform::kOpsChannel);
}

// What the desktop bundle says it is: the release the app's built-in identity names.
constexpr const char *kBundleVersion = "1.0.2";
constexpr qint64 kBundleBuildNumber = 9;

MethodError storageFailure()
{
    return MethodError {QStringLiteral("storage_failure"),
        QStringLiteral("the App Group preferences could not be written"), Json()};
}

} // namespace

DesktopHostChannels::DesktopHostChannels(
    AppGroupPreferences preferences, const async::Clock &clock, QObject *parent)
    : QObject(parent)
    , m_preferences(std::move(preferences))
    , m_clock(clock)
{ }

// Withdraws what install() registered, because those handlers hold a bare `this`. Handlers taken
// straight from handlers() are not withdrawn here; whoever holds them must stop calling them
// before this object goes.
DesktopHostChannels::~DesktopHostChannels()
{
    uninstall();
}

QHash<QString, platform::HostMethodHandler> DesktopHostChannels::handlers()
{
    QHash<QString, platform::HostMethodHandler> result;
    // The answer is worked out as the argument of settled(), so its state changes and signals are
    // done before the task exists.
    result.insert(widgetsChannel(),
        [this](QString method, Json arguments) { return settled(answerWidgets(method, arguments)); });
    result.insert(courseActivitiesChannel(), [this](QString method, Json arguments) {
        return settled(answerCourseActivities(method, arguments));
    });
    result.insert(opsChannel(),
        [this](QString method, Json arguments) { return settled(answerOps(method, arguments)); });
    return result;
}

void DesktopHostChannels::install()
{
    const QHash<QString, platform::HostMethodHandler> all = handlers();
    for (auto it = all.cbegin(); it != all.cend(); ++it)
        platform::MethodChannels::setHostHandler(it.key(), it.value());
    m_installed = true;
}

// An empty caller is allowed and sends openUrl back to the MethodChannels path.
void DesktopHostChannels::setAppCaller(AppCaller caller)
{
    m_appCaller = std::move(caller);
}

void DesktopHostChannels::uninstall()
{
    // Without this check, an object that never installed anything would clear handlers registered
    // by someone else.
    if (!m_installed)
        return;
    // These names must match the keys of handlers(); a channel added there needs its line here as
    // well.
    platform::MethodChannels::setHostHandler(widgetsChannel(), {});
    platform::MethodChannels::setHostHandler(courseActivitiesChannel(), {});
    platform::MethodChannels::setHostHandler(opsChannel(), {});
    m_installed = false;
}

bool DesktopHostChannels::openUrl(const QUrl &url)
{
    // The normalised form must be exactly the one address: no user, port, path, query or
    // fragment can ride along, and the kept route never comes from the address's text.
    if (!url.isValid() || url.toString(QUrl::FullyEncoded) != QString::fromUtf16(kScheduleAddress))
        return false;
    // Stored before the app is told, so an app that answers the call by asking for "initialRoute"
    // finds it. Several openings before that request leave a single route.
    m_route = QString::fromUtf16(kScheduleRoute);
    // Without an app listening this does nothing; the app asks for the route when it starts.
    if (m_appCaller)
        m_appCaller(widgetsChannel(), QStringLiteral("routeAvailable"), Json());
    else
        platform::MethodChannels::callApp(widgetsChannel(), QStringLiteral("routeAvailable"));
    return true;
}

// ---- service operations ----

MethodReply DesktopHostChannels::answerOps(const QString &method, const Json &) const
{
    if (method == u"getAppIdentity") {
        // The bundle this host ships, and the system it runs on.
        return Json {{"version", kBundleVersion}, {"buildNumber", kBundleBuildNumber},
            {"osVersion", QSysInfo::prettyProductName().toStdString()}};
    }
    if (method == u"openInstallPermissionSettings")
        return Json(false); // a desktop has no install permission to grant
    return platform::MethodNotImplemented {};
}

// ---- widgets ----

MethodReply DesktopHostChannels::answerWidgets(const QString &method, const Json &arguments)
{
    try {
        if (method == u"sync")
            return syncSnapshot(arguments);
        if (method == u"clear")
            return clearSnapshot();
        if (method == u"initialRoute")
            return takeRoute();
    } catch (const InvalidArguments &failure) {
        return MethodError {QStringLiteral("invalid_arguments"), failure.message, Json()};
    }
    return platform::MethodNotImplemented {};
}

MethodReply DesktopHostChannels::syncSnapshot(const Json &arguments)
{
    const Json &map = mapOf(arguments);
    const QString raw = textAt(map, "raw");
    const QString group = textAt(map, "group");
    // The caller names the group but never chooses where anything is written.
    if (group != m_preferences.group()) {
        return MethodError {QStringLiteral("invalid_group"),
            QStringLiteral("this host keeps the preferences of its own App Group only"), Json()};
    }
    // The text is stored as it came, without being parsed. The reload signal follows a successful
    // write, so a listener reading the preferences finds the new snapshot.
    if (!m_preferences.setValue(QString::fromUtf16(kSnapshotKey), raw))
        return storageFailure();
    emit widgetReloadRequested();
    return Json();
}

MethodReply DesktopHostChannels::clearSnapshot()
{
    // Removing a key that is not there counts as success, so clearing twice is no error and
    // signals a reload both times.
    if (!m_preferences.remove(QString::fromUtf16(kSnapshotKey)))
        return storageFailure();
    emit widgetReloadRequested();
    return Json();
}

MethodReply DesktopHostChannels::takeRoute()
{
    // Each tap's route is handed out once, so a later request does not open the timetable again.
    const std::optional<QString> route = std::exchange(m_route, std::nullopt);
    if (!route)
        return Json();
    return Json(toUtf8(*route));
}

// ---- course activities ----

MethodReply DesktopHostChannels::answerCourseActivities(const QString &method, const Json &arguments)
{
    try {
        if (method == u"session")
            return startSession(arguments);
        if (method == u"sync")
            return syncPlan(arguments);
        if (method == u"status")
            return statusMap();
        if (method == u"configure")
            return configure(arguments);
        if (method == u"openSettings")
            return Json(); // the desktop has no settings page for the app
    } catch (const InvalidArguments &failure) {
        return MethodError {QStringLiteral("invalid_arguments"), failure.message, Json()};
    }
    return platform::MethodNotImplemented {};
}

MethodReply DesktopHostChannels::startSession(const Json &arguments)
{
    const Json &map = mapOf(arguments);
    std::optional<QString> username = textOrNullAt(map, "username");
    std::optional<QString> origin = textAt(map, "origin");
    // With nobody signed in the origin carries no meaning. Dropping it makes two signed-out
    // sessions with different origins compare equal, so the second changes nothing.
    if (!username)
        origin.reset();
    // Reminders belong to one account of one backend; any other account starts without them.
    if (username != m_username || origin != m_origin) {
        // The enabled and live activity settings are left alone and carry over to the next
        // account. Repeating the current session skips this block and keeps its plan and sync
        // time.
        m_username = std::move(username);
        m_origin = std::move(origin);
        m_lastSyncedAt.reset();
        keepPlan({}, std::nullopt);
        emit settingsChanged();
    }
    return statusMap();
}

MethodReply DesktopHostChannels::syncPlan(const Json &arguments)
{
    const Json &map = mapOf(arguments);
    // The arguments are read before the session is checked, so a malformed plan is reported as
    // such even when nobody is signed in.
    QList<HostReminder> reminders = remindersOf(memberOf(map, "courses"));
    // The range check makes the narrowing cast lossless: 4294967296 is refused instead of turning
    // into 0.
    const auto accent = quint32(integerAt(map, "accent", 0, std::numeric_limits<quint32>::max()));
    if (!m_username) {
        return MethodError {
            QStringLiteral("no_session"), QStringLiteral("no account is signed in for reminders"), Json()};
    }
    // Moves forward on every accepted sync, even when keepPlan finds the plan unchanged and stays
    // silent.
    m_lastSyncedAt = epochMilliseconds(m_clock.now());
    keepPlan(std::move(reminders), accent);
    return statusMap();
}

MethodReply DesktopHostChannels::configure(const Json &arguments)
{
    const Json &map = mapOf(arguments);
    // All three flags are read before any is applied, so a bad last one leaves the settings as
    // they were.
    const bool enabled = flagAt(map, "enabled");
    const bool liveActivities = flagAt(map, "liveActivities");
    const bool requestPermission = flagAt(map, "requestPermission");
    // Has to be compared before the assignments below, which would make it false every time.
    const bool changed = enabled != m_enabled || liveActivities != m_liveActivities;
    m_enabled = enabled;
    m_liveActivities = liveActivities;
    if (changed)
        emit settingsChanged();
    // The desktop has nobody to ask: a request is granted.
    if (requestPermission && m_notificationPermission == u"notDetermined")
        m_notificationPermission = QStringLiteral("granted");
    return statusMap();
}

// The order of the reminders counts in the comparison, so the same courses in another order are a
// new plan. Both fields are set before the signal, so a listener sees the reminders with their own
// accent.
void DesktopHostChannels::keepPlan(QList<HostReminder> reminders, std::optional<quint32> accent)
{
    if (reminders == m_reminders && accent == m_accent)
        return;
    m_reminders = std::move(reminders);
    m_accent = accent;
    emit remindersChanged();
}

// Counted against the clock at each call, so the numbers fall as time passes without a new sync.
// At 1000, dismissals at 900, 1200 and 1500 give a count of 2 and an end of 1500; one at exactly
// 1000 is already over. While reminders are off the answer is 0 and null, though the plan is kept.
Json DesktopHostChannels::statusMap() const
{
    // Scheduled: what is still to be dismissed, while reminders are on.
    const qint64 now = epochMilliseconds(m_clock.now());
    qint64 scheduledCount = 0;
    std::optional<qint64> scheduledUntil;
    if (m_enabled) {
        for (const HostReminder &reminder : m_reminders) {
            if (reminder.dismissAt <= now)
                continue;
            ++scheduledCount;
            // The first reminder counted is compared with itself, so no made-up starting value is
            // needed.
            scheduledUntil = std::max(scheduledUntil.value_or(reminder.dismissAt), reminder.dismissAt);
        }
    }
    Json map = Json::object();
    map["enabled"] = m_enabled;
    map["liveActivities"] = m_liveActivities;
    map["scheduledSupported"] = m_runsLiveActivities;
    map["activitiesAllowed"] = true;
    map["notificationPermission"] = toUtf8(m_notificationPermission);
    map["scheduledCount"] = scheduledCount;
    map["scheduledUntil"] = orNull(scheduledUntil);
    map["lastSyncedAt"] = orNull(m_lastSyncedAt);
    map["warning"] = nullptr;
    return map;
}

} // namespace qihe::desktop_host
