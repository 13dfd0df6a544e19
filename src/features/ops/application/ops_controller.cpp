/*
 * Keeps the app's service state (maintenance, update decision, announcements, local marks) in
 * memory and runs the work on it as static coroutines that receive the controller pointer, the
 * shared life flags and their own reference to the repository. A typical action starts or joins
 * the one restore and hands its completion to a coroutine, which awaits it, checks the life flags
 * again, changes memory, notifies and then saves. Refreshes and manual update checks both write
 * the decision, so they pass through one serial chain. Getters compute their answers from the
 * current members at the moment of the call, so a single `changed` signal serves them all.
 */
#include "features/ops/application/ops_controller.h"

#include "core/async/later_turn.h"
#include "core/async/shared_operation.h"
#include "core/network/v2_failure.h"
#include "core/text/white_space.h"
#include "features/ops/domain/announcement_placement.h"

#include <QCoroFuture>

#include <array>
#include <chrono>
#include <utility>

namespace qihe::ops {

namespace {

// The categories the backend accepts for feedback.
constexpr std::array<QStringView, 8> kFeedbackCategories {
    u"login", u"schedule", u"grades", u"card", u"electricity", u"update", u"ui", u"other"};

// The limits are inclusive and apply to trimmed text. kFeedbackInvalidMessage spells out 4, 2000
// and 80 to the user, so a new limit here needs a new text there.
constexpr qsizetype kMinFeedbackContent = 4;
constexpr qsizetype kMaxFeedbackContent = 2000;
constexpr qsizetype kMaxFeedbackContact = 80;

// Characters as the backend counts them: a character outside the Basic Multilingual Plane is one.
qsizetype codePoints(QStringView text)
{
    // A QString stores U+1F600 as two UTF-16 units, so its size() is 2; converted to UCS-4 it is
    // one element and counts as 1.
    return text.toUcs4().size();
}

bool isFeedbackCategory(QStringView category)
{
    // The comparison is exact and case-sensitive: "login" passes, "Login" does not.
    for (const QStringView known : kFeedbackCategories) {
        if (category == known)
            return true;
    }
    return false;
}

bool isValidFeedback(const QString &category, const std::optional<QString> &contact, const QString &content)
{
    if (!isFeedbackCategory(category))
        return false;
    // Measured after trimming, so two letters padded with blanks to a length of 6 still count as 2
    // and are refused.
    const qsizetype length = codePoints(text::trimmed(content));
    if (length < kMinFeedbackContent || length > kMaxFeedbackContent)
        return false;
    // The contact is optional: none at all passes, and so does one that is empty after trimming,
    // because 0 is within the limit.
    return !contact || codePoints(text::trimmed(*contact)) <= kMaxFeedbackContact;
}

template <typename T> QFuture<T> readyFuture(T value)
{
    return QtFuture::makeReadyFuture(std::move(value));
}

// Turns a move-only task into a QFuture, which can be copied, stored in a member and awaited by
// several callers.
template <typename T> QFuture<T> shared(QCoro::Task<T> task)
{
    return async::SharedOperation<T>::start(std::move(task))->future();
}

} // namespace

// Construction only stores what it is given. The restore begins with start() or with the first
// action that needs local state.
OpsController::OpsController(std::shared_ptr<OpsRepository> repository,
    std::unique_ptr<UpdateInstallController> installController, const async::Clock &clock,
    IdentityLoader identityLoader, std::function<void()> onDispose, QObject *parent)
    : QObject(parent)
    , m_repository(std::move(repository))
    , m_installController(std::move(installController))
    , m_clock(clock)
    , m_identityLoader(std::move(identityLoader))
    , m_onDispose(std::move(onDispose))
{ }

OpsController::~OpsController()
{
    // Coroutine frames hold their own reference to this Life, so they can still read the flag once
    // the controller's members are gone. The destructor does not call dispose(), so the owner has
    // to do that for the dispose hook to run.
    m_life->destroyed = true;
}

// Goes through the disposed flag instead of a bare emit, so a state change made after dispose()
// stays silent. It reads members, so a coroutine must know the controller still exists before
// calling it.
void OpsController::notify()
{
    if (!m_life->disposed)
        emit changed();
}

// Lifecycle

Completion OpsController::start()
{
    // Set once and not cleared, so a later call, even after dispose(), gets the first call's
    // completion. A controller disposed before its first start() has nothing to run and answers
    // with a finished one.
    if (!m_start) {
        if (m_life->disposed)
            return async::completed();
        m_start = shared(runStart(this, m_life));
    }
    return *m_start;
}

QCoro::Task<> OpsController::runStart(OpsController *self, LifePtr life)
{
    // Start-up calls start() while it builds its first frame; the work begins after it.
    co_await async::laterTurn();
    // dispose() or destruction can happen during any suspension, so the flags are read again after
    // an await before `self` is used.
    if (gone(life))
        co_return;
    // Raised before the restore so the whole start-up shows as one refresh; runRefresh() raises it
    // again and lowers it at the end.
    self->m_refreshing = true;
    self->notify();
    Completion restore = self->restored();
    co_await restore;
    if (gone(life))
        co_return;
    // Must be refresh(), not bootstrap(): while m_loaded is false, bootstrap() returns start(),
    // which is this very operation, and it would wait for itself for ever.
    Completion refresh = self->refresh();
    co_await refresh;
}

Completion OpsController::restored()
{
    // The first caller, be it start() or an action, sets the restore going, and later ones share
    // its completion. Since actions and refreshes wait for it, the stored values cannot overwrite
    // a newer choice or decision.
    if (!m_restore)
        m_restore = shared(runRestore(this, m_life, m_repository, m_identityLoader));
    return *m_restore;
}

QCoro::Task<AppIdentity> OpsController::loadIdentityOrBuiltIn(IdentityLoader loader)
{
    std::optional<AppIdentity> loaded;
    try {
        if (loader) {
            // `loader` is a by-value parameter, so the callable stays in this frame until its task
            // has finished. A coroutine lambda reads its captures from that object and would
            // otherwise be left without them.
            auto load = loader();
            loaded = co_await std::move(load);
        }
    } catch (...) {
        // The host app could not tell: the app is what it was built as.
    }
    // An empty loader and one that throws both leave `loaded` unset and end here with the built-in
    // identity, so awaiting this task does not bring up the loader's error.
    co_return loaded.value_or(AppIdentity::builtIn());
}

QCoro::Task<> OpsController::runRestore(
    OpsController *self, LifePtr life, RepositoryPtr repository, IdentityLoader loader)
{
    // The repository reads the store while the host app is asked, and waits for both.
    QFuture<AppIdentity> identity = shared(loadIdentityOrBuiltIn(std::move(loader)));
    std::optional<OpsState> restoredState;
    try {
        auto restore = repository->restore(identity);
        restoredState = co_await std::move(restore);
    } catch (...) {
        // Nothing usable on the device: the built-in state, without diagnostics for this run.
    }
    // Awaited outside the try block because the identity is needed even when the store could not
    // be read.
    const AppIdentity loaded = co_await identity;
    if (gone(life))
        co_return;
    if (restoredState) {
        // Takes over only the bootstrap part of the restored state; the decision, the marks and
        // the choices live in members of their own and are copied one by one below.
        self->m_bootstrap = static_cast<const OpsBootstrap &>(*restoredState);
        self->m_decision = restoredState->update();
        self->m_ignoredBuild = restoredState->ignoredBuild();
        self->m_readKeys = restoredState->readRevisionKeys();
        self->m_dismissedKeys = restoredState->dismissedRevisionKeys();
        self->m_diagnosticsOptIn = restoredState->diagnosticsOptIn();
    } else {
        // This member starts out true, so it has to be lowered explicitly. The others simply keep
        // their initial values when nothing was restored.
        self->m_diagnosticsOptIn = false;
    }
    self->m_identity = loaded;
    self->notify();
}

std::optional<Completion> OpsController::refreshInFlight() const
{
    // A refresh that settled inside refresh() itself (a repository that fails at once) is stored
    // only after it ended: what settled is never taken for a refresh still running.
    if (m_refresh && !m_refresh->isFinished())
        return m_refresh;
    return std::nullopt;
}

Completion OpsController::refresh()
{
    if (const auto running = refreshInFlight())
        return *running;
    // The chain may run this step much later, even after the controller has ended, so it captures
    // the life flags and the repository besides the raw pointer, and runRefresh() checks the flags
    // before anything else.
    auto step = m_chain.run<void>([self = this, life = m_life, repository = m_repository] {
        return runRefresh(self, life, repository);
    });
    // Stored while the step may still be queued behind a manual update check, so callers arriving
    // in that time join it instead of queueing a second refresh.
    m_refresh = shared(std::move(step));
    return *m_refresh;
}

QCoro::Task<> OpsController::runRefresh(OpsController *self, LifePtr life, RepositoryPtr repository)
{
    if (gone(life))
        co_return;
    self->m_refreshing = true;
    self->notify();
    // A copy in the frame: the request can outlast the controller and must not depend on its
    // member.
    const AppIdentity identity = self->m_identity;
    std::optional<OpsBootstrap> fetched;
    try {
        auto bootstrap = repository->bootstrap(identity);
        fetched = co_await std::move(bootstrap);
    } catch (...) {
        // The student keeps what was shown; the next resume or a retry button tries again.
    }
    if (gone(life))
        co_return;
    // After a failure the old bootstrap, decision and refresh time stay. The cool-down therefore
    // counts from the last success, and a failed attempt does not start a new one.
    if (fetched) {
        self->m_bootstrap = std::move(*fetched);
        self->m_decision = self->m_bootstrap.update();
        self->m_lastRefresh = self->m_clock.now();
    }
    // Both flags change before the one notification, so listeners do not see a finished refresh
    // that is not yet loaded. m_loaded becomes true after a failure too and stays true, which lets
    // prompts work from the restored state.
    self->m_refreshing = false;
    self->m_loaded = true;
    self->notify();
}

Completion OpsController::bootstrap(bool force)
{
    if (m_life->disposed)
        return async::completed();
    // Before the first refresh has finished, `force` makes no difference: the caller joins the
    // start-up. The same holds for a refresh already in flight below.
    if (!m_loaded)
        return start();
    if (const auto running = refreshInFlight())
        return *running;
    // A blocked app skips the cool-down, so the next call can find out at once that the block is
    // lifted. Without an earlier success there is no time to measure from, and the refresh also
    // goes ahead.
    if (!force && !isBlockedByMaintenance() && !isBlockedByForceUpdate() && m_lastRefresh) {
        // With a cool-down of 300 seconds, a refresh 100 seconds ago returns at once, one exactly
        // 300 seconds ago refreshes again, and a clock set back by 60 seconds gives -60 and
        // refreshes too.
        const auto elapsed = m_clock.now() - *m_lastRefresh;
        const std::chrono::seconds cooldown(config().refreshCooldownSeconds());
        // A wall clock set back behind the last refresh does not hold refreshes off.
        if (elapsed >= std::chrono::microseconds::zero() && elapsed < cooldown)
            return async::completed();
    }
    return refresh();
}

Completion OpsController::onForegroundResumed()
{
    if (m_life->disposed)
        return async::completed();
    return shared(runResume(this, m_life, bootstrap()));
}

QCoro::Task<> OpsController::runResume(OpsController *self, LifePtr life, Completion bootstrap)
{
    // Waiting first means the install is compared with the decision as it stands after the
    // refresh. If that failed, the earlier decision still applies.
    co_await bootstrap;
    if (gone(life))
        co_return;
    // The controller can be built without an install controller, so the pointer may be null.
    UpdateInstallController *install = self->m_installController.get();
    if (!install || install->phase() != UpdateInstallPhase::permissionRequired)
        co_return;
    // Back from the system settings: the install goes on only for the release still offered. The
    // install itself may take long; the resume does not wait for it.
    const Completion resumed = install->resumeAfterPermission(self->m_decision.target());
    Q_UNUSED(resumed);
}

void OpsController::dispose()
{
    if (m_life->disposed)
        return;
    // Set before the calls below, so anything they trigger in here already finds the controller
    // disposed. A second dispose() returns above, which keeps the hook to one run.
    m_life->disposed = true;
    if (m_installController)
        m_installController->dispose();
    // The hook stays: what it holds lives as long as the controller.
    if (m_onDispose)
        m_onDispose();
    // Drops the connections to `changed` as well, although notify() is already silent by now.
    disconnect(this, &OpsController::changed, nullptr, nullptr);
}

// Reading

QList<AppAnnouncement> OpsController::activeAnnouncements() const
{
    // Read once, so the whole list is judged at the same instant. No timer watches the time
    // windows: an announcement that starts or expires emits nothing by itself and shows up at the
    // next read.
    const async::Instant now = m_clock.now();
    QList<AppAnnouncement> active;
    for (const AppAnnouncement &announcement : m_bootstrap.announcements()) {
        if (announcement.isActiveAt(now))
            active.append(announcement);
    }
    return active;
}

QList<AppAnnouncement> OpsController::banners(QStringView placement) const
{
    QList<AppAnnouncement> shown;
    for (const AppAnnouncement &announcement : activeAnnouncements()) {
        // Dismissal is matched by revision key. Read marks play no part here, so a login or home
        // banner stays after it has been read.
        if (announcement.isPlaced(placement) && !m_dismissedKeys.contains(announcement.revisionKey()))
            shown.append(announcement);
    }
    return shown;
}

OpsState OpsController::state() const
{
    // The decision comes from m_decision, not from the bootstrap, because a manual check may have
    // replaced it since the last refresh. The announcements are already filtered to those active
    // now.
    OpsBootstrap::Fields fields {m_bootstrap.maintenance(), m_decision, activeAnnouncements(),
        m_bootstrap.features(), m_bootstrap.config()};
    OpsState::Local local {m_refreshing, m_diagnosticsOptIn, m_ignoredBuild, m_readKeys, m_dismissedKeys};
    return OpsState(OpsBootstrap(std::move(fields)), std::move(local));
}

bool OpsController::isBlockedByMaintenance() const
{
    return m_bootstrap.maintenance().blocksApp();
}

bool OpsController::isBlockedByForceUpdate() const
{
    return m_decision.blocksApp();
}

bool OpsController::hasAvailableUpdate() const
{
    return m_decision.hasUpdate();
}

bool OpsController::shouldPromptOptionalUpdate() const
{
    if (!m_loaded || isBlockedByMaintenance())
        return false;
    if (m_decision.policy() != UpdatePolicy::optional || !m_decision.target())
        return false;
    const qint64 build = m_decision.target()->buildNumber();
    // An unset optional equals no build. With build 120 ignored and 121 offered the prompt still
    // appears; it stays away only while the offered number is the ignored or prompted one.
    if (m_ignoredBuild == build || m_promptedBuild == build)
        return false;
    // A waiting modal announcement goes first; once it is read or dismissed, the notification lets
    // the prompt come up.
    return !pendingModalAnnouncement();
}

std::optional<AppAnnouncement> OpsController::pendingModalAnnouncement() const
{
    if (!m_loaded || isBlockedByMaintenance() || isBlockedByForceUpdate())
        return std::nullopt;
    // banners() has already left out inactive and dismissed announcements, so only the read marks
    // remain to be checked. The first match in list order wins.
    for (const AppAnnouncement &announcement : banners(kPlacementModal)) {
        if (!m_readKeys.contains(announcement.revisionKey()))
            return announcement;
    }
    return std::nullopt;
}

QList<AppAnnouncement> OpsController::loginBanners() const
{
    return banners(kPlacementLogin);
}

QList<AppAnnouncement> OpsController::homeBanners() const
{
    return banners(kPlacementHome);
}

int OpsController::unreadAnnouncementCount() const
{
    int unread = 0;
    for (const AppAnnouncement &announcement : activeAnnouncements()) {
        if (announcement.isPlaced(kPlacementCenter) && !m_readKeys.contains(announcement.revisionKey()))
            ++unread;
    }
    return unread;
}

FeatureToggle OpsController::feature(QStringView key) const
{
    return m_bootstrap.feature(key);
}

bool OpsController::diagnosticsAllowed() const
{
    // Both sides must agree: the local choice and the backend's configuration, each of which can
    // switch diagnostics off alone.
    return m_diagnosticsOptIn && m_bootstrap.config().diagnosticsEnabled();
}

// Actions

QFuture<void> OpsController::markAnnouncementRead(const AppAnnouncement &announcement)
{
    if (m_life->disposed)
        return async::completed();
    // The key is taken out before the coroutine suspends, so the caller's announcement need not
    // live until the restore has finished.
    return shared(runMarkRead(this, m_life, m_repository, restored(), announcement.revisionKey()));
}

QCoro::Task<> OpsController::runMarkRead(
    OpsController *self, LifePtr life, RepositoryPtr repository, Completion restore, QString key)
{
    co_await restore;
    if (gone(life))
        co_return;
    self->m_readKeys = self->m_readKeys.inserted(key);
    self->notify();
    // The whole set is handed over, not just the new key, so a successful save also covers marks
    // whose own save failed earlier. Memory keeps the mark either way.
    auto save = repository->saveRead(self->m_readKeys);
    co_await std::move(save);
}

QFuture<void> OpsController::dismissAnnouncement(const AppAnnouncement &announcement)
{
    // An announcement that may not be dismissed is turned away here, without waiting for the
    // restore, and the caller gets a finished future.
    if (m_life->disposed || !announcement.dismissible())
        return async::completed();
    return shared(runDismiss(this, m_life, m_repository, restored(), announcement.revisionKey()));
}

QCoro::Task<> OpsController::runDismiss(
    OpsController *self, LifePtr life, RepositoryPtr repository, Completion restore, QString key)
{
    co_await restore;
    if (gone(life))
        co_return;
    self->m_dismissedKeys = self->m_dismissedKeys.inserted(key);
    self->notify();
    auto save = repository->saveDismissed(self->m_dismissedKeys);
    // Nothing after this await touches `self`, so the flags need no further check; the frame's own
    // reference keeps the repository alive until the save ends.
    co_await std::move(save);
}

QFuture<void> OpsController::markAllAnnouncementsRead()
{
    if (m_life->disposed)
        return async::completed();
    return shared(runMarkAllRead(this, m_life, m_repository, restored()));
}

QCoro::Task<> OpsController::runMarkAllRead(
    OpsController *self, LifePtr life, RepositoryPtr repository, Completion restore)
{
    co_await restore;
    if (gone(life))
        co_return;
    // One list and one set at the end: adding to a set one key at a time copies it each time.
    QStringList texts = self->m_readKeys.values();
    // The center list can hold expired announcements that the active list lacks. It is empty until
    // loadAllAnnouncements() has succeeded, and then only the active ones are marked.
    const QList<AppAnnouncement> lists[] = {self->activeAnnouncements(), self->m_centerAnnouncements};
    for (const QList<AppAnnouncement> &list : lists) {
        for (const AppAnnouncement &announcement : list) {
            if (announcement.isPlaced(kPlacementCenter))
                texts.append(announcement.revisionKey());
        }
    }
    const TextSet keys = TextSet::fromList(texts);
    self->m_readKeys = keys;
    self->notify();
    auto save = repository->saveRead(keys);
    co_await std::move(save);
}

QFuture<QList<AppAnnouncement>> OpsController::loadAllAnnouncements()
{
    // No check for disposal is needed up front: the coroutine makes it after the restore and
    // answers with an empty list.
    return shared(runLoadAll(this, m_life, m_repository, restored()));
}

QCoro::Task<QList<AppAnnouncement>> OpsController::runLoadAll(
    OpsController *self, LifePtr life, RepositoryPtr repository, Completion restore)
{
    co_await restore;
    if (gone(life))
        co_return QList<AppAnnouncement>();
    const AppIdentity identity = self->m_identity;
    auto fetch = repository->announcements(identity);
    // A failure here goes to the caller through the future and leaves the list loaded earlier in
    // place.
    const QList<AppAnnouncement> all = co_await std::move(fetch);
    QList<AppAnnouncement> center;
    for (const AppAnnouncement &announcement : all) {
        if (announcement.isPlaced(kPlacementCenter))
            center.append(announcement);
    }
    // If the controller ended during the request, only the storing is skipped; the caller still
    // gets the list.
    if (!gone(life))
        self->m_centerAnnouncements = center;
    co_return center;
}

void OpsController::markOptionalUpdatePrompted()
{
    if (m_life->disposed)
        return;
    const auto &target = m_decision.target();
    // Kept in memory and not saved, unlike an ignored build. Without a target the mark is cleared.
    m_promptedBuild = target ? std::optional<qint64>(target->buildNumber()) : std::nullopt;
    notify();
}

QFuture<void> OpsController::ignoreOptionalUpdate(qint64 build)
{
    if (m_life->disposed)
        return async::completed();
    return shared(runIgnore(this, m_life, m_repository, restored(), build));
}

QCoro::Task<> OpsController::runIgnore(
    OpsController *self, LifePtr life, RepositoryPtr repository, Completion restore, qint64 build)
{
    co_await restore;
    if (gone(life))
        co_return;
    // Checked after the restore, since the decision may have changed by then: a request to ignore
    // 120 does nothing once 121 is offered. The reference is safe to hold because nothing suspends
    // while it is in use.
    const UpdateDecision &decision = self->m_decision;
    if (decision.policy() != UpdatePolicy::optional || !decision.target()
        || decision.target()->buildNumber() != build)
        co_return;
    self->m_ignoredBuild = build;
    self->notify();
    auto save = repository->saveIgnoredBuild(build);
    co_await std::move(save);
}

QFuture<UpdateCheckResult> OpsController::checkUpdateManually()
{
    if (m_life->disposed)
        return readyFuture(UpdateCheckResult::failed(QString::fromUtf16(kUpdateCheckFailedMessage)));
    return shared(runCheckUpdate(this, m_life, m_repository, restored()));
}

QCoro::Task<UpdateCheckResult> OpsController::runCheckUpdate(
    OpsController *self, LifePtr life, RepositoryPtr repository, Completion restore)
{
    co_await restore;
    if (gone(life))
        co_return UpdateCheckResult::failed(QString::fromUtf16(kUpdateCheckFailedMessage));
    // Behind any refresh under way, so the two never race to set the decision.
    auto step = self->m_chain.run<UpdateCheckResult>(
        [self, life, repository] { return checkUpdateStep(self, life, repository); });
    UpdateCheckResult result = co_await std::move(step);
    co_return result;
}

QCoro::Task<UpdateCheckResult> OpsController::checkUpdateStep(
    OpsController *self, LifePtr life, RepositoryPtr repository)
{
    // The step may have waited in the chain behind a refresh, so the check made before queueing no
    // longer counts.
    if (gone(life))
        co_return UpdateCheckResult::failed(QString::fromUtf16(kUpdateCheckFailedMessage));
    const AppIdentity identity = self->m_identity;
    std::optional<UpdateDecision> decision;
    // The general message stands unless the backend's failure brings its own text below.
    QString failure = QString::fromUtf16(kUpdateCheckFailedMessage);
    try {
        auto check = repository->checkUpdate(identity);
        decision = co_await std::move(check);
    } catch (const network::V2Failure &error) {
        failure = error.message();
    } catch (...) { }
    if (!decision)
        co_return UpdateCheckResult::failed(failure);
    // A failed check has returned above with the current decision untouched. A success replaces
    // the decision but not m_lastRefresh, so a manual check does not put off the next refresh.
    if (!gone(life)) {
        self->m_decision = *decision;
        self->notify();
    }
    co_return UpdateCheckResult::succeeded(*decision);
}

QFuture<void> OpsController::setDiagnosticsOptIn(bool optIn)
{
    if (m_life->disposed)
        return async::completed();
    return shared(runSetDiagnostics(this, m_life, m_repository, restored(), optIn));
}

QCoro::Task<> OpsController::runSetDiagnostics(
    OpsController *self, LifePtr life, RepositoryPtr repository, Completion restore, bool optIn)
{
    co_await restore;
    if (gone(life))
        co_return;
    // Changed before the save, so an opt-out holds for later error reports at once, even if the
    // store then fails.
    self->m_diagnosticsOptIn = optIn;
    self->notify();
    auto save = repository->saveDiagnosticsOptIn(optIn);
    co_await std::move(save);
}

QFuture<FeedbackSubmitResult> OpsController::submitFeedback(
    QString category, std::optional<QString> contact, QString content, bool includeDiagnostics)
{
    if (m_life->disposed)
        return readyFuture(FeedbackSubmitResult::failed(QString::fromUtf16(kFeedbackFailedMessage)));
    // Checked before the content, so a second submission is told that one is running, whatever it
    // contains.
    if (m_submitting)
        return readyFuture(FeedbackSubmitResult::failed(QString::fromUtf16(kFeedbackBusyMessage)));
    if (!isValidFeedback(category, contact, content))
        return readyFuture(FeedbackSubmitResult::failed(QString::fromUtf16(kFeedbackInvalidMessage)));
    // Set before the coroutine can suspend, so a second call in the same loop turn is already
    // refused. Invalid input returned above without setting it and can be corrected and sent
    // again.
    m_submitting = true;
    return shared(runSubmit(this, m_life, m_repository, restored(), std::move(category), std::move(contact),
        std::move(content), includeDiagnostics));
}

QCoro::Task<FeedbackSubmitResult> OpsController::runSubmit(OpsController *self, LifePtr life,
    RepositoryPtr repository, Completion restore, QString category, std::optional<QString> contact,
    QString content, bool includeDiagnostics)
{
    FeedbackSubmitResult result = FeedbackSubmitResult::failed(QString::fromUtf16(kFeedbackFailedMessage));
    try {
        co_await restore;
        // Looks at `destroyed` alone, unlike the other actions: feedback accepted before dispose()
        // is still attempted afterwards.
        if (!life->destroyed) {
            // Evaluated after the restore, so the choice stored on the device counts and not the
            // member's initial value.
            const bool diagnostics = includeDiagnostics && self->diagnosticsAllowed();
            const AppIdentity identity = self->m_identity;
            // The repository trims what it sends.
            auto submit = repository->submitFeedback(identity, category, contact, content, diagnostics);
            result = co_await std::move(submit);
        }
    } catch (const network::V2Failure &error) {
        result = FeedbackSubmitResult::failed(error.message());
    } catch (...) {
        result = FeedbackSubmitResult::failed(QString::fromUtf16(kFeedbackFailedMessage));
    }
    // Reached on success and on failure, as the handlers above catch everything. Were the flag
    // left set, later submissions would be answered as busy for the rest of the run.
    if (!life->destroyed)
        self->m_submitting = false;
    co_return result;
}

QFuture<QList<FeedbackReceiptItem>> OpsController::loadMyFeedback()
{
    // Needs nothing of the controller but the repository and the restore, so the coroutine gets no
    // `self` and has no life flags to check.
    return shared(runMyFeedback(m_repository, restored()));
}

QCoro::Task<QList<FeedbackReceiptItem>> OpsController::runMyFeedback(
    RepositoryPtr repository, Completion restore)
{
    co_await restore;
    auto history = repository->myFeedback();
    QList<FeedbackReceiptItem> items = co_await std::move(history);
    co_return items;
}

Completion OpsController::reportError(
    std::exception_ptr error, QString stackTrace, QString level, QString route)
{
    ReportedError reported {QStringLiteral("UnknownError"), QString()};
    try {
        // If from() throws, the assignment does not take place and the "UnknownError" set above
        // remains.
        reported = ReportedError::from(error);
    } catch (...) {
        // An error whose text cannot be read is still reported by its kind.
    }
    return reportError(std::move(reported), std::move(stackTrace), std::move(level), std::move(route));
}

Completion OpsController::reportError(ReportedError error, QString stackTrace, QString level, QString route)
{
    if (m_life->disposed)
        return async::completed();
    return shared(runReport(this, m_life, m_repository, restored(), std::move(error), std::move(stackTrace),
        std::move(level), std::move(route)));
}

QCoro::Task<> OpsController::runReport(OpsController *self, LifePtr life, RepositoryPtr repository,
    Completion restore, ReportedError error, QString stackTrace, QString level, QString route)
{
    try {
        // Inside the try block, so a failure while waiting is swallowed like one while sending. A
        // report that arrives too early or is not allowed is dropped, not kept for later.
        co_await restore;
        // Nothing goes out before the first refresh has told whether the backend wants reports.
        if (gone(life) || !self->m_loaded || !self->diagnosticsAllowed())
            co_return;
        const AppIdentity identity = self->m_identity;
        auto report = repository->reportError(identity, error, stackTrace, level, route);
        co_await std::move(report);
    } catch (...) {
        // A report must never become an error of its own.
    }
}

} // namespace qihe::ops
