// The widget's timeline document on its way to the host app: when it is sent, when the host is
// told to drop it, and how the line of host calls copes with slow, failing and missing hosts.

#include "core/async/virtual_timer_source.h"
#include "features/auth/application/auth_controller.h"
#include "features/campus/application/widget_bridge.h"
#include "features/campus/domain/campus_fixtures.h"
#include "support/event_loop.h"
#include "support/fake_auth_repository.h"
#include "support/fake_widget_source.h"
#include "support/recording_host.h"
#include "support/test_main.h"
#include "support/wait_for_future.h"

#include <qihe/build_settings.h>

#include <QTest>

#include <stdexcept>

using namespace qihe;
using namespace qihe::campus;
using namespace qihe::testing;
using namespace std::chrono;
using namespace std::chrono_literals;

namespace {

// The constant holds the channel name as UTF-16. Both the RecordingHost of init() and the filter
// in methods() use this one QString, so they cannot drift apart.
const QString kWidgets = QString::fromUtf16(platform::kWidgetsChannel);
const QString kSync = QStringLiteral("sync");
const QString kClear = QStringLiteral("clear");

// Monday 3 March 2025, 07:00 campus time (UTC+8): a teaching day of the sample term, with the
// first class at 08:00.
const async::Instant kMorning {sys_days {2025y / March / 3} - 1h};

// The documents carry instants as whole milliseconds since the epoch. The cast drops any finer
// part, so the result can be compared directly with an entry's "at".
qint64 millisOf(async::Instant instant)
{
    return duration_cast<milliseconds>(instant.time_since_epoch()).count();
}

Schedule bridgeSchedule()
{
    return Schedule::fromJson(fixtures::load("schedule.json"));
}

// A host whose every call fails inside the app, before any channel is reached.
class FailingHost final : public WidgetHost
{
public:
    // Filled before the failure, so a test can tell a call that was made and failed from one that
    // was never made.
    QStringList calls;

    QCoro::Task<> sync(Json) override { return fail(&calls, kSync); }
    QCoro::Task<> clear() override { return fail(&calls, kClear); }

private:
    // A static coroutine, so its frame holds no reference to the host. The list is reached through
    // a pointer but touched only before the first suspension, while the method name is taken by
    // value and lives in the frame.
    static QCoro::Task<> fail(QStringList *calls, QString method)
    {
        calls->append(method);
        // The error is thrown after a co_await, so it reaches the bridge through the awaited task
        // and not as a plain exception out of sync() or clear().
        co_await async::laterTurn();
        throw std::runtime_error("host went away");
    }
};

} // namespace

// Each test drives one bridge between a fake timetable source, a real sign-in controller over a
// fake repository, and a host that records what arrives on the widgets channel. Time comes from
// the manual clock and the virtual timers, so a test moves it by hand and then drains the event
// loop before it looks at the recorded calls.
class TestWidgetBridge : public QObject
{
    Q_OBJECT

    std::unique_ptr<async::ManualClock> clock;
    // Built on the clock by reference, and in turn handed by reference to the controller and the
    // bridge. Clock and timers therefore have to be destroyed last.
    std::unique_ptr<async::VirtualTimerSource> timers;
    std::shared_ptr<FakeAuthRepository> repo;
    std::unique_ptr<auth::AuthController> authController;
    std::unique_ptr<FakeWidgetSource> source;
    std::unique_ptr<RecordingHost> host;
    std::unique_ptr<WidgetBridge> bridge;

    // With no widgetHost the calls show up in the RecordingHost's list; a host passed in takes
    // them itself. Called a second time, this builds the new bridge before the old one is
    // destroyed, so use it only while the old one has not been started.
    void makeBridge(std::shared_ptr<WidgetHost> widgetHost = nullptr)
    {
        bridge = std::make_unique<WidgetBridge>(
            authController.get(), source.get(), std::move(widgetHost), *clock, *timers);
    }

