// The service-operations controller over a repository that answers later: the once-only start,
// the single refresh and its cool-down, what the root may show (blocks, modal announcements, the
// optional-update prompt), the marks kept per announcement revision, banners, feature switches,
// feedback, error reports, the install resumed on return to the foreground, and dispose.

#include "core/async/later_turn.h"
#include "core/async/virtual_timer_source.h"
#include "core/network/v2_failure.h"
#include "features/ops/application/ops_controller.h"
#include "features/ops/domain/feature_keys.h"
#include "support/event_loop.h"
#include "support/fake_ops_repository.h"
#include "support/json_compare.h"
#include "support/test_main.h"
#include "support/wait_for_future.h"

#include <QSignalSpy>
#include <QTest>

#include <QCoroFuture>

#include <chrono>
#include <memory>
#include <stdexcept>

using namespace qihe;
using namespace qihe::ops;
using namespace qihe::testing;
using namespace std::chrono_literals;

namespace {

// The one fixed instant the tests measure from. Announcement windows are written as offsets from
// it, and the harness clock starts at it, so results do not depend on the real time of day. The
// cast brings the value to microseconds before it is stored as an Instant.
const async::Instant kStart = std::chrono::time_point_cast<std::chrono::microseconds>(
    std::chrono::sys_days(std::chrono::year(2025) / 3 / 23) + 2h);

// Two calls with the same arguments give the same field values, which lets tests build an expected
// release afresh and compare it with the one the controller holds. Only the build, the id and the
// hash can vary.
ReleaseArtifact artifact(
    qint64 build, const QString &id = QStringLiteral("ios-12"), const QString &sha256 = QStringLiteral("aa"))
{
    ReleaseArtifact::Fields fields;
    fields.id = id;
    fields.platform = QStringLiteral("ios");
    fields.channel = QStringLiteral("stable");
    fields.version = QStringLiteral("1.1.0");
    fields.downloadUrl = QStringLiteral("https://dl.example.com/app.ipa");
    fields.buildNumber = build;
    fields.sha256 = sha256;
    return ReleaseArtifact(std::move(fields));
}

// A target is set only when the policy is not none, so callers that dereference target() need
// another policy. The id follows the build: build 13 gives "ios-13", which makes two offers differ
// in both id and number. With none, the build argument has no effect.
UpdateDecision decisionOf(UpdatePolicy policy, qint64 build = 12)
{
    UpdateDecision::Fields fields;
    fields.policy = policy;
    if (policy != UpdatePolicy::none)
        fields.target = artifact(build, QStringLiteral("ios-%1").arg(build));
    return UpdateDecision(std::move(fields));
}

// The id doubles as the title. The id and revision are what the read and dismissed marks are made
// from: id "n1" with revision 2 is marked under the key "n1:2". A missing start or end leaves that
// side of the window open.
AppAnnouncement announcement(const QString &id, const QStringList &placements, qint64 revision = 1,
    bool dismissible = false, std::optional<async::Instant> startsAt = std::nullopt,
    std::optional<async::Instant> endsAt = std::nullopt)
{
    AppAnnouncement::Fields fields;
    fields.id = id;
    fields.title = id;
    fields.revision = revision;
    fields.placements = TextSet::fromList(placements);
    fields.dismissible = dismissible;
    fields.startsAt = startsAt;
    fields.endsAt = endsAt;
    return AppAnnouncement(std::move(fields));
}

OpsConfig configOf(int cooldownSeconds, bool diagnosticsEnabled = true)
{
    OpsConfig::Fields fields;
    fields.refreshCooldownSeconds = cooldownSeconds;
    fields.diagnosticsEnabled = diagnosticsEnabled;
    return OpsConfig(std::move(fields));
}

// Editable source for a backend answer. A test changes one field and calls bootstrapOf again to
// get the next answer, while a bootstrap already built keeps its own copies and does not follow
// the change.
struct Served
{
    QList<AppAnnouncement> announcements;
    UpdateDecision update;
    bool maintenance = false;
    OpsConfig config;
    QMap<QString, FeatureToggle> features;
};

OpsBootstrap bootstrapOf(const Served &served)
{
    OpsBootstrap::Fields fields;
    MaintenanceState::Fields maintenance;
    maintenance.enabled = served.maintenance;
    fields.maintenance = MaintenanceState(maintenance);
    fields.update = served.update;
    fields.announcements = served.announcements;
    fields.features = served.features;
    fields.config = served.config;
    return OpsBootstrap(std::move(fields));
}

// Keeps the order of the list, so comparisons made with it check the order as well as the members.
QStringList idsOf(const QList<AppAnnouncement> &announcements)
{
    QStringList ids;
    for (const AppAnnouncement &item : announcements)
        ids.append(item.id());
    return ids;
}

// Reads the "keys" array of a recorded save call in its recorded order. at() and get() throw when
// the array is absent or an entry is not text, so a save of another shape fails the test instead
// of looking empty.
QStringList keysOf(const Json &args)
{
    QStringList keys;
    for (const Json &key : args.at("keys"))
        keys.append(QString::fromStdString(key.get<std::string>()));
    return keys;
}

// Gives its answer in a later turn, so the controller cannot count on having the identity when the
// provider call returns. The identity is taken by value because the coroutine frame must still own
// it after the suspension.
QCoro::Task<AppIdentity> identityTask(AppIdentity identity, bool fails)
{
    co_await async::laterTurn();
    if (fails)
        throw std::runtime_error("no host app");
    co_return identity;
}

// Awaiting a failed future rethrows its stored exception, and the handler turns any type of it
// into true. The future is a by-value parameter so that the coroutine frame keeps it alive while
// suspended.
QCoro::Task<bool> failureOfTask(QFuture<void> future)
{
    bool failed = false;
    try {
        co_await future;
    } catch (...) {
        failed = true;
    }
    co_return failed;
}

// Runs the loop until `future` settles; true when it failed.
bool fails(QFuture<void> future)
{
    return QCoro::waitFor(failureOfTask(std::move(future)));
}

// The wait comes first because result() alone would block the thread while the future is
// unfinished, and the work being awaited needs turns of that thread's event loop. A failed future
// makes result() throw, so a test that expects a value fails there.
template <typename T> T valueOf(QFuture<T> future)
{
    waitForFuture(QFuture<void>(future));
    return future.result();
}

// Reports the states it is told, then returns: with permissionRequired the install waits for the
// student's permission.
class ScriptedInstaller final : public UpdateInstaller
{
public:
    // Never suspends: the release is recorded and one state reported before the call returns. With
    // permissionRequired as the last state reported, the install is finished as a task but still
    // waiting from the controller's point of view, which is the situation a return to the
    // foreground has to handle.
    QCoro::Task<> install(ReleaseArtifact artifact, StateCallback onState) override
    {
        installs.append(artifact.id());
        onState(UpdateInstallState(
            askPermission ? UpdateInstallPhase::permissionRequired : UpdateInstallPhase::installing));
        co_return;
    }
    // Only counts the call and reports no state, so the phase after a cancel is left to the
    // install controller.
    void cancel() override { ++cancels; }
    QCoro::Task<> openInstallPermissionSettings() override { co_return; }

