// The signed-in home shell: tabs built once and kept, the loads of each tab and of the foreground,
// when the home clock runs, the widget's entry route and the routes of announcements.
#include "core/async/virtual_timer_source.h"
#include "core/platform/app_lifecycle.h"
#include "core/platform/method_channel.h"
#include "features/auth/application/auth_controller.h"
#include "features/campus/application/campus_controller.h"
#include "features/campus/presentation/home/home_shell_model.h"
#include "shared/widgets/app_icons.h"
#include "shared/widgets/haptics.h"
#include "support/event_loop.h"
#include "support/fake_auth_repository.h"
#include "support/fake_campus_repository.h"
#include "support/recording_host.h"
#include "support/recording_link_opener.h"
#include "support/test_main.h"

#include <QSignalSpy>
#include <QTest>

using namespace qihe;
using namespace qihe::testing;
using namespace std::chrono_literals;
using campus::HomeShellModel;

namespace {
// A fixed start for the manual clock, so that the session's expiry does not depend on the
// machine's time.
const async::Instant kStart {std::chrono::seconds(1'800'000'000)};
}

// Runs the home shell model over real auth and campus controllers with fake repositories behind
// them. Before each test, init signs in and builds the controllers; the test then creates its own
// shell, starts it and runs the captured first frame when it needs the home data. Loads are
// observed as call counts in the fake campus repository, mostly compared with a count taken just
// before the action. Pending work runs only when the events are drained, so a count is read after
// a drain.
class HomeShellModelTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<async::ManualClock> clock;
    // The members are declared in the order init builds them, so destruction in reverse order
    // removes a user before the object it was built on.
    std::unique_ptr<async::VirtualTimerSource> timers;
    std::shared_ptr<FakeAuthRepository> authRepo;
    std::unique_ptr<auth::AuthController> auth;
    std::shared_ptr<FakeCampusRepository> repo;
    std::unique_ptr<campus::CampusController> campus;
    std::unique_ptr<platform::AppLifecycle> lifecycle;
    std::unique_ptr<RecordingHost> host;
    // Callbacks the shell wants to run after a frame. No window draws here, so they wait until
    // firstFrame runs them.
    QList<std::function<void()>> frames;

    // Runs a coroutine to its end from ordinary test code. The inner coroutine awaits the task and
    // then sets the flag that the loop watches.
    void run(QCoro::Task<> task)
    {
        bool done = false;
        // The task and the flag are parameters, not captures: a coroutine keeps its parameters in
        // its own frame, while captures live in the lambda object.
        auto waiter = [](QCoro::Task<> t, bool *flag) -> QCoro::Task<> {
            co_await std::move(t);
            *flag = true;
        };
        auto watching = waiter(std::move(task), &done);
        // The number of passes is bounded, so a task that never finishes fails the test and does
        // not hang it.
        for (int i = 0; i < 200 && !done; ++i)
            drainEvents(1);
        QVERIFY(done);
    }

    // The shell gets plain pointers to the controllers and the lifecycle. Each test holds it in a
    // local variable, so it is gone before cleanup destroys the controllers.
    std::unique_ptr<HomeShellModel> shell()
    {
        return std::make_unique<HomeShellModel>(auth.get(), campus.get(), lifecycle.get(),
            [this](std::function<void()> callback) { frames.append(std::move(callback)); });
    }

    // The list is emptied before its callbacks run. One that asks for another frame is added to
    // the fresh list and waits for the next call, and the loop never walks a list that is
    // changing.
    void firstFrame()
    {
        for (const auto &callback : std::exchange(frames, {}))
            callback();
        drainEvents();
    }

    int calls(const char *name) const { return repo->count(QString::fromLatin1(name)); }

private Q_SLOTS:
    void init()
    {
        clock = std::make_unique<async::ManualClock>(kStart);
        timers = std::make_unique<async::VirtualTimerSource>(*clock);
        authRepo = std::make_shared<FakeAuthRepository>();
        auth = std::make_unique<auth::AuthController>(authRepo, nullptr, *clock, *timers);
        // Expires two hours after the manual clock's start, and no test here advances that clock.
        const auth::AuthSession session(QStringLiteral("qh2_a"), QStringLiteral("2024010101"),
            QStringLiteral("password"), clock->now() + 2h);
        // The fake ignores the four sign-in arguments and returns this session, so the password
        // passed below need not match the one in it.
        authRepo->onSignIn = [session](auto, auto, auto, auto) { return session; };
        authRepo->onSave = [](const auth::AuthSession &) {};
        // Signing in comes before the campus controller is built, so that controller starts with a
        // signed-in user.
        run(auth->signIn(QStringLiteral("2024010101"), QStringLiteral("pw")));
        repo = std::make_shared<FakeCampusRepository>();
        campus = std::make_unique<campus::CampusController>(auth.get(), nullptr, repo, *clock, *timers);
        lifecycle = std::make_unique<platform::AppLifecycle>();
        host = std::make_unique<RecordingHost>();
        // One test object serves all the tests, and some never run their first frame. Callbacks
        // left over from such a test belong to a shell that no longer exists and must not run in
        // the next one.
        frames.clear();
        drainEvents();
    }

    // The campus controller was built on the auth controller, so it goes first. Replies still held
    // are released after that and drained while the repository and the host exist, so nothing
    // spills over into the next test.
    void cleanup()
    {
        campus.reset();
        auth.reset();
        repo->releaseReplies();
        drainEvents();
        host.reset();
    }

    void firstFrameLoadsAndStartsTheClock()
    {
        auto model = shell();
        model->start();
        // Starting only queues the work: neither the loads nor the clock begin until the frame
        // callback runs.
        QCOMPARE(calls("balance"), 0); // nothing before the first frame
        QVERIFY(!model->isActive());
        firstFrame();
        QCOMPARE(calls("balance"), 1);
        QCOMPARE(calls("schedule"), 1); // the home data
        QVERIFY(model->isActive());
        // Only the home tab is built at first; another tab is added when it is selected.
        QCOMPARE(model->builtTabs(), QList<int>{0});
    }

    void tabsLoadAndStayBuilt()
    {
        auto model = shell();
        model->start();
        firstFrame();
        // Taken after the first frame, so that a profile request made by the home load would not
        // be mistaken for the tab's own.
        const int profiles = calls("profile");
        // The haptic count is static and carries over from earlier tests, so only differences from
        // this starting value mean anything.
        const auto clicks = [] { return widgets::Haptics::played(widgets::Haptics::Kind::Selection); };
        const int clicked = clicks();

        model->selectTab(2);
        drainEvents();
        QCOMPARE(model->selectedTab(), 2);
        QCOMPARE(model->builtTabs(), QList<int>({0, 2}));
        QVERIFY(!model->isActive()); // the clock runs on the home tab only
        QCOMPARE(calls("profile"), profiles + 1); // the first selection loads the profile
        QCOMPARE(clicks(), clicked + 1);

        QSignalSpy changes(model.get(), &HomeShellModel::selectedTabChanged);
        model->selectTab(2); // the selected one again: nothing, not even a click
        // A route to the tab already selected must be as quiet as tapping it: no change signal, no
        // click and no load.
        model->handleOpsRoute(QStringLiteral("mine"));
        drainEvents();
        QCOMPARE(changes.size(), 0);
        QCOMPARE(clicks(), clicked + 1);
        QCOMPARE(calls("profile"), profiles + 1);
        // Going home starts the clock again and clicks, but the profile tab stays in the built
        // list and is not built anew on the next visit.
        model->selectTab(0);
        QVERIFY(model->isActive());
        QCOMPARE(model->builtTabs(), QList<int>({0, 2}));
        QCOMPARE(clicks(), clicked + 2);
    }

    // The selected tab shows the filled form of its icon; every form is one the kit draws.
    void tabIconsFollowTheSelection()
    {
        auto model = shell();
        model->start();
        QCOMPARE(model->tabIcons(), (QStringList {"homeFilled", "calendar", "person"}));
        model->selectTab(2);
        QCOMPARE(model->tabIcons(), (QStringList {"home", "calendar", "personFilled"}));
        model->selectTab(1);
        const QStringList icons = model->tabIcons();
        QCOMPARE(icons, (QStringList {"home", "calendarFilled", "person"}));
        // The list from the calendar selection lacks the filled home and person icons, so these
        // two are added by name.
        for (const QString &name : icons + QStringList {"homeFilled", "personFilled"})
            QVERIFY2(widgets::AppIcons::has(name), qPrintable(name));
    }

    void coveredAndBackground()
    {
        auto model = shell();
        model->start();
        firstFrame();
        // Covering the shell stops its clock although the home tab stays selected; uncovering is
        // enough to start it again.
        model->setCovered(true);
        QVERIFY(!model->isActive());
        model->setCovered(false);
        QVERIFY(model->isActive());

        // Counted after the first frame's load, so the final check shows that one return to the
        // foreground asks for the balance exactly once.
        const int balances = calls("balance");
        lifecycle->setState(Qt::ApplicationInactive);
        QVERIFY(!model->isActive());
        drainEvents();
        QCOMPARE(calls("balance"), balances); // leaving loads nothing
        lifecycle->setState(Qt::ApplicationActive);
        drainEvents();
        QVERIFY(model->isActive());
        QCOMPARE(calls("balance"), balances + 1);
    }

    void routesOfAnnouncements()
    {
        auto model = shell();
        model->start();
        QSignalSpy center(model.get(), &HomeShellModel::announcementsRequested);
        QSignalSpy feedback(model.get(), &HomeShellModel::feedbackRequested);
        QSignalSpy updates(model.get(), &HomeShellModel::updateSheetRequested);
        // Routes work before the first frame: the tab changes at once, without draining events.
        model->handleOpsRoute(QStringLiteral("schedule"));
        QCOMPARE(model->selectedTab(), 1);
        model->handleOpsRoute(QStringLiteral("mine"));
        QCOMPARE(model->selectedTab(), 2);
        model->handleOpsRoute(QStringLiteral("updates"));
        model->handleOpsRoute(QStringLiteral("feedback"));
        model->handleOpsRoute(QStringLiteral("announcements"));
        // Names are matched with their case. Tab 2 is selected by now, so if "Schedule" counted as
        // "schedule" the last check would find tab 1. An unknown name is ignored in the same way.
        model->handleOpsRoute(QStringLiteral("Schedule"));
        model->handleOpsRoute(QStringLiteral("elsewhere"));
        QCOMPARE(center.size(), 1);
        QCOMPARE(feedback.size(), 1);
        QCOMPARE(updates.size(), 1);
        QCOMPARE(model->selectedTab(), 2);
    }

    void widgetRouteSelectsTimetable_data()
    {
        QTest::addColumn<QVariant>("route");
        QTest::addColumn<int>("tab");
        QTest::addRow("schedule") << QVariant(QStringLiteral("schedule")) << 1;
        // This word selects a tab as an announcement route, but not as the widget's route, where
        // only "schedule" does.
        QTest::addRow("another word") << QVariant(QStringLiteral("mine")) << 0;
        QTest::addRow("empty") << QVariant(QString()) << 0;
        QTest::addRow("a number") << QVariant(1) << 0;
    }

    void widgetRouteSelectsTimetable()
    {
        QFETCH(QVariant, route);
        QFETCH(int, tab);
        // The number has to stay a JSON number. Sent through toString it would become the text
        // "1", and the row would no longer cover a reply of the wrong type.
        const Json reply = route.typeId() == QMetaType::Int ? Json(route.toInt()) : Json(route.toString().toStdString());
        // Set before the shell exists, so that its first question to the host already gets this
        // reply. The same reply answers every call.
        host->answer = [reply](const RecordingHost::Call &) { return platform::MethodReply(reply); };
        auto model = shell();
        model->start();
        drainEvents();
        QCOMPARE(model->selectedTab(), tab);
    }

    // No room is set up here, so a refresh asks for the balance again but has no electricity
    // reading to ask for.
    void refreshWithoutRoom()
    {
        auto model = shell();
        model->start();
        firstFrame();
        const int balances = calls("balance");
        const int electricity = calls("electricity");
        model->refreshHome();
        drainEvents();
        QCOMPARE(calls("balance"), balances + 1);
        QCOMPARE(calls("electricity"), electricity);
    }

    void disposeStopsEverything()
    {
        auto model = shell();
        model->start();
        firstFrame();
        QVERIFY(model->isActive());
        // The model itself stays alive to the end of the test, so the checks show what dispose
        // does and not what destruction does.
        model->dispose();
        QVERIFY(!model->isActive());
        const int balances = calls("balance");
        // The same trip to the background and back loads the balance once in a live shell; after
        // dispose the count must not move.
        lifecycle->setState(Qt::ApplicationInactive);
        lifecycle->setState(Qt::ApplicationActive);
        drainEvents();
        QCOMPARE(calls("balance"), balances);
    }
};

QIHE_TEST_GUILESS_MAIN(HomeShellModelTest)
#include "tst_home_shell_model.moc"