    // Signs in with a session that expires in `expiresIn` (under two minutes calls for a renewal).
    void signIn(seconds expiresIn = 2h)
    {
        // The lambda stays in the repository after signIn() returns, hence expiresIn by value. The
        // expiry is counted from the clock at the time of the answer, not from when the lambda was
        // set.
        repo->onSignIn = [this, expiresIn](auto...) {
            return auth::AuthSession(QStringLiteral("qh2_a"), QStringLiteral("2024010101"),
                QStringLiteral("password"), clock->now() + expiresIn);
        };
        QCoro::waitFor(authController->signIn(QStringLiteral("2024010101"), QStringLiteral("pw")));
        // By default a failed QCOMPARE returns from this helper only: the test is marked as
        // failed, but its body runs on.
        QCOMPARE(authController->state().phase(), auth::AuthPhase::authenticated);
    }

    // Lets the queued host calls run to their end (nothing here waits on the wall clock).
    static void settle() { drainEvents(200); }

    // Moves virtual time by one push interval and then drains the loop, so the calls that the
    // timer set off are recorded before the test compares them.
    void tick()
    {
        timers->advance(WidgetBridge::kInterval);
        settle();
    }

    QStringList methods() const { return host->methods(kWidgets); }

    // Searches from the newest call back and skips clears, so it finds the last document even when
    // a clear followed it. Without any sync it returns a null Json, on which at() throws.
    Json lastDocument() const
    {
        for (auto call = host->calls().crbegin(); call != host->calls().crend(); ++call) {
            // The document travels as text inside the "raw" argument, so it has to be parsed a
            // second time here.
            if (call->method == kSync)
                return Json::parse(call->arguments.at("raw").get<std::string>());
        }
        return Json();
    }

    // Runs one named step of a data row. "notify" sets the source to the schedule it already has,
    // so that a resulting send can come only from the notification and not from a new timetable.
    // "clock" moves the time without asking for a push.
    void act(const QString &step)
    {
        if (step == u"push")
            bridge->push();
        else if (step == u"notify")
            source->set(source->schedule);
        else if (step == u"tick")
            timers->advance(WidgetBridge::kInterval);
        else if (step == u"clock")
            clock->advance(1s);
        else if (step == u"sameAccent")
            bridge->setAccent(bridge->accent());
        else if (step == u"newAccent")
            bridge->setAccent(0xFF00A86B);
        else if (step == u"clear")
            bridge->clear();
        else
            QFAIL(qPrintable(QStringLiteral("unknown step ") + step));
        // Each step's host calls end before the next step begins. These rows therefore say nothing
        // about sends that overlap; aWaitingSendIsCheckedAtItsTurn() covers those.
        settle();
    }

private slots:
    void init()
    {
        clock = std::make_unique<async::ManualClock>(kMorning);
        timers = std::make_unique<async::VirtualTimerSource>(*clock);
        repo = std::make_shared<FakeAuthRepository>();
        // The controller shares the bridge's clock and timers, so advancing the timers may also
        // fire work of the sign-in.
        authController = std::make_unique<auth::AuthController>(
            repo, [] {}, *clock, *timers);
        source = std::make_unique<FakeWidgetSource>();
        source->schedule = bridgeSchedule();
        host = std::make_unique<RecordingHost>(QStringList {kWidgets});
        // The bridge is built but not started: tests choose whether start() comes before or after
        // the sign-in.
        makeBridge();
    }

    void cleanup()
    {
        // The bridge goes first because it was given raw pointers to the controller and the
        // source. The loop is then drained while the host can still answer calls left in the line.
        bridge.reset();
        settle();
        host.reset();
        source.reset();
        authController.reset();
        // A second drain, for what the controller left behind, while the repository, timers and
        // clock it was given still exist.
        settle();
        repo.reset();
        timers.reset();
        clock.reset();
    }