    // Read on each install, not once at creation. A test can therefore let the first install ask
    // for permission, set this to false as if it had been granted, and have the retry go on to
    // installing.
    bool askPermission = true;
    // One entry per install call, in call order, so a retry of the same release appears as a
    // second entry with the same id.
    QStringList installs;
    int cancels = 0;
};

// The controller over the fake repository, on a manual clock with virtual timers.
struct Harness
{
    // Declared before the timers, which are built from it, and before the controller, which is
    // given it as well. Members are destroyed in reverse order, so the clock outlives both.
    async::ManualClock clock {kStart};
    async::VirtualTimerSource timers {clock};
    std::shared_ptr<FakeOpsRepository> repository = std::make_shared<FakeOpsRepository>();
    std::shared_ptr<ScriptedInstaller> installer = std::make_shared<ScriptedInstaller>();
    // The identity provider reads this and identityFails when it is called, so a test may change
    // either one after building the harness, as long as it does so before start().
    AppIdentity hostIdentity {QStringLiteral("1.1.0"), 11, QStringLiteral("17.4")};
    bool identityFails = false;
    int disposeHooks = 0;
    // Kept as the last member so that it is destroyed first, while the clock, the repository and
    // the counter its dispose hook increments still exist.
    std::unique_ptr<OpsController> ops;

    Harness()
    {
        // Both lambdas capture this, so a harness has to stay at the address where it was made.
        // The identity lambda is not itself a coroutine: it copies the members into identityTask,
        // which then holds nothing of the harness while suspended.
        ops = std::make_unique<OpsController>(
            repository, std::make_unique<UpdateInstallController>(installer), clock,
            [this] { return identityTask(hostIdentity, identityFails); }, [this] { ++disposeHooks; });
    }

    // Starts and waits for the first refresh.
    void startWith(const OpsBootstrap &fetched, OpsState::Local local = {})
    {
        // Restore returns an empty bootstrap with the given marks and settings, so what a test
        // sees afterwards as announcements, update or config came from the refresh, and what it
        // sees as local state came from the store. Both handlers stay in place, and later
        // refreshes get the same answer until a test replaces onBootstrap.
        repository->onRestore = [local](const AppIdentity &) { return OpsState(OpsBootstrap(), local); };
        repository->onBootstrap = [fetched](const AppIdentity &) { return fetched; };
        waitForFuture(ops->start());
    }
};

} // namespace

// Qt Test runs each private slot as a test and calls a slot named like it with "_data" first to
// fill its rows, running the test once per row. Tests build their own Harness, so marks, counts
// and clock changes do not carry over from one row to the next.
class TestOpsController : public QObject
{
    Q_OBJECT

private slots:
    // Four calls made before any work has begun have to end up sharing one restore and one
    // refresh. The forced bootstrap() and the resume join as well, although either can start a
    // refresh of its own once the controller is loaded.
    void startRestoresThenRefreshesOnceForEveryCaller()
    {
        Harness h;
        QSignalSpy changed(h.ops.get(), &OpsController::changed);
        // The refresh is held, so that its state is seen however many turns one pass of the loop
        // runs.
        h.repository->hold("bootstrap");
        const Completion first = h.ops->start();
        // The work waits for a later turn.
        QCOMPARE(changed.count(), 0);
        QVERIFY(h.repository->calls.isEmpty());
        const Completion second = h.ops->start();
        const Completion joined = h.ops->bootstrap(true);
        const Completion resumed = h.ops->onForegroundResumed();

        // By now the restore has ended and the held refresh has been asked for. The futures must
        // still be open here: the start counts as done only when the first refresh has ended, not
        // when the stored state is in place.
        QTRY_COMPARE(h.repository->count("bootstrap"), 1);
        QVERIFY(h.ops->isRefreshing());
        QVERIFY(!h.ops->isLoaded());
        QVERIFY(!first.isFinished());
        h.repository->release("bootstrap");
        waitForFuture(first);
        waitForFuture(second);
        waitForFuture(joined);
        waitForFuture(resumed);
        QCOMPARE(h.repository->calls, (QStringList {"restore", "bootstrap"}));
        // The refresh asks with the identity the host app gave during the restore.
        QCOMPARE_JSON(h.repository->lastArguments("bootstrap").at("identity"),
            FakeOpsRepository::identityJson(h.hostIdentity));
        QCOMPARE(h.ops->identity(), h.hostIdentity);
        QVERIFY(h.ops->isLoaded());
        QVERIFY(!h.ops->isRefreshing());
        // A lower bound, because further notifications between these steps would do no harm.
        QVERIFY(changed.count() >= 3); // refreshing, restored, refreshed
        // A start after the first one has ended returns a finished future. The loop is drained
        // before the calls are compared again, so that a second restore or refresh wrongly set off
        // by this call would have had time to show up.
        QVERIFY(h.ops->start().isFinished());
        drainEvents();
        QCOMPARE(h.repository->calls, (QStringList {"restore", "bootstrap"}));
    }

