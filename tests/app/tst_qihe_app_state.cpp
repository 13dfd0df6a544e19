// The root's state: what it makes and starts, in which order it ends everything, what it
// forwards from the theme and the lifecycle, and its error hooks.
#include "app/qihe_app_state.h"
#include "core/async/detached.h"
#include "features/auth/application/auth_controller.h"
#include "features/auth/auth/auth_factory.h"
#include "features/campus/application/widget_bridge.h"
#include "features/campus/application/campus_controller.h"
#include "features/campus/campus/campus_factory.h"
#include "features/ops/application/ops_controller.h"
#include "features/ops/application/ops_factory.h"
#include "features/ops/presentation/ops_fixture.h"
#include "shared/theme/theme_settings.h"
#include "support/event_loop.h"
#include "support/json_compare.h"
#include "support/memory_secure_storage.h"
#include "support/scripted_http_client.h"
#include "support/test_main.h"

#include <QLoggingCategory>
#include <QMutex>
#include <QTest>
#include <QThread>

#include <stdexcept>
#include <thread>

using namespace qihe;
using namespace qihe::testing;

namespace {

// Run through runDetached(), this has no caller to catch its exception, so the failure can surface
// only in the detached error hook.
QCoro::Task<> failLater()
{
    co_await QCoro::Task<>([]() -> QCoro::Task<> { co_return; }());
    throw std::runtime_error("late failure");
}

// Global because qInstallMessageHandler() takes a plain function pointer, which can capture
// nothing. The list outlives a single test, so each test that records clears it first.
QStringList g_messages;
QMutex g_messagesLock;
void recordMessage(QtMsgType, const QMessageLogContext &, const QString &message)
{
    // Qt calls the handler on whichever thread prints, and one test prints from a worker. The
    // tests read the list without the lock, so they must join such a thread before they look.
    const QMutexLocker locker(&g_messagesLock);
    g_messages << message;
}

} // namespace

// Runs the real controllers over scripted HTTP clients and in-memory storage. init() replaces
// these before each test function, so no request, closed client or stored value carries over to
// the next one.
class QiheAppStateTest : public QObject
{
    Q_OBJECT

    std::shared_ptr<ScriptedHttpClient> authClient;
    std::shared_ptr<ScriptedHttpClient> campusClient;
    std::shared_ptr<ScriptedHttpClient> opsClient;
    std::shared_ptr<MemorySecureStorage> storage;
    QStringList made;

    // The lambdas capture the test object and read its members when the state calls them, so they
    // pick up the clients that init() made for the current test. Each one notes its name in
    // `made`, which gives the order of creation.
    app::AppFactories factories()
    {
        app::AppFactories result;
        result.createAuthController = [this] {
            made << "auth";
            return auth::createAuthController(authClient, storage);
        };
        result.createCampusController = [this](auth::AuthController *auth) {
            made << "campus";
            return campus::createCampusController(auth, campusClient, storage);
        };
        result.createOpsController = [this] {
            made << "ops";
            return ops::createOpsController(opsClient, storage);
        };
        return result;
    }

private Q_SLOTS:
    void init()
    {
        authClient = std::make_shared<ScriptedHttpClient>();
        campusClient = std::make_shared<ScriptedHttpClient>();
        opsClient = std::make_shared<ScriptedHttpClient>();
        storage = std::make_shared<MemorySecureStorage>();
        made.clear();
    }

    void startsInOrderAndEndsSignInLast()
    {
        theme::ThemeSettings settings;
        platform::AppLifecycle lifecycle;
        app::QiheAppState state(factories(), settings, lifecycle);
        state.start();
        QCOMPARE(made, QStringList({"auth", "campus", "ops"}));
        QVERIFY(state.widgetBridge()->isStarted());
        QCOMPARE(state.widgetBridge()->accent(), campus::WidgetBridge::kDefaultAccent);
        // Restore runs: the stored session is read.
        QTRY_VERIFY(storage->operations().contains("read:qihe.auth.session.v2"));

        // When the sign-in controller goes, everything that follows it has already gone.
        bool checked = false;
        // The pointer is used again after stop(), as are the state's other controllers: stopping
        // disposes of them, but they must stay allocated until the state itself goes.
        auto *auth = state.auth();
        // This slot runs in the middle of stop(), at the moment the sign-in controller reports its
        // disposal, so it sees what has ended by then. Earlier sign-in changes are passed over,
        // and `checked` limits the checks to the first report after disposal.
        connect(auth, &auth::AuthController::stateChanged, this, [&] {
            if (!auth->isDisposed() || checked)
                return;
            checked = true;
            QVERIFY(state.ops()->isDisposed());
            QVERIFY(state.campus()->isDisposed());
            QVERIFY(!state.widgetBridge()->isStarted());
            QVERIFY(campusClient->isClosed());
        });
        // Shows that the disposal seen in the slot is the work of stop() and not of something
        // earlier.
        QVERIFY(!state.ops()->isDisposed());
        state.stop();
        QVERIFY(auth->isDisposed());
        QVERIFY(state.ops()->isDisposed());
        QVERIFY(state.campus()->isDisposed());
        QVERIFY(!state.isStarted());
        drainEvents();
    }