    // The expected lists include the send made by start(). In "push notify push" the first push
    // finds the same document and sends nothing, the notification sends it regardless, and the
    // last push again sends nothing: two syncs.
    void sendsWhatChangedOrIsForced_data()
    {
        QTest::addColumn<QString>("steps");
        QTest::addColumn<QStringList>("expected");
        const QStringList once {kSync};
        const QStringList twice {kSync, kSync};
        QTest::addRow("start while signed in") << "" << once;
        QTest::addRow("same document twice") << "push push" << once;
        QTest::addRow("source notified in between") << "push notify push" << twice;
        // The document contains the current time, so a second on the clock is enough to make it a
        // different one.
        QTest::addRow("clock moved") << "clock push" << twice;
        QTest::addRow("minute push") << "tick" << twice;
        QTest::addRow("three minutes") << "tick tick tick" << QStringList {kSync, kSync, kSync, kSync};
        QTest::addRow("same accent") << "sameAccent" << once;
        QTest::addRow("new accent") << "newAccent" << twice;
        QTest::addRow("new accent set twice") << "newAccent newAccent" << twice;
        // A clear makes the bridge forget what it sent last. Otherwise the unchanged document
        // would be held back and the widget would stay empty.
        QTest::addRow("same document after a clear") << "clear push" << QStringList {kSync, kClear, kSync};
    }

    void sendsWhatChangedOrIsForced()
    {
        QFETCH(QString, steps);
        QFETCH(QStringList, expected);
        signIn();
        bridge->start();
        settle();
        // Skipping empty parts lets the row with no steps run none; an empty step would end in the
        // QFAIL of act().
        for (const QString &step : steps.split(u' ', Qt::SkipEmptyParts))
            act(step);

        QCOMPARE(methods(), expected);
        // Each document is built with the accent and the clock of its moment.
        const Json document = lastDocument();
        QCOMPARE(document.at("accent").get<quint32>(), bridge->accent());
        QCOMPARE(document.at("entries").at(0).at("at").get<qint64>(), millisOf(clock->now()));
    }

    void syncHandsOverTheDocumentText()
    {
        signIn();
        bridge->start();
        settle();
        QCOMPARE(methods(), QStringList {kSync});
        // A copy, since the clear further down adds to the recorded calls.
        const Json arguments = host->calls().constFirst().arguments;
        QCOMPARE(arguments.size(), std::size_t(2));
        QCOMPARE(arguments.at("group").get<std::string>(), std::string(build::kAppGroup));
        const std::string raw = arguments.at("raw").get<std::string>();
        const Json document = Json::parse(raw);
        // Compact, with the class title's characters as they are.
        QCOMPARE(raw, document.dump());
        // Looks for a literal backslash followed by u, the start of a JSON escape for a non-ASCII
        // character.
        QVERIFY(raw.find("\\u") == std::string::npos);
        QVERIFY(raw.find("高等数学A(下)") != std::string::npos);
        QCOMPARE(document.at("accent").get<quint32>(), WidgetBridge::kDefaultAccent);
        // It is 07:00 and the first class starts at 08:00, so the day's classes are still ahead.
        QCOMPARE(document.at("status").get<std::string>(), std::string("upcoming"));

        waitForFuture(bridge->clear());
        QCOMPARE(methods(), (QStringList {kSync, kClear}));
        // "clear" goes without arguments (not even an empty map).
        QVERIFY(host->calls().constLast().arguments.is_null());
    }

