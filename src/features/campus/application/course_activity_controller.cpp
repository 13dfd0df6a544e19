/*
 * Keeps the host's class reminders in step with the account, the timetable and the accent colour.
 * Auth and source signals become steps on m_queue, each step calls the host, and the status map it
 * replies with goes through accept(), which updates the visible state and arms the next status
 * check. The session call has to succeed before any sync, status or configure call is made. Every
 * account change raises the generation in the shared Life, by which a suspended step finds that
 * its reply belongs to an earlier account.
 */
#include "features/campus/application/course_activity_controller.h"

#include "core/async/later_turn.h"
#include "core/async/shared_operation.h"
#include "features/campus/domain/course_reminder_planner.h"

#include <qihe/build_settings.h>

#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>

namespace qihe::campus {

namespace {

using namespace std::chrono;

// The widest span of milliseconds around the epoch that a date-time of the host may carry.
constexpr qint64 kMaxEpochMilliseconds = 8'640'000'000'000'000;

// A status map whose value at `key` has the wrong kind.
class StatusMapError final : public std::runtime_error
{
public:
    explicit StatusMapError(const char *key)
        : std::runtime_error(std::string("status map: unexpected value at ") + key)
    { }
};

const Json *member(const Json &map, const char *key)
{
    // Anything but an object reads like an empty map. The returned pointer refers into `map` and
    // is valid only while that is alive and unchanged.
    if (!map.is_object())
        return nullptr;
    const auto it = map.find(key);
    return it == map.end() ? nullptr : &*it;
}

bool flagAt(const Json &map, const char *key)
{
    // A missing value or one of another kind counts as false, whereas textAt() and countAt() throw
    // on a wrong kind.
    const Json *value = member(map, key);
    return value && value->is_boolean() && value->get<bool>();
}

std::optional<QString> textAt(const Json &map, const char *key)
{
    const Json *value = member(map, key);
    if (!value || value->is_null())
        return std::nullopt;
    // The throw leaves accept() and ends in the catch block of the step that made the host call.
    if (!value->is_string())
        throw StatusMapError(key);
    return fromUtf8(value->get<std::string>());
}

// A JSON number with any fraction cut toward zero, kept within 64 bits.
qint64 truncated(const Json &number)
{
    // Tested first because is_number_integer() is true for unsigned numbers as well, and a value
    // above the signed maximum would turn negative when read as signed.
    if (number.is_number_unsigned()) {
        const auto value = number.get<std::uint64_t>();
        return value > std::uint64_t(std::numeric_limits<qint64>::max()) ? std::numeric_limits<qint64>::max()
                                                                         : qint64(value);
    }
    if (number.is_number_integer())
        return number.get<std::int64_t>();
    const double value = std::trunc(number.get<double>());
    // Converting a double outside the range of qint64 is undefined, so the limits are tested
    // first. The bound is 2^63, as the largest qint64 has no exact double. In range, 12.9 gives 12
    // and -12.9 gives -12.
    if (value >= 9.2233720368547758e18)
        return std::numeric_limits<qint64>::max();
    if (value <= -9.2233720368547758e18)
        return std::numeric_limits<qint64>::min();
    return qint64(value);
}

qint64 countAt(const Json &map, const char *key)
{
    const Json *value = member(map, key);
    if (!value || value->is_null())
        return 0;
    if (!value->is_number())
        throw StatusMapError(key);
    return truncated(*value);
}

// Milliseconds since the epoch; anything but a number is no instant at all.
std::optional<async::Instant> instantAt(const Json &map, const char *key)
{
    const Json *value = member(map, key);
    if (!value || !value->is_number())
        return std::nullopt;
    const qint64 ms = truncated(*value);
    // A number out of range is an error, while text or null above merely means no instant. A huge
    // value such as 1e30 arrives here as the largest qint64 and is refused.
    if (ms > kMaxEpochMilliseconds || ms < -kMaxEpochMilliseconds)
        throw StatusMapError(key);
    return async::Instant(milliseconds(ms));
}

QDateTime localTime(const std::optional<async::Instant> &instant)
{
    // No instant gives a null QDateTime; otherwise the result is in the local time zone.
    if (!instant)
        return {};
    return QDateTime::fromMSecsSinceEpoch(duration_cast<milliseconds>(instant->time_since_epoch()).count());
}

Json textOrNull(const std::optional<QString> &text)
{
    return text ? Json(toUtf8(*text)) : Json(nullptr);
}

// The host's own message when its error reply carried one, else `fallback`.
QString failureText(std::exception_ptr error, const char16_t *fallback)
{
    try {
        std::rethrow_exception(error);
    } catch (const CourseActivityHostFailure &failure) {
        // A failure without a message leaves the handler and ends at the fallback, as does any
        // other exception.
        if (failure.message())
            return *failure.message();
    } catch (...) { }
    return QString::fromUtf16(fallback);
}

} // namespace

CourseActivityController::CourseActivityController(auth::AuthController *auth, WidgetScheduleSource *source,
    std::shared_ptr<CourseActivityHost> host, const async::Clock &clock, async::TimerSource &timers,
    QObject *parent)
    : QObject(parent)
    , m_auth(auth)
    , m_source(source)
    , m_host(host ? std::move(host) : std::make_shared<PlatformCourseActivityHost>())
    , m_clock(clock)
    , m_timers(timers)
{
    if (m_auth)
        connect(m_auth, &auth::AuthController::stateChanged, this, &CourseActivityController::authChanged);
    if (m_source)
        connect(m_source, &WidgetScheduleSource::changed, this, &CourseActivityController::planChanged);
    // The auth controller may have settled on an account before the connection was made, and no
    // signal would report that, so its present state is taken up here.
    authChanged();
}

CourseActivityController::~CourseActivityController()
{
    m_life->destroyed = true;
}

bool CourseActivityController::hasCalendar() const
{
    if (!m_source)
        return false;
    // A calendar for a different term does not count, and syncPlan() sends nothing until the terms
    // agree.
    const auto schedule = m_source->widgetSchedule();
    const auto calendar = m_source->widgetCalendar();
    return schedule && calendar && calendar->term() == schedule->term();
}

QList<CourseReminder> CourseActivityController::plan() const
{
    if (!m_source || !signedIn())
        return {};
    const auto schedule = m_source->widgetSchedule();
    if (!schedule)
        return {};
    // Built anew from the current time on each call, so the same timetable can yield other
    // reminders later.
    return courseReminderPlanner.build(m_source->widgetCalendar(), m_clock.now(), *schedule);
}

QDateTime CourseActivityController::scheduledUntilTime() const
{
    return localTime(m_scheduledUntil);
}

QDateTime CourseActivityController::lastSyncedAtTime() const
{
    return localTime(m_lastSyncedAt);
}

bool CourseActivityController::signedIn() const
{
    return m_auth && m_auth->state().phase() == auth::AuthPhase::authenticated;
}

void CourseActivityController::notify()
{
    if (!m_life->disposed)
        emit changed();
}

// ---- account and plan changes ----

void CourseActivityController::authChanged()
{
    if (m_life->disposed || !m_auth)
        return;
    const auth::AuthState &state = m_auth->state();
    // The account is still undecided in these phases. Going on would tell the host that nobody is
    // signed in before a restored account could be reported.
    if (state.phase() == auth::AuthPhase::idle || state.phase() == auth::AuthPhase::restoring)
        return;
    std::optional<QString> user;
    if (state.phase() == auth::AuthPhase::authenticated && state.session())
        user = state.session()->username();
    const qint64 revision = m_auth->revision();
    // The same revision and user mean the same session, so a repeated signal keeps the ready state
    // and sends nothing.
    if (m_revision == revision && m_username == user)
        return;

    // Raised before the state is cleared, so replies still on their way for the previous account
    // are recognised as old.
    const qint64 generation = ++m_life->generation;
    m_revision = revision;
    m_username = user;
    // Has to be cleared here: finishConfigure() of the previous generation returns before it would
    // do so.
    m_busy = false;
    m_errorMessage.reset();
    m_lastPlanJson.reset();
    m_lastSyncedAt.reset();
    m_scheduledUntil.reset();
    m_warning.reset();
    m_sessionReady = false;
    m_liveActivities = false;
    m_enabled = false;
    m_scheduledCount = 0;
    m_statusTimer.cancel();
    if (m_available) {
        auto step = m_queue.run([self = this, life = m_life, host = m_host, generation, user] {
            return sessionStep(self, life, host, generation, user);
        });
    }
    notify();
}

void CourseActivityController::planChanged()
{
    // Listeners are told even when no sync can follow, since plan() and hasCalendar() may now give
    // other results.
    notify();
    if (m_life->disposed || !m_foreground || !m_sessionReady || !m_available || !m_enabled || !signedIn()
        || m_syncQueued)
        return;
    m_syncQueued = true;
    auto step = m_queue.run(
        [self = this, life = m_life, host = m_host] { return queuedSyncStep(self, life, host); });
}

QCoro::Task<> CourseActivityController::sessionStep(CourseActivityController *self, LifePtr life,
    HostPtr host, qint64 generation, std::optional<QString> username)
{
    co_await async::laterTurn();
    if (gone(life))
        co_return;
    // Every account change reaches the host, in order, even one that a later change has
    // already replaced: the host ends with the current account.
    Json arguments = Json::object();
    arguments["username"] = textOrNull(username);
    arguments["origin"] = build::kApiBaseUrl;
    try {
        auto call = host->invoke(QStringLiteral("session"), std::move(arguments));
        Json status = co_await std::move(call);
        if (gone(life, generation))
            co_return;
        // If the call fails this stays false, and refresh(), configure() and plan syncs do nothing
        // until another account change calls the host. It has to be set before planChanged(),
        // which would otherwise not queue the first sync.
        self->m_sessionReady = true;
        self->accept(status);
        self->planChanged();
    } catch (...) {
        // Signed out, the host has nothing to show for the account: stay silent.
        if (gone(life, generation) || !username)
            co_return;
        self->m_errorMessage = QString::fromUtf16(kCourseActivitySessionMessage);
        self->notify();
    }
}

QCoro::Task<> CourseActivityController::queuedSyncStep(
    CourseActivityController *self, LifePtr life, HostPtr host)
{
    // Starting on a later turn lets a burst of plan changes end up in this one step.
    co_await async::laterTurn();
    if (life->destroyed)
        co_return;
    // Cleared before the sync starts, so a change arriving during the host call queues a further
    // step. Only destruction may return earlier: leaving the flag set after an account change
    // would block later syncs.
    self->m_syncQueued = false;
    if (life->disposed || !self->m_sessionReady || !self->m_foreground || !self->m_enabled)
        co_return;
    auto sync = syncPlan(self, life, host, false);
    co_await std::move(sync);
}

QCoro::Task<> CourseActivityController::syncPlan(
    CourseActivityController *self, LifePtr life, HostPtr host, bool force)
{
    // Without a timetable and calendar of the same term nothing is sent, not even an empty list,
    // so the host keeps what it has.
    if (gone(life) || !self->hasCalendar() || !self->signedIn())
        co_return;
    // Taken when the sync starts, not when it was queued, so it matches the user and the plan read
    // below.
    const qint64 generation = life->generation;
    Json courses = Json::array();
    for (const CourseReminder &reminder : self->plan())
        courses.push_back(reminder.toJson());
    // The host's copy depends on the account and the tint as much as on the reminders.
    Json comparison = Json::array();
    comparison.push_back(textOrNull(self->m_username));
    comparison.push_back(self->m_accent);
    comparison.push_back(courses);
    const QString text = fromUtf8(comparison.dump());
    // Status and configure steps pass `force` and send even an unchanged plan; a queued sync with
    // the same text ends here.
    if (!force && self->m_lastPlanJson == text)
        co_return;

    Json arguments = Json::object();
    arguments["courses"] = std::move(courses);
    arguments["accent"] = self->m_accent;
    std::exception_ptr error;
    try {
        auto call = host->invoke(QStringLiteral("sync"), std::move(arguments));
        Json status = co_await std::move(call);
        if (!gone(life, generation)) {
            // Remembered only after the host has replied and while the account is still the same,
            // so an unanswered plan is not taken for delivered.
            self->m_lastPlanJson = text;
            self->m_errorMessage.reset();
            self->accept(status);
        }
    } catch (...) {
        // Kept instead of rethrown, so the calling status or configure step does not replace the
        // sync message with its own.
        error = std::current_exception();
    }
    if (life->destroyed)
        co_return;
    // A failed sync keeps the last accepted plan, so the next change sends again.
    if (error && life->generation == generation)
        self->m_errorMessage = failureText(error, kCourseActivitySyncMessage);
    self->notify();
}

// ---- status map ----

void CourseActivityController::accept(const Json &status)
{
    // Every field is overwritten, so a key the host leaves out falls back to false, zero, nothing
    // or "notDetermined" instead of keeping its earlier value.
    m_enabled = flagAt(status, "enabled");
    m_liveActivities = flagAt(status, "liveActivities");
    m_scheduledSupported = flagAt(status, "scheduledSupported");
    m_activitiesAllowed = flagAt(status, "activitiesAllowed");
    m_notificationPermission
        = textAt(status, "notificationPermission").value_or(QStringLiteral("notDetermined"));
    m_scheduledCount = countAt(status, "scheduledCount");
    m_scheduledUntil = instantAt(status, "scheduledUntil");
    m_lastSyncedAt = instantAt(status, "lastSyncedAt");
    m_warning = textAt(status, "warning");

    // The timer fires once and each accepted status arms the next, so checks repeat as long as
    // reminders are enabled and the app is in the foreground.
    m_statusTimer.cancel();
    if (m_enabled && m_foreground)
        m_statusTimer = m_timers.singleShot(kStatusInterval, [this] { refresh(); });
    notify();
}

// ---- operations ----

Completion CourseActivityController::refresh()
{
    if (m_life->disposed || !m_available || !m_sessionReady || !m_foreground)
        return completed();
    // The generation is captured when queueing, so a check requested under one account is dropped
    // if another takes over before it runs.
    auto step = m_queue.run([self = this, life = m_life, host = m_host, generation = m_life->generation] {
        return statusStep(self, life, host, generation);
    });
    return async::SharedOperation<void>::start(std::move(step))->future();
}

QCoro::Task<> CourseActivityController::statusStep(
    CourseActivityController *self, LifePtr life, HostPtr host, qint64 generation)
{
    co_await async::laterTurn();
    if (gone(life, generation))
        co_return;
    try {
        auto call = host->invoke(QStringLiteral("status"), Json::object());
        Json status = co_await std::move(call);
        if (gone(life, generation))
            co_return;
        self->accept(status);
        // Tested after accept(), so it follows the status just received. The sync is awaited
        // within this queue step rather than queued as a new one.
        if (self->m_enabled) {
            // Also carries the reminders that the passing of time has added or dropped.
            auto sync = syncPlan(self, life, host, true);
            co_await std::move(sync);
        }
    } catch (...) {
        if (gone(life, generation))
            co_return;
        self->m_errorMessage = QString::fromUtf16(kCourseActivityStatusMessage);
        self->notify();
    }
}

Completion CourseActivityController::configure(std::optional<bool> reminders, std::optional<bool> island)
{
    // While one change is in progress a second call completes at once without effect; it is not
    // queued.
    if (m_life->disposed || m_busy || !m_sessionReady || !m_available || !signedIn())
        return completed();
    m_busy = true;
    m_errorMessage.reset();
    notify();
    const qint64 generation = m_life->generation;
    auto step = m_queue.run([self = this, life = m_life, host = m_host, generation, reminders, island] {
        return configureStep(self, life, host, generation, reminders, island);
    });
    // The wrapper makes the returned completion end only after the busy flag has been cleared and
    // listeners told.
    return async::SharedOperation<void>::start(finishConfigure(this, m_life, generation, std::move(step)))
        ->future();
}

QCoro::Task<> CourseActivityController::configureStep(CourseActivityController *self, LifePtr life,
    HostPtr host, qint64 generation, std::optional<bool> reminders, std::optional<bool> island)
{
    co_await async::laterTurn();
    if (gone(life, generation))
        co_return;
    // The settings left out keep what the host reported last, as of this step.
    Json arguments = Json::object();
    arguments["enabled"] = reminders.value_or(self->m_enabled);
    arguments["liveActivities"] = island.value_or(self->m_liveActivities);
    // Only an explicit true asks for permission. For example, configure(nullopt, false) sends the
    // enabled flag as last reported, liveActivities false and requestPermission false.
    arguments["requestPermission"] = reminders == true;
    std::exception_ptr error;
    try {
        auto call = host->invoke(QStringLiteral("configure"), std::move(arguments));
        Json status = co_await std::move(call);
        if (gone(life, generation))
            co_return;
        // Forgets the last plan, so that after the settings change even an identical plan is sent
        // again by an unforced sync.
        self->m_lastPlanJson.reset();
        self->accept(status);
        if (self->m_enabled) {
            auto sync = syncPlan(self, life, host, true);
            co_await std::move(sync);
        }
    } catch (...) {
        error = std::current_exception();
    }
    // The error ends here as a message; finishConfigure() then notifies, so the message and the
    // cleared busy flag are announced together.
    if (error && !life->destroyed && life->generation == generation)
        self->m_errorMessage = failureText(error, kCourseActivityConfigureMessage);
}

QCoro::Task<> CourseActivityController::finishConfigure(
    CourseActivityController *self, LifePtr life, qint64 generation, QCoro::Task<> step)
{
    co_await std::move(step);
    // After an account change the busy flag may already belong to a newer configure() call, which
    // clearing it here would release too early.
    if (gone(life, generation))
        co_return;
    self->m_busy = false;
    self->notify();
}

Completion CourseActivityController::openSettings()
{
    // Goes straight to the host, outside the queue and without asking for a ready session, so it
    // also works when signed out.
    return async::SharedOperation<void>::start(openSettingsCall(this, m_life, m_host))->future();
}

QCoro::Task<> CourseActivityController::openSettingsCall(
    CourseActivityController *self, LifePtr life, HostPtr host)
{
    try {
        auto call = host->invoke(QStringLiteral("openSettings"), Json::object());
        co_await std::move(call);
    } catch (...) {
        // Only the failure path uses `self`, so this is the one place that has to check whether
        // the controller is still there.
        if (gone(life))
            co_return;
        self->m_errorMessage = QString::fromUtf16(kCourseActivitySettingsMessage);
        self->notify();
    }
}

void CourseActivityController::setForeground(bool foreground)
{
    const bool moved = m_foreground != foreground;
    m_foreground = foreground;
    // Cancelled in both directions: in the background the checks stop, and in the foreground
    // refresh() asks at once and the accepted status arms the timer again.
    m_statusTimer.cancel();
    if (moved)
        notify();
    // Plan changes are not synced in the background; the forced sync after this status check makes
    // up for them.
    if (foreground)
        refresh();
}

void CourseActivityController::setAccent(quint32 accent)
{
    if (accent == m_accent)
        return;
    // The accent is part of the text syncPlan() compares, so a new colour is sent even when the
    // reminders are the same.
    m_accent = accent;
    planChanged();
}

void CourseActivityController::dispose()
{
    if (m_life->disposed)
        return;
    m_life->disposed = true;
    // Host calls in progress are not cancelled; the new generation makes their replies count as
    // outdated.
    ++m_life->generation;
    m_statusTimer.cancel();
    if (m_auth)
        disconnect(m_auth, nullptr, this, nullptr);
    if (m_source)
        disconnect(m_source, nullptr, this, nullptr);
    // Removes all listeners of changed(), whoever connected them.
    disconnect(this, &CourseActivityController::changed, nullptr, nullptr);
}

} // namespace qihe::campus
