/*
 * Drives a campus code controller through visibility, foreground, refresh, session reset and
 * disposal, and checks what it holds, what it asks for and which timers it leaves. Time is
 * virtual: one manual clock feeds the timer source, the fake repository and the controller, so
 * expiry can be tested to the microsecond. Work the controller starts runs in the event loop, so
 * tests drain events before counting requests or reading a new code, while checks made before a
 * drain prove an immediate effect. Codes are numbered as the fake builds them, so a code's text
 * tells which reply is on show.
 */
#include "core/async/virtual_timer_source.h"
#include "core/platform/app_lifecycle.h"
#include "features/campus/application/campus_code_controller.h"
#include "support/event_loop.h"
#include "support/fake_campus_repository.h"
#include "support/test_main.h"

#include <QSignalSpy>
#include <QTest>

using namespace qihe;
using namespace qihe::campus;
using namespace qihe::testing;
using namespace std::chrono_literals;

namespace {

// A fixed start makes every expiry computable: with the default lifetime, the first code requested
// here runs out at exactly kStart + 60 s.
const async::Instant kStart {std::chrono::seconds(1'800'000'000)};
// Expected on every failure state. The fakes below throw failures built from a kind and a message
// only, so the operation has to be added on the way to the controller's state.
const QString kOperation = QStringLiteral("newcard.campus_code.qrcode");

} // namespace

// One instance serves all tests and data rows, so anything a test changes in these members must be
// set again in init().
class TestCampusCodeController : public QObject
{
    Q_OBJECT

    std::unique_ptr<async::ManualClock> clock;
    // Built on a reference to the clock, so the clock has to outlive it. Advancing this source
    // also moves that clock.
    std::unique_ptr<async::VirtualTimerSource> timers;
    std::shared_ptr<FakeCampusRepository> repo;
    std::unique_ptr<CampusCodeController> controller;
    // How long each code the backend hands out stays valid, counted from the start of its request.
    std::chrono::microseconds lifetime = 60s;
    // Counts codes built, not requests made: a reply that throws first leaves it unchanged, and a
    // reply nobody waits for any more still raises it.
    int issued = 0;

    // Includes requests that failed, are still held back or were abandoned, so it shows exactly
    // how often the backend was asked.
    int requests() const { return repo->count(QStringLiteral("campusCode")); }
    // Maps "no usable code" to an empty string, so data rows can expect "" instead of handling an
    // optional.
    QString usableText() const
    {
        const auto code = controller->usableCode();
        return code ? code->qrcode() : QString();
    }
    QString codeText(int number) const { return QStringLiteral("code-%1").arg(number); }

    void showAndWait()
    {
        controller->setVisible(true);
        drainEvents();
    }

private slots:
    void init()
    {
        // Qt Test calls init() before each data row, so every row starts with a new clock, no
        // pending timers and request counts at zero.
        clock = std::make_unique<async::ManualClock>(kStart);
        timers = std::make_unique<async::VirtualTimerSource>(*clock);
        repo = std::make_shared<FakeCampusRepository>();
        // The fake delays its replies on the same virtual timers, so a reply with a delay arrives
        // only once a test advances time that far.
        repo->timers = timers.get();
        lifetime = 60s;
        issued = 0;
        repo->onCampusCode = [this] {
            ++issued;
            // This runs when the reply is due, so the delay is taken off again to get the request
            // time. With a 5 s delay the call happens at kStart + 5 s, requestedAt is kStart and a
            // 60 s code expires at kStart + 60 s. The delay must therefore stay the same while a
            // request is under way.
            const async::Instant requestedAt = clock->now() - repo->delay;
            return CampusCode(codeText(issued), QStringLiteral("12.34"), QStringLiteral("2024010101"),
                QStringLiteral("张三"), true, false, requestedAt + lifetime);
        };
        controller = std::make_unique<CampusCodeController>(repo, *clock, *timers);
    }

    void cleanup()
    {
        // Teardown runs from user to used. The controller goes first, the drain then lets leftover
        // events finish while the repository and timers still exist, and the clock goes last
        // because the timers refer to it.
        controller.reset();
        drainEvents();
        repo.reset();
        timers.reset();
        clock.reset();
    }

    // The code is asked for only while the sheet is open in the foreground; anything else drops it.
    void holdsACodeOnlyWhileShownInForeground_data()
    {
        QTest::addColumn<QStringList>("steps"); // show, hide, fg, bg, refresh, reset, wait, hold, release
        QTest::addColumn<int>("requests");
        QTest::addColumn<QString>("code");
        QTest::addColumn<ResourcePhase>("phase");
        // The expiry timer of a held code is the only one expected, so this is 1 when a code is
        // ready and 0 when idle.
        QTest::addColumn<int>("timers");

        const auto steps = [](const char *text) { return QString::fromLatin1(text).split(u' '); };
        QTest::addRow("foreground while hidden") << steps("bg fg") << 0 << "" << ResourcePhase::idle << 0;
        QTest::addRow("refresh while hidden") << steps("refresh") << 0 << "" << ResourcePhase::idle << 0;
        // No "fg" step is needed: a new controller already counts as being in the foreground.
        QTest::addRow("shown") << steps("show") << 1 << "code-1" << ResourcePhase::ready << 1;
        QTest::addRow("shown in background") << steps("bg show") << 0 << "" << ResourcePhase::idle << 0;
        QTest::addRow("shown, then back to foreground")
            << steps("bg show fg") << 1 << "code-1" << ResourcePhase::ready << 1;
        QTest::addRow("shown, then hidden") << steps("show wait hide") << 1 << "" << ResourcePhase::idle << 0;
        // With no "wait" between the steps the request has not left yet, so hiding cancels it and
        // the backend is never asked. The row above waits first and therefore counts one request.
        QTest::addRow("hidden before the request went out")
            << steps("show hide") << 0 << "" << ResourcePhase::idle << 0;
        QTest::addRow("shown, background") << steps("show wait bg") << 1 << "" << ResourcePhase::idle << 0;
        QTest::addRow("shown, background, back")
            << steps("show wait bg wait fg") << 2 << "code-2" << ResourcePhase::ready << 1;
        // Both refreshes come before the request has gone out and join the load already started by
        // "show", giving one request instead of three.
        QTest::addRow("refresh twice while loading")
            << steps("show refresh refresh") << 1 << "code-1" << ResourcePhase::ready << 1;
        // Here "wait" sends the request and "hold" keeps its reply back, so the refreshes meet a
        // request that is really under way and must join it too.
        QTest::addRow("refresh twice while the request is out")
            << steps("hold show wait refresh refresh release") << 1 << "code-1" << ResourcePhase::ready << 1;
        QTest::addRow("refresh after the sheet closed")
            << steps("show wait hide refresh") << 1 << "" << ResourcePhase::idle << 0;
        QTest::addRow("refresh in background")
            << steps("show wait bg refresh") << 1 << "" << ResourcePhase::idle << 0;
        QTest::addRow("refresh after the code came")
            << steps("show wait refresh") << 2 << "code-2" << ResourcePhase::ready << 1;
        // Showing an already visible sheet is not a no-op: it fetches again and replaces code-1
        // with code-2.
        QTest::addRow("shown twice") << steps("show wait show") << 2 << "code-2" << ResourcePhase::ready << 1;
        // The reset also hides the sheet, so the refresh is ignored just as it is for a closed
        // one.
        QTest::addRow("refresh after a sign-in change")
            << steps("show wait reset refresh") << 1 << "" << ResourcePhase::idle << 0;
        QTest::addRow("shown after a sign-in change")
            << steps("show wait reset wait show") << 2 << "code-2" << ResourcePhase::ready << 1;
    }

    void holdsACodeOnlyWhileShownInForeground()
    {
        QFETCH(QStringList, steps);
        // This local and the later "timers" hide the members of the same name, which is why the
        // comparisons below go through this->.
        QFETCH(int, requests);
        QFETCH(QString, code);
        QFETCH(ResourcePhase, phase);
        QFETCH(int, timers);

        for (const QString &step : steps) {
            if (step == u"show")
                controller->setVisible(true);
            else if (step == u"hide")
                controller->setVisible(false);
            else if (step == u"fg")
                controller->setForeground(true);
            else if (step == u"bg")
                controller->setForeground(false);
            else if (step == u"refresh")
                controller->refresh();
            else if (step == u"reset")
                controller->resetSession();
            else if (step == u"wait")
                drainEvents();
            else if (step == u"hold")
                repo->holdReplies();
            else if (step == u"release")
                repo->releaseReplies();
            else
                QFAIL("unknown step");
        }
        // Lets the last step take effect, since a row may end in "show", "fg" or "release" without
        // a "wait" of its own.
        drainEvents();

        QCOMPARE(this->requests(), requests);
        QCOMPARE(usableText(), code);
        QCOMPARE(controller->hasUsableCode(), !code.isEmpty());
        QCOMPARE(controller->state().phase, phase);
        QCOMPARE(int(this->timers->pendingCount()), timers);
    }

    // Leaving the foreground drops the code at once, before any event runs; the return fetches a
    // new one. Driven through the lifecycle object the root forwards.
    void lifecycleDropsAndRefetchesTheCode()
    {
        platform::AppLifecycle lifecycle;
        connect(&lifecycle, &platform::AppLifecycle::resumedChanged, controller.get(),
            &CampusCodeController::setForeground);
        showAndWait();
        QCOMPARE(usableText(), codeText(1));
        QCOMPARE(controller->property("qrcode").toString(), codeText(1));

        // Attached after the first load, so the count below covers only leaving the foreground:
        // code, phase and foreground flag all change, but listeners get a single signal.
        QSignalSpy changes(controller.get(), &CampusCodeController::changed);
        lifecycle.setState(Qt::ApplicationInactive);
        QVERIFY(!controller->usableCode());
        QVERIFY(!controller->state().data);
        QCOMPARE(controller->state().phase, ResourcePhase::idle);
        QVERIFY(!controller->isForeground());
        QVERIFY(!controller->property("hasUsableCode").toBool());
        QCOMPARE(controller->property("qrcode").toString(), QString());
        QCOMPARE(changes.count(), 1);
        QCOMPARE(timers->pendingCount(), 0u);

        // Going from inactive to suspended is no second departure. Ten minutes is far beyond the
        // 60 s lifetime, so a timer left running would show up as a second request.
        lifecycle.setState(Qt::ApplicationSuspended);
        timers->advance(10min);
        drainEvents();
        QCOMPARE(requests(), 1);

        lifecycle.setState(Qt::ApplicationActive);
        // Read before any drain: the phase turns to loading inside the signal call, while the
        // request itself goes out with the next events.
        QCOMPARE(controller->state().phase, ResourcePhase::loading);
        drainEvents();
        QCOMPARE(requests(), 2);
        QCOMPARE(usableText(), codeText(2));
        QCOMPARE(timers->pendingCount(), 1u);
    }

    // The next code is asked for exactly when the current one expires, counting from the start of
    // its request, and nothing is usable while that request runs.
    void expiryFetchesTheNextCode_data()
    {
        QTest::addColumn<int>("validFor"); // seconds
        QTest::addColumn<int>("replyDelay"); // seconds
        QTest::addRow("60 s, instant reply") << 60 << 0;
        QTest::addRow("60 s, reply after 5 s") << 60 << 5;
        QTest::addRow("1 s, instant reply") << 1 << 0;
    }

    void expiryFetchesTheNextCode()
    {
        QFETCH(int, validFor);
        QFETCH(int, replyDelay);
        lifetime = std::chrono::seconds(validFor);
        repo->delay = std::chrono::seconds(replyDelay);

        controller->setVisible(true);
        drainEvents();
        // Brings a delayed reply in; for the instant rows this advances by zero.
        timers->advance(repo->delay);
        drainEvents();
        QCOMPARE(usableText(), codeText(1));
        const async::Instant expiry = controller->usableCode()->expiresAt();
        // The reply delay must not extend the code: a reply after 5 s still expires at kStart + 60
        // s, leaving 55 s of use.
        QVERIFY(expiry == kStart + lifetime);

        // One microsecond early nothing may happen yet, which rules out a timer that fires ahead
        // of time or a refetch with a safety margin.
        timers->advanceTo(expiry - 1us);
        drainEvents();
        QCOMPARE(requests(), 1);
        QCOMPARE(usableText(), codeText(1));

        // Holding the second reply keeps the controller in the loading phase, so the gap between
        // two codes can be checked both before and after events run.
        repo->holdReplies();
        timers->advanceTo(expiry);
        QVERIFY(!controller->usableCode());
        QCOMPARE(controller->state().phase, ResourcePhase::loading);
        drainEvents();
        QCOMPARE(requests(), 2);
        QVERIFY(!controller->usableCode());
        QCOMPARE(controller->state().phase, ResourcePhase::loading);
        QVERIFY(!controller->hasUsableCode());

        repo->releaseReplies();
        timers->advance(repo->delay);
        drainEvents();
        QCOMPARE(requests(), 2);
        QCOMPARE(usableText(), codeText(2));
        // Lifetimes follow on without drift. With a 5 s delay the second request starts at 60 s,
        // its reply comes at 65 s and it expires at 120 s.
        QVERIFY(controller->usableCode()->expiresAt() == expiry + lifetime);
        QCOMPARE(timers->pendingCount(), 1u);

        timers->advanceTo(expiry + lifetime - 1us);
        drainEvents();
        QCOMPARE(requests(), 2);
    }

    // The wall clock decides, not the timer: at the expiry instant the code is no longer shown.
    void usableCodeAroundExpiry_data()
    {
        QTest::addColumn<qint64>("offset"); // microseconds from the expiry instant
        QTest::addColumn<bool>("usable");
        QTest::addRow("just before") << qint64(-1) << true;
        QTest::addRow("exactly at") << qint64(0) << false;
        QTest::addRow("an hour after") << qint64(3'600'000'000) << false;
    }

    void usableCodeAroundExpiry()
    {
        QFETCH(qint64, offset);
        QFETCH(bool, usable);
        showAndWait();
        const async::Instant expiry = controller->state().data->expiresAt();
        // Setting the clock directly fires no timer, so the controller still holds the code and
        // usability depends on the comparison with the current time alone.
        clock->set(expiry + std::chrono::microseconds(offset));
        QCOMPARE(controller->usableCode().has_value(), usable);
        QCOMPARE(controller->hasUsableCode(), usable);
        QCOMPARE(!controller->property("qrcode").toString().isEmpty(), usable);
        // The phase stays ready even past expiry because only the timer starts the next fetch. A
        // reader must therefore ask for the usable code and not rely on the phase.
        QCOMPARE(controller->state().phase, ResourcePhase::ready);
    }

    // A failed fetch, or a code that comes already expired, leaves a failure and no timer until
    // the sheet retries.
    void failedFetchWaitsForARetry_data()
    {
        QTest::addColumn<int>("answer"); // 0 network failure, 1 session refused, 2 valid for 3 s but replied
                                         // after 5 s, 3 expired before
        QTest::addColumn<CampusFailureKind>("kind");
        QTest::addColumn<QString>("message");
        QTest::addRow("network failure") << 0 << CampusFailureKind::network << "网络连接失败";
        QTest::addRow("session refused") << 1 << CampusFailureKind::unauthenticated << "登录状态已失效";
        // The fake throws nothing for this row or the next; it returns a code whose expiry has
        // passed, and the rejection with its message has to arise from that.
        QTest::addRow("expired on arrival") << 2 << CampusFailureKind::rejected << "付款码已过期，请重新获取";
        QTest::addRow("expired before the request")
            << 3 << CampusFailureKind::rejected << "付款码已过期，请重新获取";
    }

    void failedFetchWaitsForARetry()
    {
        QFETCH(int, answer);
        QFETCH(CampusFailureKind, kind);
        QFETCH(QString, message);
        // A copy of the callback from init(), needed both to build codes inside the replacement
        // and to put the normal behaviour back for the retry.
        const auto goodCode = repo->onCampusCode;
        repo->onCampusCode = [&]() -> CampusCode {
            if (answer == 0)
                throw CampusFailure(CampusFailureKind::network, QStringLiteral("网络连接失败"));
            if (answer == 1)
                throw CampusFailure(CampusFailureKind::unauthenticated, QStringLiteral("登录状态已失效"));
            return goodCode();
        };
        if (answer == 2) {
            // The code is requested at kStart and expires at kStart + 3 s, but arrives at kStart +
            // 5 s, so it is already 2 s too old.
            lifetime = 3s;
            repo->delay = 5s;
        } else if (answer == 3) {
            // With no delay, the expiry is one second before the request itself.
            lifetime = -1s;
        }

        controller->setVisible(true);
        drainEvents();
        timers->advance(repo->delay);
        drainEvents();
        QCOMPARE(controller->state().phase, ResourcePhase::failure);
        QVERIFY(!controller->state().data);
        QCOMPARE(controller->state().failure->kind(), kind);
        QCOMPARE(controller->state().failure->operation(), std::optional(kOperation));
        QCOMPARE(controller->failureMessage(), message);
        QVERIFY(!controller->usableCode());
        QCOMPARE(timers->pendingCount(), 0u);

        // An hour without a second request shows that a failure is not retried automatically,
        // whatever its kind.
        timers->advance(1h);
        drainEvents();
        QCOMPARE(requests(), 1);

        repo->onCampusCode = goodCode;
        lifetime = 60s;
        repo->delay = 0s;
        controller->refresh();
        drainEvents();
        QCOMPARE(requests(), 2);
        QVERIFY(controller->usableCode());
        // A successful retry must also clear the old message, or the sheet would show an error
        // beside a valid code.
        QCOMPARE(controller->failureMessage(), QString());
        QCOMPARE(timers->pendingCount(), 1u);
    }

    // A reply that arrives after the sheet closed, the app left, the sign-in changed or the
    // controller ended shows nothing and starts no timer.
    void lateReplyIsDropped_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<ResourcePhase>("phase");
        QTest::addRow("sheet closed") << "hide" << ResourcePhase::idle;
        QTest::addRow("app left") << "bg" << ResourcePhase::idle;
        QTest::addRow("sign-in changed") << "reset" << ResourcePhase::idle;
        // Disposal freezes the state as it was, so the phase remains loading, whereas the other
        // ways of leaving reset it to idle.
        QTest::addRow("disposed") << "dispose" << ResourcePhase::loading;
        QTest::addRow("destroyed") << "destroy" << ResourcePhase::idle;
        QTest::addRow("sheet reopened") << "hide show" << ResourcePhase::ready;
    }

    void lateReplyIsDropped()
    {
        QFETCH(QString, action);
        QFETCH(ResourcePhase, phase);
        repo->holdReplies();
        controller->setVisible(true);
        drainEvents();
        // Makes sure the request is really out before the action; otherwise it could be cancelled
        // unsent and there would be no late reply to test.
        QCOMPARE(requests(), 1);

        for (const QString &step : action.split(u' ')) {
            if (step == u"hide")
                controller->setVisible(false);
            else if (step == u"show")
                controller->setVisible(true);
            else if (step == u"bg")
                controller->setForeground(false);
            else if (step == u"reset")
                controller->resetSession();
            else if (step == u"dispose")
                controller->dispose();
            else if (step == u"destroy")
                controller.reset();
            // Draining after each step lets "hide" settle before "show", so reopening sends a
            // request of its own instead of merging with the first.
            drainEvents();
        }
        // With the controller gone, what remains to check is that the late reply runs through
        // without it and leaves no timer behind.
        if (!controller) {
            repo->releaseReplies();
            drainEvents();
            QCOMPARE(timers->pendingCount(), 0u);
            return;
        }
        // Connected afterwards, so they hear anything the late reply would still cause.
        QSignalSpy changes(controller.get(), &CampusCodeController::changed);
        QSignalSpy resourceChanges(&controller->resource(), &ResourceControllerBase::changed);
        repo->releaseReplies();
        drainEvents();

        QCOMPARE(controller->state().phase, phase);
        if (phase == ResourcePhase::ready) {
            // Only the reopened sheet's own request counts, with its single timer.
            QCOMPARE(requests(), 2);
            // Both held replies are built on release, the abandoned one as code-1. Seeing code-2
            // proves that the older reply did not win.
            QCOMPARE(usableText(), codeText(2));
            QCOMPARE(timers->pendingCount(), 1u);
            return;
        }
        QVERIFY(!controller->state().data);
        QVERIFY(!controller->usableCode());
        QCOMPARE(timers->pendingCount(), 0u);
        QCOMPARE(changes.count(), 0);
        QCOMPARE(resourceChanges.count(), 0);
        timers->advance(1h);
        drainEvents();
        QCOMPARE(requests(), 1);
    }

    // After a sign-in change the sheet, still open on screen, has to ask again: nothing of the
    // old account shows, and only setVisible(true) fetches.
    void signInChangeClosesTheCode()
    {
        showAndWait();
        // Attached once the sheet is open, so the one signal counted is the reset closing it.
        QSignalSpy visibility(controller.get(), &CampusCodeController::visibleChanged);
        controller->resetSession();
        QVERIFY(!controller->isVisible());
        QCOMPARE(visibility.count(), 1);
        QVERIFY(!controller->state().data);
        QCOMPARE(timers->pendingCount(), 0u);

        // A return to the foreground and a refresh each fetch for an open sheet; here both must do
        // nothing, because the reset left the sheet hidden.
        controller->setForeground(false);
        controller->setForeground(true);
        controller->refresh();
        drainEvents();
        QCOMPARE(requests(), 1);
        QVERIFY(!controller->usableCode());

        controller->setVisible(true);
        drainEvents();
        QCOMPARE(requests(), 2);
        QCOMPARE(usableText(), codeText(2));
    }

    // After dispose nothing is asked for, nothing changes and nobody hears about it.
    void disposeEndsEverything()
    {
        // Loads a code first, so that disposal has a running expiry timer to cancel and a ready
        // state to preserve.
        showAndWait();
        controller->dispose();
        QVERIFY(controller->isDisposed());
        QVERIFY(controller->resource().isDisposed());
        QCOMPARE(timers->pendingCount(), 0u);
        // Connected afterwards: dispose released the listeners it had.
        QSignalSpy changes(controller.get(), &CampusCodeController::changed);
        QSignalSpy resourceChanges(&controller->resource(), &ResourceControllerBase::changed);
        QSignalSpy visibility(controller.get(), &CampusCodeController::visibleChanged);

        const auto completion = controller->setVisible(true);
        // The completion is finished at once, without draining events, so a caller waiting on it
        // after disposal does not hang.
        QVERIFY(completion.isFinished());
        controller->setForeground(false);
        controller->setForeground(true);
        controller->refresh();
        controller->resetSession();
        timers->advance(1h);
        drainEvents();
        QCOMPARE(requests(), 1);
        QCOMPARE(changes.count(), 0);
        QCOMPARE(resourceChanges.count(), 0);
        QCOMPARE(visibility.count(), 0);
        // Still the phase from before disposal: neither the reset, the background switch nor the
        // hour past expiry may alter it.
        QCOMPARE(controller->state().phase, ResourcePhase::ready);
    }
};

QIHE_TEST_GUILESS_MAIN(TestCampusCodeController)
#include "tst_campus_code_controller.moc"