    // The window closes while the service-operations start-up call is on its way: the stop ends
    // everything at once, and the answer that comes later touches nothing that is gone.
    void stopsWithRequestsInFlight()
    {
        theme::ThemeSettings settings;
        platform::AppLifecycle lifecycle;
        app::QiheAppState state(factories(), settings, lifecycle);
        state.start();
        // Waits for the request to be recorded; a stop before that would find nothing on its way
        // and prove nothing.
        QTRY_VERIFY(!opsClient->requests().isEmpty());
        state.stop();
        QVERIFY(!state.isStarted());
        QVERIFY(opsClient->isClosed());
        QVERIFY(campusClient->isClosed());
        // Late events run while the stopped state still exists, and the check after them shows
        // that none has started it again.
        drainEvents();
        QVERIFY(!state.isStarted());
    }

    void failingFactoryStopsTheStart()
    {
        theme::ThemeSettings settings;
        platform::AppLifecycle lifecycle;
        app::AppFactories broken = factories();
        // The return type is spelled out because a lambda that only throws would be deduced as
        // void and would not fit the factory's type.
        broken.createOpsController = []() -> std::unique_ptr<ops::OpsController> {
            throw std::runtime_error("ZVIT_API_BASE_URL must be an HTTPS origin");
        };
        app::QiheAppState state(broken, settings, lifecycle);
        // The service operations are made last, so sign-in and campus already exist when the
        // factory throws. start() has to let the exception out and also undo that half: the campus
        // client ends up closed.
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, state.start());
        QVERIFY(!state.isStarted());
        QVERIFY(campusClient->isClosed());
    }

    void accentFollowsTheSkinOnly()
    {
        theme::ThemeSettings settings;
        // The skin is chosen before the state exists, so start() must pass on the current accent
        // and not only later changes.
        settings.setSkin(theme::ThemeSkin::rouge);
        platform::AppLifecycle lifecycle;
        app::QiheAppState state(factories(), settings, lifecycle);
        state.start();
        const quint32 rouge = theme::skinLook(theme::ThemeSkin::rouge).accent;
        QCOMPARE(state.widgetBridge()->accent(), rouge);
        QCOMPARE(state.campus()->courseActivities().accent(), rouge);

        // Switching to dark mode changes the settings too, but the accent has to stay the skin's.
        settings.setMode(theme::ThemeMode::dark);
        QCOMPARE(state.widgetBridge()->accent(), rouge);

        settings.setSkin(theme::ThemeSkin::ink);
        const quint32 ink = theme::skinLook(theme::ThemeSkin::ink).accent;
        QCOMPARE(state.widgetBridge()->accent(), ink);
        QCOMPARE(state.campus()->courseActivities().accent(), ink);

        // After the end nothing is forwarded any more.
        state.stop();
        // The bridge can still be read after the stop and keeps the last accent it was given, here
        // that of the ink skin, although the settings have moved on to paper.
        settings.setSkin(theme::ThemeSkin::paper);
        QCOMPARE(state.widgetBridge()->accent(), ink);
        drainEvents();
    }

    // Each hook reports and then hands on to the one installed before; the end puts both back.
    void errorHooksChainAndAreRestored()
    {
        QList<std::exception_ptr> previousFailures;
        // Installed before the state, so this is the hook the state's own must hand on to. It
        // writes to a local list and therefore has to be uninstalled before the test returns.
        async::ErrorHook outer = [&](std::exception_ptr error) { previousFailures << error; };
        const async::ErrorHook before = async::installDetachedErrorHook(outer);
        const QtMessageHandler beforeHandler = qInstallMessageHandler(recordMessage);
        g_messages.clear();

        {
            theme::ThemeSettings settings;
            platform::AppLifecycle lifecycle;
            app::QiheAppState state(factories(), settings, lifecycle);
            state.start();
            async::runDetached(failLater());
            // One failure in the outer list means that the state's hook passed it on exactly once.
            // The same holds below for the single recorded message.
            QTRY_COMPARE(previousFailures.size(), 1);
            qCritical("toolkit failure");
            QCOMPARE(g_messages, QStringList{"toolkit failure"});
            state.stop();
            drainEvents();
        }

        // With the state gone the failure goes straight to the outer hook: the count rises from 1
        // to 2, so it is neither lost nor reported twice.
        async::runDetached(failLater());
        QTRY_COMPARE(previousFailures.size(), 2);
        // Our handler is back in place after the end.
        qWarning("after the end");
        QCOMPARE(g_messages.last(), QStringLiteral("after the end"));

        qInstallMessageHandler(beforeHandler);
        async::installDetachedErrorHook(before);
    }

    // A toolkit error printed on another thread is reported on the root's thread, with the level
    // "error" and the printing category as the route. A web page's console text (the web engine's
    // "js" category) is never the app's error, however long. Both still reach the handler that
    // was installed before.
    void toolkitErrorsFromAnyThreadAreReportedOnTheRootsThread()
    {
        OpsFixture fixture;
        QList<std::pair<QThread *, Json>> reports;
        fixture.repository->onReportError
            = [&reports](const Json &args) { reports.append({QThread::currentThread(), args}); };
        // This local hides the member list of the same name, which still collects "auth" and
        // "campus" but is not read here.
        app::AppFactories made = factories();
        // Moves the fixture's controller out, so the factory can deliver it only once. The fixture
        // is declared before the state and so outlives it, along with the repository that records
        // the reports.
        made.createOpsController = [&fixture] { return std::move(fixture.ops); };
        const QtMessageHandler beforeHandler = qInstallMessageHandler(recordMessage);
        g_messages.clear();
        const QString pageText(100000, u'p');

        {
            theme::ThemeSettings settings;
            platform::AppLifecycle lifecycle;
            app::QiheAppState state(made, settings, lifecycle);
            state.start();
            QTRY_VERIFY(state.ops()->isLoaded());

            std::thread worker([&pageText] {
                static const QLoggingCategory webEngine("js");
                static const QLoggingCategory sceneGraph("qt.scenegraph.general");
                // The page text is printed first, so if it were wrongly reported it would be there
                // ahead of the texture error and upset the count or the first entry.
                qCCritical(webEngine).noquote() << pageText;
                qCCritical(sceneGraph, "texture upload failed");
            });
            // The worker has ended before the report is awaited. The event loop that QTRY_COMPARE
            // runs on this thread can then deliver it, and the recorded thread has to be this one.
            worker.join();
            QTRY_COMPARE(reports.size(), 1);
            // A second look after the remaining events, since a report of the page text could
            // still arrive after the first match.
            drainEvents();
            QCOMPARE(reports.size(), 1);
            QCOMPARE(reports[0].first, QThread::currentThread());
            const Json &report = reports[0].second;
            QCOMPARE_JSON(report.at("errorType"), "ToolkitError");
            QCOMPARE_JSON(report.at("message"), "texture upload failed");
            QCOMPARE_JSON(report.at("level"), "error");
            QCOMPARE_JSON(report.at("route"), "qt.scenegraph.general");
            state.stop();
            drainEvents();
        }

        qInstallMessageHandler(beforeHandler);
        // The recording handler was installed before the state's, so finding both texts here shows
        // that even the unreported one was passed on.
        QVERIFY(g_messages.contains(pageText));
        QVERIFY(g_messages.contains(QStringLiteral("texture upload failed")));
    }

    // Returning to the foreground checks the service operations again; leaving does nothing.
    void foregroundChecksAgain()
    {
        theme::ThemeSettings settings;
        platform::AppLifecycle lifecycle;
        app::QiheAppState state(factories(), settings, lifecycle);
        state.start();
        // Lets the start-up requests go out first, so that they are not taken for the effect of a
        // lifecycle change.
        drainEvents();
        const int before = opsClient->requests().size();
        lifecycle.setState(Qt::ApplicationInactive);
        drainEvents();
        QCOMPARE(opsClient->requests().size(), before);
        lifecycle.setState(Qt::ApplicationActive);
        // Asks only for more requests than before, since how many one check sends is not this
        // test's concern.
        QTRY_VERIFY(opsClient->requests().size() > before);
        state.stop();
        drainEvents();
    }
};

QIHE_TEST_GUILESS_MAIN(QiheAppStateTest)
#include "tst_qihe_app_state.moc"