    // Follows a stored state through a refresh that is held and then fails. While it is held the
    // stored values are readable but nothing is offered; once it has failed the same values drive
    // the modal announcement and the update prompt.
    void storedStateShowsUntilTheFirstRefreshAndAFailedRefreshKeepsIt()
    {
        Harness h;
        const AppAnnouncement modal = announcement("m1", {"modal"});
        OpsBootstrap::Fields stored;
        stored.update = decisionOf(UpdatePolicy::optional);
        stored.announcements = {modal};
        stored.config = configOf(300);
        OpsState::Local local;
        // The stored update offers build 12, so ignoring build 10 does not suppress the prompt.
        // Likewise "old:1" matches no stored announcement, which leaves "m1" unread.
        local.ignoredBuild = 10;
        local.readRevisionKeys = TextSet::fromList({"old:1"});
        local.diagnosticsOptIn = true;
        const OpsState restored(OpsBootstrap(stored), local);
        h.repository->onRestore = [restored](const AppIdentity &) { return restored; };
        h.repository->onBootstrap
            = [](const AppIdentity &) -> OpsBootstrap { throw network::V2Failure::network(); };
        h.repository->hold("bootstrap");

        const Completion started = h.ops->start();
        QTRY_COMPARE(h.repository->count("bootstrap"), 1);
        drainEvents();
        // Restored and shown, but nothing is offered before the first refresh has ended.
        QCOMPARE(h.ops->decision(), stored.update);
        QCOMPARE(h.ops->ignoredBuild(), std::optional<qint64>(10));
        QVERIFY(h.ops->isRefreshing());
        QVERIFY(!h.ops->hasPendingModalAnnouncement());
        QVERIFY(!h.ops->shouldPromptOptionalUpdate());
        // The student opted in and the stored config allows diagnostics, so neither is the reason
        // nothing is sent. What holds the report back is that the first refresh has not ended; the
        // call still completes instead of waiting for it.
        waitForFuture(
            h.ops->reportError(std::make_exception_ptr(std::runtime_error("x")), "", "error", "ui"));
        QCOMPARE(h.repository->count("reportError"), 0);

        h.repository->release("bootstrap");
        waitForFuture(started);
        // Loaded means that the first attempt has ended, not that it succeeded. Otherwise a
        // student without a connection would never get past the loading state.
        QVERIFY(h.ops->isLoaded());
        QVERIFY(!h.ops->isRefreshing());
        OpsState::Local expectedLocal = local;
        QCOMPARE(h.ops->state(), OpsState(OpsBootstrap(stored), expectedLocal));
        // Now the stored modal announcement comes first, the optional update after it.
        QCOMPARE(h.ops->pendingModalAnnouncement(), std::optional<AppAnnouncement>(modal));
        QVERIFY(!h.ops->shouldPromptOptionalUpdate());
        // The prompt was held back only by the unread modal announcement. Marking that one read
        // makes shouldPromptOptionalUpdate() true with no further refresh.
        QVERIFY(!fails(h.ops->markAnnouncementRead(modal)));
        QVERIFY(h.ops->shouldPromptOptionalUpdate());
    }

    // Identity, restore and refresh all fail, yet start() completes. The controller goes on with
    // the built-in identity and the default bootstrap, and the refresh is still attempted after
    // the failed restore.
    void failedRestoreKeepsTheBuiltInStateWithoutDiagnostics()
    {
        Harness h;
        h.identityFails = true;
        h.repository->onRestore
            = [](const AppIdentity &) -> OpsState { throw std::runtime_error("keychain"); };
        h.repository->onBootstrap
            = [](const AppIdentity &) -> OpsBootstrap { throw std::runtime_error("offline"); };
        waitForFuture(h.ops->start());

        OpsState::Local local;
        // Set explicitly because the expected value differs in meaning from a default: when the
        // stored choice cannot be read, the student's consent is unknown and diagnostics have to
        // stay off.
        local.diagnosticsOptIn = false;
        QCOMPARE(h.ops->state(), OpsState(OpsBootstrap(), local));
        QCOMPARE(h.ops->identity(), AppIdentity::builtIn());
        QCOMPARE_JSON(h.repository->lastArguments("bootstrap").at("identity"),
            FakeOpsRepository::identityJson(AppIdentity::builtIn()));
        // The controller is loaded at this point, unlike in the stored-state test, so here it is
        // the missing opt-in that stops the report.
        waitForFuture(
            h.ops->reportError(std::make_exception_ptr(std::runtime_error("x")), "", "error", "ui"));
        QCOMPARE(h.repository->count("reportError"), 0);
    }

    // Each row describes a first refresh, the time that passes after it, and whether the next call
    // refreshes again. The default path is a resume; only the forced row goes through
    // bootstrap(true).
    void resumeRefreshesAfterTheCooldown_data()
    {
        QTest::addColumn<int>("cooldown");
        QTest::addColumn<bool>("firstFails");
        QTest::addColumn<QString>("blockedBy");
        QTest::addColumn<int>("elapsedSeconds");
        QTest::addColumn<bool>("force");
        QTest::addColumn<bool>("refreshes");

        // The limit is inclusive: with a cool-down of 300 seconds, 299 elapsed seconds skip the
        // refresh and 300 allow it. The row with a cool-down of 0 then refreshes with no time
        // passed at all.
        QTest::addRow("younger than the cool-down") << 300 << false << "" << 299 << false << false;
        QTest::addRow("cool-down reached") << 300 << false << "" << 300 << false << true;
        QTest::addRow("no cool-down") << 0 << false << "" << 0 << false << true;
        QTest::addRow("forced retry") << 300 << false << "" << 1 << true << true;
        // A student held by maintenance or a forced update has nothing to do but come back and
        // look again, so both bypass the cool-down after 1 second. An optional update leaves the
        // app usable and does not.
        QTest::addRow("maintenance blocks") << 300 << false << "maintenance" << 1 << false << true;
        QTest::addRow("forced update blocks") << 300 << false << "force" << 1 << false << true;
        QTest::addRow("optional update does not block") << 300 << false << "optional" << 1 << false << false;
        QTest::addRow("last refresh failed") << 300 << true << "" << 1 << false << true;
        // An elapsed time of -60 is below 300, so a plain "younger than" comparison would skip the
        // refresh, and go on doing so until the clock had caught up by 360 seconds. A negative age
        // therefore has to count as expired.
        QTest::addRow("clock set back") << 300 << false << "" << -60 << false << true;
    }