    void followsTheSignIn()
    {
        // Signed out: nothing at start, then a clear on every push, the minute ones too.
        bridge->start();
        settle();
        QCOMPARE(methods(), QStringList());
        // Clears are not held back as repeats: the tick sends one and the explicit push another.
        tick();
        waitForFuture(bridge->push());
        QCOMPARE(methods(), (QStringList {kClear, kClear}));

        // Every notification of the sign-in sends a clear while signed out and the document
        // while signed in, even an unchanged one (the renewal's).
        host->clearCalls();
        QStringList expected;
        QObject listener;
        // The expected calls are written down from the controller's own notifications, so the test
        // does not depend on how many there are. The listener is declared after the list and so is
        // destroyed, and disconnected, before it.
        connect(authController.get(), &auth::AuthController::stateChanged, &listener, [&] {
            expected << (authController->state().phase() == auth::AuthPhase::authenticated ? kSync : kClear);
        });
        // Sixty seconds is under the two-minute limit, so refreshSession() below really renews;
        // with the default two hours it would have nothing to do.
        signIn(60s);
        settle();
        repo->onRefresh = [this](const auth::AuthSession &) {
            return auth::AuthSession(QStringLiteral("qh2_b"), QStringLiteral("2024010101"),
                QStringLiteral("password"), clock->now() + 2h);
        };
        QCoro::waitFor(authController->refreshSession());
        settle();
        QVERIFY2(expected.count(kSync) >= 2, "the renewal did not notify while signed in");
        QCoro::waitFor(authController->signOut());
        settle();
        tick();
        expected << kClear;
        QCOMPARE(methods(), expected);
    }

    void withoutTimetableNothingIsSent()
    {
        signIn();
        // Emptied directly instead of through set(), so the bridge starts without a timetable and
        // without a notification.
        source->schedule.reset();
        bridge->start();
        act("push");
        act("tick");
        act("notify");
        act("newAccent");
        QCOMPARE(methods(), QStringList());

        // The notification alone brings the document to the host; no push is needed.
        source->set(bridgeSchedule());
        settle();
        QCOMPARE(methods(), QStringList {kSync});
        // The host keeps the last document while the timetable is away.
        source->set(std::nullopt);
        tick();
        QCOMPARE(methods(), QStringList {kSync});
    }

    // Rows name what happens while the second document waits for the reply to the first. A clear
    // or a dispose drops the waiting document, and only a clear adds a call of its own, also after
    // a dispose.
    void aWaitingSendIsCheckedAtItsTurn_data()
    {
        QTest::addColumn<QString>("meanwhile");
        QTest::addColumn<QStringList>("expected"); // and a clear per sign-in notification
        QTest::addRow("nothing") << "" << QStringList {kSync, kSync};
        QTest::addRow("clear") << "clear" << QStringList {kSync, kClear};
        QTest::addRow("sign-out") << "signOut" << QStringList {kSync};
        QTest::addRow("dispose") << "dispose" << QStringList {kSync};
        QTest::addRow("sign-in controller gone") << "authGone" << QStringList {kSync};
        QTest::addRow("dispose, then clear") << "dispose clear" << QStringList {kSync, kClear};
    }

    void aWaitingSendIsCheckedAtItsTurn()
    {
        QFETCH(QString, meanwhile);
        QFETCH(QStringList, expected);
        signIn();
        // Set before start(), so that the very first sync stays unanswered and keeps the line
        // occupied.
        host->holdReplies();
        bridge->start();
        settle();
        // Without this step the push would find the same document and queue nothing, and there
        // would be no waiting send to check.
        clock->advance(1s);
        bridge->push();
        settle();
        // The second send waits behind the slow first one.
        QCOMPARE(methods(), QStringList {kSync});

        int notifications = 0;
        QObject listener;
        // Connected after the sign-in, so only notifications caused by the steps are counted.
        connect(
            authController.get(), &auth::AuthController::stateChanged, &listener, [&] { ++notifications; });
        for (const QString &step : meanwhile.split(u' ', Qt::SkipEmptyParts)) {
            if (step == u"clear")
                bridge->clear();
            else if (step == u"dispose")
                bridge->dispose();
            else if (step == u"signOut")
                QCoro::waitFor(authController->signOut());
            else if (step == u"authGone")
                authController.reset();
        }
        host->releaseReplies();
        settle();
        // Each notification while signed out adds a clear. Were signing out to notify twice, the
        // row would expect sync, clear, clear.
        for (int i = 0; i < notifications; ++i)
            expected << kClear;
        QCOMPARE(methods(), expected);
    }

