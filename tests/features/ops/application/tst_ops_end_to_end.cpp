// The service-operations controller as the factory builds it (its own transport, the real
// repository and store) against the local backend: the bootstrap of a fresh install, the switches
// the backend flips while the app runs, and the marks kept for the next start.

#include "core/network/platform_client.h"
#include "features/ops/application/ops_factory.h"
#include "features/ops/domain/feature_keys.h"
#include "support/backend_fixture_client.h"
#include "support/memory_secure_storage.h"
#include "support/test_main.h"
#include "support/wait_for_future.h"

#include <QTest>

using namespace qihe;
using namespace qihe::ops;
using namespace qihe::testing;

// Each test drives a controller by sending scenario commands to the fixture backend, waiting for
// the controller to refresh, and then asserting on the state it exposes. The backend object is
// shared by both tests while the storage is replaced before each, so init() must reset the
// backend's ops state for a test to start from known values. Changing a scenario does not touch
// the controller directly, which is why a resume, bootstrap or manual check is awaited before the
// assertions.
class TestOpsEndToEnd : public QObject
{
    Q_OBJECT

    BackendFixtureClient backend;
    std::shared_ptr<MemorySecureStorage> storage;

    // Builds a new client and controller over the current storage, so a second call within one
    // test acts as an app restart that keeps what was saved. Waiting for start() means callers can
    // assert at once.
    std::unique_ptr<OpsController> startedController()
    {
        auto client
            = network::platformClient(network::HttpClientOptions {.baseUrl = backend.origin().toString(),
                .extraCaFile = backend.folder() + QStringLiteral("/certs/ca.pem")});
        auto ops = createOpsController(client, storage);
        waitForFuture(ops->start());
        return ops;
    }

private slots:
    void initTestCase() { QVERIFY2(backend.isValid(), qPrintable(backend.errorString())); }

    void init()
    {
        // The reset comes first so that it cannot undo the cooldown set after it.
        QVERIFY(backend.control(Json {{"scenario", "ops_reset"}}));
        // Every return to the foreground asks again.
        QVERIFY(backend.control(Json {{"scenario", "ops_config"}, {"refreshCooldownSeconds", 0}}));
        // Without a new store, an announcement marked read in one test would no longer be pending
        // in the next.
        storage = std::make_shared<MemorySecureStorage>();
    }

    void bootstrapsAndFollowsTheBackendsSwitches()
    {
        auto ops = startedController();
        QVERIFY(ops->isLoaded());
        QVERIFY(!ops->isBlockedByMaintenance());
        QVERIFY(!ops->isBlockedByForceUpdate());
        QVERIFY(!ops->hasAvailableUpdate());
        QVERIFY(ops->isFeatureEnabled(kFeatureAuthWechat.toString()));
        QCOMPARE(ops->config().refreshCooldownSeconds(), 0);
        QCOMPARE(ops->loginBanners().size(), 1);
        // Held as a local copy because it is needed after later refreshes, to mark it read and to
        // look up its revision key after the restart.
        const std::optional<AppAnnouncement> modal = ops->pendingModalAnnouncement();
        QVERIFY(modal);
        QVERIFY(modal->requireConfirm());

        QVERIFY(backend.control(Json {{"scenario", "ops_maintenance"}, {"enabled", true}}));
        QVERIFY(backend.control(
            Json {{"scenario", "ops_feature"}, {"key", "auth.wechat"}, {"notice", "微信登录维护中"}}));
        waitForFuture(ops->onForegroundResumed());
        QVERIFY(ops->isBlockedByMaintenance());
        // Maintenance holds the modal back without marking it read; it still counts as unread once
        // maintenance ends.
        QVERIFY(!ops->hasPendingModalAnnouncement());
        QCOMPARE(ops->loginBanners().first().id(), QStringLiteral("maintenance-notice"));
        const FeatureToggle wechat = ops->feature(kFeatureAuthWechat);
        QVERIFY(!wechat.enabled());
        QCOMPARE(wechat.notice(), QStringLiteral("微信登录维护中"));

        // Maintenance over, a newer build offered: the prompt follows the modal announcement.
        QVERIFY(backend.control(Json {{"scenario", "ops_maintenance"}, {"enabled", false}}));
        QVERIFY(
            backend.control(Json {{"scenario", "ops_update"}, {"policy", "optional"}, {"buildNumber", 10}}));
        waitForFuture(ops->bootstrap(true));
        QVERIFY(!ops->isBlockedByMaintenance());
        QVERIFY(ops->hasAvailableUpdate());
        QCOMPARE(ops->decision().target()->buildNumber(), 10);
        // Build 10 is available, but the unread modal holds the prompt back. Marking it read below
        // flips this answer without another bootstrap.
        QVERIFY(!ops->shouldPromptOptionalUpdate());
        waitForFuture(ops->markAnnouncementRead(*modal));
        QVERIFY(ops->shouldPromptOptionalUpdate());
        // The first controller is disposed before a second one starts on the same storage.
        ops->dispose();

        // The next start restores the mark: the announcement is not offered again.
        auto next = startedController();
        QVERIFY(next->readRevisionKeys().contains(modal->revisionKey()));
        QVERIFY(!next->hasPendingModalAnnouncement());
        QVERIFY(next->shouldPromptOptionalUpdate());
        next->dispose();
    }

    void forcedUpdateBlocksUntilTakenBack()
    {
        auto ops = startedController();
        QVERIFY(backend.control(Json {{"scenario", "ops_update"}, {"policy", "force"}, {"buildNumber", 10}}));
        waitForFuture(ops->onForegroundResumed());
        QVERIFY(ops->isBlockedByForceUpdate());
        QVERIFY(!ops->hasPendingModalAnnouncement());

        // The typed future is kept because the QFuture<void> made for waiting shares its state but
        // carries no result.
        const UpdateCheckResult check = [&] {
            QFuture<UpdateCheckResult> future = ops->checkUpdateManually();
            waitForFuture(QFuture<void>(future));
            return future.result();
        }();
        QVERIFY(check.success());
        QCOMPARE(check.decision()->policy(), UpdatePolicy::force);

        QVERIFY(backend.control(Json {{"scenario", "ops_update"}, {"policy", "none"}}));
        waitForFuture(ops->bootstrap(true));
        QVERIFY(!ops->isBlockedByForceUpdate());
        ops->dispose();
    }
};

QIHE_TEST_GUILESS_MAIN(TestOpsEndToEnd)
#include "tst_ops_end_to_end.moc"