    void resumeRefreshesAfterTheCooldown()
    {
        QFETCH(int, cooldown);
        QFETCH(bool, firstFails);
        QFETCH(QString, blockedBy);
        QFETCH(int, elapsedSeconds);
        QFETCH(bool, force);
        QFETCH(bool, refreshes);

        Harness h;
        Served served;
        served.config = configOf(cooldown);
        served.maintenance = blockedBy == "maintenance";
        if (blockedBy == "force")
            served.update = decisionOf(UpdatePolicy::force);
        if (blockedBy == "optional")
            served.update = decisionOf(UpdatePolicy::optional);
        const OpsBootstrap fetched = bootstrapOf(served);
        // The counter lives in the stored lambda, hence mutable. With firstFails the first call
        // throws and the second returns the answer; without it the condition stops at firstFails
        // and no call throws.
        h.repository->onBootstrap = [fetched, firstFails, calls = 0](const AppIdentity &) mutable {
            if (firstFails && calls++ == 0)
                throw std::runtime_error("offline");
            return fetched;
        };
        waitForFuture(h.ops->start());
        QCOMPARE(h.repository->count("bootstrap"), 1);

        h.clock.advance(std::chrono::seconds(elapsedSeconds));
        waitForFuture(force ? h.ops->bootstrap(true) : h.ops->onForegroundResumed());
        // Counts both refreshes: 1 means the resume settled without asking the repository, 2 means
        // it asked again.
        QCOMPARE(h.repository->count("bootstrap"), refreshes ? 2 : 1);
    }

    // A refresh whose repository fails before it ever waits settles inside the call that started
    // it; the retry buttons and every resume must still refresh afterwards.
    void aRefreshThatFailsAtOnceIsForgotten()
    {
        Harness h;
        h.repository->atOnce = QStringList {"bootstrap"};
        h.repository->onBootstrap
            = [](const AppIdentity &) -> OpsBootstrap { throw network::V2Failure::network(); };
        waitForFuture(h.ops->start());
        QCOMPARE(h.repository->count("bootstrap"), 1);
        QVERIFY(h.ops->isLoaded());
        QVERIFY(!h.ops->isRefreshing());

        // If the settled refresh were still remembered as running, this call would join it and the
        // count would stay at 1. The resume below must get through too, since a failed refresh
        // starts no cool-down.
        waitForFuture(h.ops->bootstrap(true)); // "重新检查状态"
        QCOMPARE(h.repository->count("bootstrap"), 2);
        waitForFuture(h.ops->onForegroundResumed());
        QCOMPARE(h.repository->count("bootstrap"), 3);

        Served served;
        served.update = decisionOf(UpdatePolicy::force);
        const OpsBootstrap fetched = bootstrapOf(served);
        // After three failures in a row a successful answer must still be applied, which shows
        // that the earlier ones left nothing behind that blocks the state from changing.
        h.repository->onBootstrap = [fetched](const AppIdentity &) { return fetched; };
        waitForFuture(h.ops->bootstrap(true)); // "重新检查更新状态"
        QCOMPARE(h.repository->count("bootstrap"), 4);
        QVERIFY(h.ops->isBlockedByForceUpdate());
    }

    // Gives every repository call a duration of 5 virtual seconds, so that a refresh is still
    // running while a manual check, a forced retry and a second resume arrive.
    void oneRefreshAtATimeAheadOfManualChecks()
    {
        Harness h;
        h.repository->timers = &h.timers;
        h.repository->delay = 5s;
        h.repository->onCheckUpdate = [](const AppIdentity &) { return decisionOf(UpdatePolicy::force, 14); };
        Served served;
        // Without a cool-down the resume further down refreshes at once, although the clock has
        // not moved since the first refresh ended.
        served.config = configOf(0);
        served.update = decisionOf(UpdatePolicy::optional, 12);
        const OpsBootstrap fetched = bootstrapOf(served);
        h.repository->onBootstrap = [fetched](const AppIdentity &) { return fetched; };
        const Completion started = h.ops->start();
        // Events are drained before each advance because a call has to be issued before its timer
        // exists. Advancing earlier would move the clock past the 5 seconds without finishing
        // anything. The restore ends at 5 s and the first refresh at 10 s.
        drainEvents();
        h.timers.advance(5s); // restore
        drainEvents();
        h.timers.advance(5s); // first refresh
        waitForFuture(started);

        const Completion resumed = h.ops->onForegroundResumed();
        QTRY_COMPARE(h.repository->count("bootstrap"), 2);
        const QFuture<UpdateCheckResult> check = h.ops->checkUpdateManually();
        const Completion retried = h.ops->bootstrap(true);
        const Completion again = h.ops->onForegroundResumed();
        drainEvents();
        // The check waits for the refresh; the others share it.
        QCOMPARE(h.repository->calls, (QStringList {"restore", "bootstrap", "bootstrap"}));
        QVERIFY(h.ops->isRefreshing());

        h.timers.advance(5s);
        waitForFuture(retried);
        waitForFuture(resumed);
        waitForFuture(again);
        // The check reaches the repository only once the refresh has ended at 15 s, and then takes
        // until 20 s. The bootstrap count of 2 confirms that the retry and the second resume added
        // no refresh of their own.
        QTRY_COMPARE(h.repository->count("checkUpdate"), 1);
        QCOMPARE(h.repository->count("bootstrap"), 2);
        h.timers.advance(5s);
        const UpdateCheckResult result = valueOf(check);
        // The order decides which answer stays. The refresh brings optional build 12 and the check
        // forced build 14; had the check run first, the refresh would have replaced the forced
        // update with the older offer.
        QCOMPARE(result.decision(), std::optional<UpdateDecision>(decisionOf(UpdatePolicy::force, 14)));
        QVERIFY(h.ops->isBlockedByForceUpdate());
    }