    void disposeEndsTheWork()
    {
        signIn();
        // A dispose before start() does not use the bridge up: the start that follows still sends.
        bridge->dispose();
        bridge->start();
        settle();
        QCOMPARE(methods(), QStringList {kSync});

        bridge->dispose();
        bridge->dispose();
        QVERIFY(!bridge->isStarted());
        // On a started bridge each of these would reach the host, either as a changed document or
        // as a forced one.
        act("tick");
        act("notify");
        act("newAccent");
        act("push");
        QCoro::waitFor(authController->signOut());
        settle();
        QCOMPARE(methods(), QStringList {kSync});
        // The bridge and the controller share these timers, so the count is taken after the
        // sign-out, when neither should have one left.
        QCOMPARE(timers->pendingCount(), std::size_t(0));

        // A clear still reaches the host.
        waitForFuture(bridge->clear());
        QCOMPARE(methods(), (QStringList {kSync, kClear}));
    }

    void outlivesTheSignInAndTheTimetable()
    {
        signIn();
        bridge->start();
        settle();
        // The bridge still has the pointer it was given. A source that is gone has to count as a
        // missing timetable, which sends neither a document nor a clear.
        source.reset();
        tick();
        QCOMPARE(methods(), QStringList {kSync});
        // Without the sign-in controller the student counts as signed out.
        authController.reset();
        tick();
        QCOMPARE(methods(), (QStringList {kSync, kClear}));
    }

    void aFailingHostNeverBlocksTheLine_data()
    {
        QTest::addColumn<QString>("failure");
        QTest::addRow("no host") << "none";
        QTest::addRow("error reply") << "error";
        QTest::addRow("throwing host handler") << "throws";
        QTest::addRow("not implemented") << "notImplemented";
        QTest::addRow("failing widget host") << "widgetHost";
    }

    void aFailingHostNeverBlocksTheLine()
    {
        QFETCH(QString, failure);
        auto failing = std::make_shared<FailingHost>();
        // With the RecordingHost gone nothing answers the channel. This row can check only that
        // the completions end, as no list of calls is left to compare.
        if (failure == u"none")
            host.reset();
        else if (failure == u"widgetHost")
            makeBridge(failing);
        else
            host->answer = [failure](const RecordingHost::Call &) -> platform::MethodReply {
                if (failure == u"error")
                    return platform::MethodError {
                        QStringLiteral("unavailable"), QStringLiteral("不可用"), Json()};
                if (failure == u"notImplemented")
                    return platform::MethodNotImplemented {};
                // Reached by the "throws" row; the other two answers have returned by now.
                throw std::runtime_error("host bug");
            };
        signIn();
        bridge->start();
        settle();

        // An unchanged document is not sent again after its send failed; a changed one is, and
        // so is a clear. Every completion ends.
        QList<Completion> completions {bridge->push()};
        // Makes the second push a new document. Start sends one, the push before this line none,
        // the push after it one, and then comes the clear: sync, sync, clear.
        clock->advance(1s);
        completions << bridge->push() << bridge->clear();
        for (Completion completion : std::as_const(completions)) {
            QTRY_VERIFY(completion.isFinished());
            // Being finished is not enough: the host's failure must not come out of the completion
            // either, or callers of push() and clear() would have to catch it.
            QVERIFY_THROWS_NO_EXCEPTION(completion.waitForFinished());
        }
        settle();
        const QStringList expected {kSync, kSync, kClear};
        // This host records in its own list, because its calls never get as far as the channel.
        if (failure == u"widgetHost")
            QCOMPARE(failing->calls, expected);
        else if (host)
            QCOMPARE(methods(), expected);
    }
};

QIHE_TEST_GUILESS_MAIN(TestWidgetBridge)
#include "tst_widget_bridge.moc"