    // The offered build is 12 in every row that has an update. An ignoredBuild of 0 stands for
    // none, and an empty pendingModal means that no modal announcement is expected.
    void modalAnnouncementAndOptionalPrompt_data()
    {
        QTest::addColumn<bool>("maintenance");
        QTest::addColumn<QString>("policy");
        QTest::addColumn<bool>("modal");
        QTest::addColumn<QString>("modalMark");
        QTest::addColumn<int>("ignoredBuild");
        QTest::addColumn<bool>("prompted");
        QTest::addColumn<QString>("pendingModal");
        QTest::addColumn<bool>("prompt");

        QTest::addRow("optional update") << false << "optional" << false << "" << 0 << false << "" << true;
        QTest::addRow("modal before the update")
            << false << "optional" << true << "" << 0 << false << "m1" << false;
        QTest::addRow("modal read") << false << "optional" << true << "read" << 0 << false << "" << true;
        QTest::addRow("modal dismissed")
            << false << "optional" << true << "dismissed" << 0 << false << "" << true;
        // Maintenance and a forced update take the whole screen, so they hold back the unread
        // modal announcement as well as the prompt.
        QTest::addRow("maintenance") << true << "optional" << true << "" << 0 << false << "" << false;
        QTest::addRow("forced update") << false << "force" << true << "" << 0 << false << "" << false;
        QTest::addRow("modal without update") << false << "none" << true << "" << 0 << false << "m1" << false;
        // Ignoring applies to an exact build: 12 silences the offer of 12, while the next row's 11
        // does not.
        QTest::addRow("ignored build") << false << "optional" << false << "" << 12 << false << "" << false;
        QTest::addRow("other build ignored")
            << false << "optional" << false << "" << 11 << false << "" << true;
        QTest::addRow("already prompted") << false << "optional" << false << "" << 0 << true << "" << false;
    }

    void modalAnnouncementAndOptionalPrompt()
    {
        QFETCH(bool, maintenance);
        QFETCH(QString, policy);
        QFETCH(bool, modal);
        QFETCH(QString, modalMark);
        QFETCH(int, ignoredBuild);
        QFETCH(bool, prompted);
        QFETCH(QString, pendingModal);
        QFETCH(bool, prompt);

        Harness h;
        Served served;
        served.maintenance = maintenance;
        // updatePolicyOf returns an optional that is dereferenced unchecked, so the policy text in
        // a row has to be one it knows.
        served.update = decisionOf(*updatePolicyOf(policy), 12);
        // The home announcement comes first on purpose: the pending one must be picked by its
        // modal placement, not by its position in the list. "m1" has the default revision 1, which
        // is why the marks below use "m1:1".
        if (modal)
            served.announcements = {announcement("home", {"home"}), announcement("m1", {"modal", "center"})};
        OpsState::Local local;
        if (ignoredBuild)
            local.ignoredBuild = ignoredBuild;
        if (modalMark == "read")
            local.readRevisionKeys = TextSet::fromList({"m1:1"});
        if (modalMark == "dismissed")
            local.dismissedRevisionKeys = TextSet::fromList({"m1:1"});
        h.startWith(bootstrapOf(served), local);
        // Comes after startWith because the prompted mark belongs to the build currently offered,
        // and before the refresh there is none.
        if (prompted)
            h.ops->markOptionalUpdatePrompted();

        const std::optional<AppAnnouncement> pending = h.ops->pendingModalAnnouncement();
        QCOMPARE(pending ? pending->id() : QString(), pendingModal);
        QCOMPARE(h.ops->hasPendingModalAnnouncement(), !pendingModal.isEmpty());
        QCOMPARE(h.ops->shouldPromptOptionalUpdate(), prompt);
    }

    // The prompted mark and the ignored build both belong to one target build. Build 12 is
    // prompted once; a check then offers 13, which prompts again until 13 is ignored.
    void optionalPromptOncePerTargetBuild()
    {
        Harness h;
        Served served;
        served.update = decisionOf(UpdatePolicy::optional, 12);
        h.startWith(bootstrapOf(served));
        QVERIFY(h.ops->shouldPromptOptionalUpdate());
        h.ops->markOptionalUpdatePrompted();
        QVERIFY(!h.ops->shouldPromptOptionalUpdate());

        // Not the build offered: nothing changes and nothing is stored.
        QVERIFY(!fails(h.ops->ignoreOptionalUpdate(11)));
        QCOMPARE(h.repository->count("saveIgnoredBuild"), 0);
        QCOMPARE(h.ops->ignoredBuild(), std::nullopt);

        h.repository->onCheckUpdate
            = [](const AppIdentity &) { return decisionOf(UpdatePolicy::optional, 13); };
        QVERIFY(valueOf(h.ops->checkUpdateManually()).success());
        QVERIFY(h.ops->shouldPromptOptionalUpdate());

        // Unlike the call with 11 above, this names the build on offer, so it is stored and also
        // takes effect in memory at once.
        QVERIFY(!fails(h.ops->ignoreOptionalUpdate(13)));
        QCOMPARE_JSON(h.repository->lastArguments("saveIgnoredBuild"), (Json {{"build", 13}}));
        QCOMPARE(h.ops->ignoredBuild(), std::optional<qint64>(13));
        QVERIFY(!h.ops->shouldPromptOptionalUpdate());
    }

    // Follows the read and dismissed marks through a new revision, marking all as read, and a
    // failing store. Each step builds on the marks left by the one before, so their order matters.
    void marksAreKeptPerRevision()
    {
        Harness h;
        const AppAnnouncement modal = announcement("m1", {"modal", "center"});
        const AppAnnouncement notice = announcement("n1", {"home", "center"}, 2, true);
        // Ended one hour before the clock's start. Three announcements are served but the unread
        // count is 2, because an expired one does not count.
        const AppAnnouncement expired = announcement("old", {"center"}, 1, true, std::nullopt, kStart - 1h);
        Served served;
        served.announcements = {modal, notice, expired};
        h.startWith(bootstrapOf(served));
        QCOMPARE(h.ops->unreadAnnouncementCount(), 2);
        QCOMPARE(h.ops->pendingModalAnnouncement(), std::optional<AppAnnouncement>(modal));

        // Created after the start so that it sees only the notification of the mark, which has to
        // be exactly one.
        QSignalSpy changed(h.ops.get(), &OpsController::changed);
        QVERIFY(!fails(h.ops->markAnnouncementRead(modal)));
        QCOMPARE(changed.count(), 1);
        QCOMPARE(keysOf(h.repository->lastArguments("saveRead")), QStringList {"m1:1"});
        QVERIFY(!h.ops->hasPendingModalAnnouncement());
        QCOMPARE(h.ops->unreadAnnouncementCount(), 1);

        // Only a dismissible announcement is dismissed, and a refused one does not even wait.
        const QFuture<void> refused = h.ops->dismissAnnouncement(modal);
        QVERIFY(refused.isFinished());
        QCOMPARE(h.repository->count("saveDismissed"), 0);
        QVERIFY(!fails(h.ops->dismissAnnouncement(notice)));
        QCOMPARE(keysOf(h.repository->lastArguments("saveDismissed")), QStringList {"n1:2"});
        // Dismissing takes the notice off the home banners without touching its read mark, so the
        // two sets of keys are separate and the unread count stays at 1.
        QVERIFY(h.ops->homeBanners().isEmpty());
        QCOMPARE(h.ops->unreadAnnouncementCount(), 1); // dismissed is not read

        // A new revision of the modal announcement is unread and pending again.
        served.announcements = {announcement("m1", {"modal", "center"}, 2), notice};
        const OpsBootstrap revised = bootstrapOf(served);
        h.repository->onBootstrap = [revised](const AppIdentity &) { return revised; };
        // Forced because the clock has not moved since the first refresh, and an ordinary resume
        // could still fall within the cool-down.
        waitForFuture(h.ops->bootstrap(true));
        QCOMPARE(h.ops->pendingModalAnnouncement()->revisionKey(), QStringLiteral("m1:2"));
        // The stored "m1:1" does not cover "m1:2", so the modal announcement counts as unread
        // again beside "n1:2".
        QCOMPARE(h.ops->unreadAnnouncementCount(), 2);

        // Marking all covers the active ones and the center list with its expired entries.
        h.repository->onAnnouncements = [expired, notice](const AppIdentity &) {
            return QList<AppAnnouncement> {announcement("l1", {"login"}), notice, expired};
        };
        // The list keeps only what is placed in the center: "l1" is dropped for its login
        // placement, while "old" stays although it has expired. Expiry hides an announcement from
        // banners and counts, not from this history.
        QCOMPARE(idsOf(valueOf(h.ops->loadAllAnnouncements())), (QStringList {"n1", "old"}));
        QVERIFY(!fails(h.ops->markAllAnnouncementsRead()));
        // "m1:1" was already marked, "m1:2" comes from the active announcements alone and "old:1"
        // from the loaded list alone, so both sources are needed. The save carries the whole set,
        // not just the new keys, and "l1" is not in it.
        QCOMPARE(
            keysOf(h.repository->lastArguments("saveRead")), (QStringList {"m1:1", "m1:2", "n1:2", "old:1"}));
        QCOMPARE(h.ops->unreadAnnouncementCount(), 0);

        // A store failure reaches the caller; the mark stays in memory.
        h.repository->onSave = [](const QString &, const Json &) { throw std::runtime_error("keychain"); };
        // The announcement was never served; marking works from the object passed in, without
        // looking it up. Memory is updated even though the save fails, so the announcement does
        // not reappear during this run.
        QVERIFY(fails(h.ops->markAnnouncementRead(announcement("x", {"center"}))));
        QVERIFY(h.ops->readRevisionKeys().contains(u"x:1"));
    }

    void loginBanners_data()
    {
        QTest::addColumn<int>("startsIn"); // seconds from now; 99999 for none
        QTest::addColumn<int>("endsIn");
        QTest::addColumn<QString>("placement");
        QTest::addColumn<bool>("dismissed");
        QTest::addColumn<bool>("shown");

        // Must equal the number that the test's at() turns into a missing bound.
        constexpr int none = 99999;
        QTest::addRow("no window") << none << none << "login" << false << true;
        // The window includes its start and excludes its end: an offset of 0 shows the banner as a
        // start and hides it as an end. With offsets -60 and 1 the current moment lies inside, one
        // second before the end.
        QTest::addRow("starts now") << 0 << none << "login" << false << true;
        QTest::addRow("starts later") << 1 << none << "login" << false << false;
        QTest::addRow("ends now") << none << 0 << "login" << false << false;
        QTest::addRow("ends later") << -60 << 1 << "login" << false << true;
        QTest::addRow("home only") << none << none << "home" << false << false;
        QTest::addRow("dismissed") << none << none << "login" << true << false;
    }

    void loginBanners()
    {
        QFETCH(int, startsIn);
        QFETCH(int, endsIn);
        QFETCH(QString, placement);
        QFETCH(bool, dismissed);
        QFETCH(bool, shown);

        const auto at = [](int seconds) {
            return seconds == 99999 ? std::nullopt
                                    : std::optional<async::Instant>(kStart + std::chrono::seconds(seconds));
        };
        Harness h;
        Served served;
        // "first" and "last" are shown in every row, so a row can only add or remove "case"
        // between them. This checks that the served order is kept and that filtering one banner
        // does not affect its neighbours. "last" also shows that login may be one placement among
        // several.
        served.announcements = {announcement("first", {"login"}),
            announcement("case", {placement}, 1, true, at(startsIn), at(endsIn)),
            announcement("last", {"center", "login"})};
        OpsState::Local local;
        if (dismissed)
            local.dismissedRevisionKeys = TextSet::fromList({"case:1"});
        h.startWith(bootstrapOf(served), local);
        QCOMPARE(idsOf(h.ops->loginBanners()),
            (shown ? QStringList {"first", "case", "last"} : QStringList {"first", "last"}));
    }

    // A key without an entry is treated as enabled, with no notice and info severity, both before
    // the first refresh and for a key the backend did not send. A missing answer therefore does
    // not lock a feature; only an explicit entry switches it off.
    void featureFallsBackToEnabled()
    {
        Harness h;
        // Before anything arrived.
        QCOMPARE(h.ops->feature(kFeatureAuthWechat), FeatureToggle());
        Served served;
        served.features.insert(QString(kFeatureAuthPassword.toString()),
            FeatureToggle(false, QStringLiteral("维护中"), AnnouncementSeverity::warning));
        h.startWith(bootstrapOf(served));
        QVERIFY(!h.ops->isFeatureEnabled(kFeatureAuthPassword.toString()));
        QCOMPARE(h.ops->feature(kFeatureAuthPassword).notice(), QStringLiteral("维护中"));
        const FeatureToggle unknown = h.ops->feature(u"campus.unknown");
        QVERIFY(unknown.enabled());
        QCOMPARE(unknown.notice(), QString());
        QCOMPARE(unknown.severity(), AnnouncementSeverity::info);
    }

    // Sending needs both the student's opt-in and the backend's switch; either one being off is
    // enough to stop it. In the last row "sent" is true because the attempt is counted even though
    // the repository fails.
    void reportErrorOnlyWhenAllowed_data()
    {
        QTest::addColumn<bool>("optIn");
        QTest::addColumn<bool>("backendEnabled");
        QTest::addColumn<bool>("repositoryFails");
        QTest::addColumn<bool>("sent");

        QTest::addRow("allowed") << true << true << false << true;
        QTest::addRow("student opted out") << false << true << false << false;
        QTest::addRow("backend switched off") << true << false << false << false;
        QTest::addRow("report fails") << true << true << true << true;
    }

    void reportErrorOnlyWhenAllowed()
    {
        QFETCH(bool, optIn);
        QFETCH(bool, backendEnabled);
        QFETCH(bool, repositoryFails);
        QFETCH(bool, sent);

        Harness h;
        Served served;
        served.config = configOf(300, backendEnabled);
        OpsState::Local local;
        local.diagnosticsOptIn = optIn;
        h.startWith(bootstrapOf(served), local);
        if (repositoryFails)
            h.repository->onReportError = [](const Json &) { throw network::V2Failure::network(); };

        const Completion reported = h.ops->reportError(
            std::make_exception_ptr(std::invalid_argument("bad")), "at main", "fatal", "platform");
        // Holds in every row, including the one where the repository throws: a failed error report
        // must not become another error for its caller.
        QVERIFY(!fails(reported));
        QCOMPARE(h.repository->count("reportError"), sent ? 1 : 0);
        if (sent) {
            const Json args = h.repository->lastArguments("reportError");
            QCOMPARE_JSON(args.at("identity"), FakeOpsRepository::identityJson(h.hostIdentity));
            // The type is sent as the bare class name, without its namespace.
            QCOMPARE_JSON(args.at("errorType"), "invalid_argument");
            QCOMPARE_JSON(args.at("level"), "fatal");
            QCOMPARE_JSON(args.at("route"), "platform");
        }
    }

    // "message" is the text expected back, and "failure" what the repository does. A row with a
    // message but no failure is one the controller refuses itself; its "includeSent" is never
    // compared, as nothing is sent.
    void submitFeedback_data()
    {
        QTest::addColumn<QString>("category");
        QTest::addColumn<QString>("contact"); // "-" for none
        QTest::addColumn<QString>("content");
        QTest::addColumn<QString>("failure"); // "", "v2", "other"
        QTest::addColumn<bool>("optIn");
        QTest::addColumn<bool>("includeSent");
        QTest::addColumn<QString>("message"); // empty: accepted

        const QString invalid = QString::fromUtf16(kFeedbackInvalidMessage);
        const QString emoji = QStringLiteral("\U0001F600");
        QTest::addRow("accepted") << "ui"
                                  << " qq 123 "
                                  << "  页面卡顿  "
                                  << "" << true << true << "";
        // The form always asks for diagnostics, so "includeSent" false shows that the student's
        // general opt-out wins over the request.
        QTest::addRow("diagnostics off") << "ui"
                                         << "-"
                                         << "页面卡顿"
                                         << "" << false << false << "";
        QTest::addRow("unknown category") << "misc"
                                          << "-"
                                          << "页面卡顿"
                                          << "" << true << false << invalid;
        // Length is measured after trimming. The text is 7 characters long with its spaces but 3
        // without them, which is too short, while the 4 characters of the other rows are accepted.
        QTest::addRow("three after trimming") << "ui"
                                              << "-"
                                              << "  卡顿了  "
                                              << "" << true << false << invalid;
        // Length counts code points, not the UTF-16 units of QString. 2000 emoji take 4000 units
        // and are still accepted, while the 2001 plain letters below are refused. In the next row
        // two emoji and a letter take 5 units but count as 3, so they are too short.
        QTest::addRow("emoji count once") << "ui"
                                          << "-" << emoji.repeated(2000) << "" << true << true << "";
        QTest::addRow("two emoji too short") << "ui"
                                             << "-" << emoji + emoji + "a"
                                             << "" << true << false << invalid;
        QTest::addRow("content too long") << "ui"
                                          << "-" << QString(2001, 'x') << "" << true << false << invalid;
        QTest::addRow("contact too long") << "ui" << QString(81, 'c') << "页面卡顿"
                                          << "" << true << false << invalid;
        // A message from the backend reaches the student as it is; any other exception is replaced
        // by the general failure text, so that internal wording such as "offline" is not shown.
        QTest::addRow("backend message") << "ui"
                                         << "-"
                                         << "页面卡顿"
                                         << "v2" << true << true << "稍后再试";
        QTest::addRow("other failure")
            << "ui"
            << "-"
            << "页面卡顿"
            << "other" << true << true << QString::fromUtf16(kFeedbackFailedMessage);
    }

    void submitFeedback()
    {
        QFETCH(QString, category);
        QFETCH(QString, contact);
        QFETCH(QString, content);
        QFETCH(QString, failure);
        QFETCH(bool, optIn);
        QFETCH(bool, includeSent);
        QFETCH(QString, message);

        Harness h;
        OpsState::Local local;
        local.diagnosticsOptIn = optIn;
        h.startWith(OpsBootstrap(), local);
        h.repository->onSubmitFeedback = [failure](const Json &) {
            if (failure == "v2")
                throw network::V2Failure(429, "rate_limited", QStringLiteral("稍后再试"));
            if (failure == "other")
                throw std::runtime_error("offline");
            return FeedbackSubmitResult::succeeded("receipt");
        };
        const std::optional<QString> givenContact = contact == "-" ? std::nullopt : std::optional(contact);
        const QFuture<FeedbackSubmitResult> submitted
            = h.ops->submitFeedback(category, givenContact, content, true);
        // Expects a repository call when the row is accepted or when a failure is scripted, since
        // a scripted failure can only occur once the input has passed the checks.
        const bool sent = message.isEmpty() || !failure.isEmpty();
        if (sent) {
            // One at a time.
            const FeedbackSubmitResult busy
                = valueOf(h.ops->submitFeedback(category, givenContact, content, true));
            QCOMPARE(busy.message(), std::optional(QString::fromUtf16(kFeedbackBusyMessage)));
        }
        const FeedbackSubmitResult result = valueOf(submitted);
        QCOMPARE(result.success(), message.isEmpty());
        QCOMPARE(result.message().value_or(QString()), message);
        QCOMPARE(h.repository->count("submitFeedback"), sent ? 1 : 0);
        // Has to hold after refusals and failures too; a flag left set would answer every later
        // submission as busy.
        QVERIFY(!h.ops->isSubmitting());
        if (sent) {
            const Json args = h.repository->lastArguments("submitFeedback");
            // Untrimmed: the repository trims what it sends.
            QCOMPARE_JSON(args.at("content"), content.toStdString());
            QCOMPARE_JSON(args.at("includeDiagnostics"), includeSent);
        }
    }

    void manualUpdateCheckNeverFails_data()
    {
        QTest::addColumn<QString>("failure");
        QTest::addColumn<QString>("message");

        QTest::addRow("backend message") << "v2"
                                         << "更新服务维护中";
        QTest::addRow("other failure") << "other" << QString::fromUtf16(kUpdateCheckFailedMessage);
    }

    // The failure comes back inside the result, not as an exception, which valueOf would rethrow.
    // The update offered by the last refresh stays in place, so a failed check does not withdraw
    // it.
    void manualUpdateCheckNeverFails()
    {
        QFETCH(QString, failure);
        QFETCH(QString, message);

        Harness h;
        Served served;
        served.update = decisionOf(UpdatePolicy::optional, 12);
        h.startWith(bootstrapOf(served));
        h.repository->onCheckUpdate = [failure](const AppIdentity &) -> UpdateDecision {
            if (failure == "v2")
                throw network::V2Failure(503, "unavailable", QStringLiteral("更新服务维护中"));
            throw std::runtime_error("bad update");
        };
        const UpdateCheckResult result = valueOf(h.ops->checkUpdateManually());
        QCOMPARE(result.message(), std::optional(message));
        QCOMPARE(h.ops->decision(), served.update);
    }

    // "installs" counts the first install too, so 2 means one retry and 1 means none.
    void foregroundResumesAnInstallWaitingForPermission_data()
    {
        QTest::addColumn<QString>("offered"); // "same", "other", "none"
        QTest::addColumn<bool>("waiting");
        QTest::addColumn<int>("installs");
        QTest::addColumn<int>("cancels");

        QTest::addRow("same release retried") << "same" << true << 2 << 0;
        QTest::addRow("other release cancelled") << "other" << true << 1 << 1;
        QTest::addRow("no release cancelled") << "none" << true << 1 << 1;
        QTest::addRow("nothing waiting") << "same" << false << 1 << 0;
    }

    void foregroundResumesAnInstallWaitingForPermission()
    {
        QFETCH(QString, offered);
        QFETCH(bool, waiting);
        QFETCH(int, installs);
        QFETCH(int, cancels);

        Harness h;
        h.installer->askPermission = waiting;
        Served served;
        served.config = configOf(0);
        served.update = decisionOf(UpdatePolicy::optional, 12);
        h.startWith(bootstrapOf(served));
        // The first install, of "ios-12". With askPermission set it ends waiting for permission,
        // otherwise in the installing phase, which the resume has to leave alone.
        waitForFuture(h.ops->installController()->startInstall(*served.update.target()));
        QCOMPARE(h.ops->installController()->phase() == UpdateInstallPhase::permissionRequired, waiting);

        if (offered == "other")
            served.update = decisionOf(UpdatePolicy::optional, 13);
        if (offered == "none")
            served.update = decisionOf(UpdatePolicy::none);
        // Built after the offer was changed, since a bootstrap holds copies. The resume then
        // compares the waiting "ios-12" with the fresh offer: the same release is retried, while
        // "ios-13" or no release at all leads to a cancel.
        const OpsBootstrap next = bootstrapOf(served);
        h.repository->onBootstrap = [next](const AppIdentity &) { return next; };
        h.installer->askPermission = false;
        waitForFuture(h.ops->onForegroundResumed());
        // The resumed install may run on after the resume's own future has settled, so the loop is
        // drained before installs and cancels are counted.
        drainEvents();
        QCOMPARE(h.repository->count("bootstrap"), 2);
        QCOMPARE(h.installer->installs.size(), installs);
        QCOMPARE(h.installer->cancels, cancels);
    }

    // Disposes in the middle of the first refresh and then uses the controller further. Late
    // answers and later calls must settle without notifying, changing the loaded state or reaching
    // the repository.
    void disposeEndsNotifications()
    {
        Harness h;
        h.repository->hold("bootstrap");
        const Completion started = h.ops->start();
        QTRY_COMPARE(h.repository->count("bootstrap"), 1);
        // Both spies are attached while the refresh is held, so any count above zero comes from
        // dispose or from something after it.
        QSignalSpy changed(h.ops.get(), &OpsController::changed);
        QSignalSpy installChanged(h.ops->installController(), &UpdateInstallController::changed);

        h.ops->dispose();
        // The second call must have no effect, which the hook count of 1 confirms.
        h.ops->dispose();
        QCOMPARE(h.disposeHooks, 1);
        QVERIFY(h.ops->installController()->isDisposed());
        // The answer arrives after dispose. The future from start() still has to settle, as its
        // caller may be waiting for it, but the result is not applied and isLoaded() stays false.
        h.repository->release("bootstrap");
        waitForFuture(started);
        h.ops->markOptionalUpdatePrompted();
        waitForFuture(h.ops->onForegroundResumed());
        // Succeeds without storing anything: the final list of calls contains no save.
        QVERIFY(!fails(h.ops->markAnnouncementRead(announcement("a", {"center"}))));
        // A null exception pointer must not be rethrown, so the disposed controller has to return
        // before it looks at the error.
        waitForFuture(h.ops->reportError(std::exception_ptr(), "", "error", "ui"));
        QCOMPARE(changed.count(), 0);
        QCOMPARE(installChanged.count(), 0);
        QVERIFY(!h.ops->isLoaded());
        QCOMPARE(h.repository->calls, (QStringList {"restore", "bootstrap"}));
    }
};

// The class uses Q_OBJECT inside a .cpp file, so its generated moc code has to be included here,
// after the class definition; without it the slots would have no meta-object and the program would
// not link.
QIHE_TEST_GUILESS_MAIN(TestOpsController)
#include "tst_ops_controller.moc"
