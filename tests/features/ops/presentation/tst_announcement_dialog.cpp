// The modal announcement dialog: its countdown on virtual time, the ways out it allows, its
// confirmation (awaited once, closing once) and its action button.

#include "core/async/detached.h"
#include "features/ops/presentation/announcement_dialog_model.h"
#include "ops_fixture.h"
#include "support/test_main.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QSignalSpy>
#include <QTest>

#include <stdexcept>

using namespace qihe;
using namespace qihe::ops;
using namespace qihe::testing;
using namespace std::chrono_literals;

namespace {

// With only a delay given, the announcement needs no confirmation and is not dismissible. Such a
// dialog refuses to pop while it counts and allows it afterwards, and its barrier does not dismiss
// it.
AppAnnouncement modal(int delaySeconds, bool requireConfirm = false, bool dismissible = false)
{
    AppAnnouncement::Fields fields = announcementFields(QStringLiteral("m1"), {QStringLiteral("modal")});
    fields.body = QStringLiteral("请于今晚前完成选课。");
    fields.confirmDelaySeconds = delaySeconds;
    fields.requireConfirm = requireConfirm;
    fields.dismissible = dismissible;
    return AppAnnouncement(std::move(fields));
}

// A confirm action the test finishes (or fails) when it likes.
struct HeldConfirm
{
    // Counts the times the action was started, not how often it ended, so a test can tell an
    // ignored confirm() from one still waiting.
    int calls = 0;
    // Replaced on each run of the action, so finish() and fail() settle the latest run. It is null
    // until the action has run once, so both need a confirm() that got through first.
    std::shared_ptr<QPromise<void>> promise;

    // The returned closure holds a bare pointer to this object, which therefore has to outlive the
    // dialog using it. The tests declare it before the dialog for that reason.
    AnnouncementDialogModel::ConfirmAction action()
    {
        return [this] {
            ++calls;
            promise = std::make_shared<QPromise<void>>();
            // Started before the future is handed out, so the waiting side sees an operation in
            // progress that ends when the test says so.
            promise->start();
            return promise->future();
        };
    }
    void finish() { promise->finish(); }
    void fail()
    {
        // The exception has to be stored before finish(): a finished promise ignores one that
        // comes later, and the dialog would then see a success.
        promise->setException(std::make_exception_ptr(std::runtime_error("store unavailable")));
        promise->finish();
    }
};

} // namespace

// Qt Test runs each private slot as a test, once per row where a matching _data slot exists. The
// tests build clock, timer source and dialog in that order, so the dialog is destroyed while the
// timers it was given still exist. No test waits for real seconds: the countdown moves only
// through timers.advance().
class TestAnnouncementDialog : public QObject
{
    Q_OBJECT

private slots:
    // The labels are the whole sequence from opening to the end, so a delay of n seconds needs n +
    // 1 of them: 3 gives "3s", "2s", "1s" and the final label. A single label means the button is
    // enabled from the start.
    void countdown_data()
    {
        QTest::addColumn<int>("delay");
        QTest::addColumn<QStringList>("labels");

        QTest::addRow("no delay") << 0 << QStringList {"我知道了"};
        QTest::addRow("three seconds")
            << 3 << QStringList {"请阅读公告 (3s)", "请阅读公告 (2s)", "请阅读公告 (1s)", "我知道了"};
        QTest::addRow("one second") << 1 << QStringList {"请阅读公告 (1s)", "我知道了"};
    }

    // Each second of virtual time takes one off; the label and the button follow.
    void countdown()
    {
        QFETCH(int, delay);
        QFETCH(QStringList, labels);
        async::ManualClock clock(kNow);
        async::VirtualTimerSource timers(clock);
        AnnouncementDialogModel dialog(modal(delay), {}, timers);
        // Attached after construction, so it counts the ticks alone: a delay of 3 must give
        // exactly 3 signals, and a delay of 0 none.
        QSignalSpy changed(&dialog, &AnnouncementDialogModel::changed);

        QStringList seen {dialog.confirmLabel()};
        QCOMPARE(dialog.confirmEnabled(), labels.size() == 1);
        // The loop ends when the dialog has no timer left. A countdown that kept its timer running
        // at zero would hang here, so the end of the loop is itself part of the check.
        while (timers.pendingCount() > 0) {
            // Stopping one millisecond short shows that the label holds for the full second; the
            // remaining millisecond then brings the change.
            timers.advance(999ms);
            QCOMPARE(dialog.confirmLabel(), seen.last());
            timers.advance(1ms);
            seen.append(dialog.confirmLabel());
        }
        QCOMPARE(seen, labels);
        QCOMPARE(changed.size(), delay);
        QCOMPARE(dialog.remaining(), 0);
        QVERIFY(dialog.confirmEnabled());
    }

    // A delay of 45 seconds is cut to 30. The button is still disabled after 29 seconds and
    // enabled at 30 with no timer pending, so the other 15 seconds are dropped, not counted later.
    void longDelayCountsFromThirty()
    {
        async::ManualClock clock(kNow);
        async::VirtualTimerSource timers(clock);
        AnnouncementDialogModel dialog(modal(45), {}, timers);
        QCOMPARE(dialog.confirmLabel(), QStringLiteral("请阅读公告 (30s)"));
        timers.advance(29s);
        QVERIFY(!dialog.confirmEnabled());
        timers.advance(1s);
        QVERIFY(dialog.confirmEnabled());
        QCOMPARE(timers.pendingCount(), std::size_t(0));
    }

    // Destroys the model with 3 of its 5 seconds left. The pending timer must go with it at once;
    // the final advance runs well past the old end, where a surviving timer would call into a
    // destroyed object.
    void closingStopsTheCountdown()
    {
        async::ManualClock clock(kNow);
        async::VirtualTimerSource timers(clock);
        // The empty action is spelled out here because make_unique cannot deduce a type from bare
        // braces, unlike the direct constructor calls in the other tests.
        auto dialog = std::make_unique<AnnouncementDialogModel>(
            modal(5), AnnouncementDialogModel::ConfirmAction(), timers);
        timers.advance(2s);
        dialog.reset();
        QCOMPARE(timers.pendingCount(), std::size_t(0));
        timers.advance(10s);
    }

    // Which ways out the dialog allows, during and after the countdown.
    void waysOut_data()
    {
        // There is no column for the barrier during the countdown, since the test expects false
        // there for all rows.
        QTest::addColumn<bool>("requireConfirm");
        QTest::addColumn<bool>("dismissible");
        QTest::addColumn<bool>("popWhileCounting");
        QTest::addColumn<bool>("popAfter");
        QTest::addColumn<bool>("barrierAfter");

        // A required confirmation wins over dismissible: this row allows no more than the next
        // one, even after the countdown, so confirming is the way out that remains.
        QTest::addRow("confirm required, dismissible") << true << true << false << false << false;
        QTest::addRow("confirm required") << true << false << false << false << false;
        QTest::addRow("not dismissible") << false << false << false << true << false;
        QTest::addRow("dismissible") << false << true << false << true << true;
    }

    // Popping and tapping the barrier are separate permissions. Without a required confirmation,
    // popping opens up when the 2 seconds are over, while the barrier also needs the dismissible
    // flag.
    void waysOut()
    {
        QFETCH(bool, requireConfirm);
        QFETCH(bool, dismissible);
        QFETCH(bool, popWhileCounting);
        QFETCH(bool, popAfter);
        QFETCH(bool, barrierAfter);
        async::ManualClock clock(kNow);
        async::VirtualTimerSource timers(clock);
        AnnouncementDialogModel dialog(modal(2, requireConfirm, dismissible), {}, timers);

        QCOMPARE(dialog.canPop(), popWhileCounting);
        QCOMPARE(dialog.barrierDismissible(), false);
        timers.advance(2s);
        QCOMPARE(dialog.canPop(), popAfter);
        QCOMPARE(dialog.barrierDismissible(), barrierAfter);
    }

    void confirmAwaitsTheActionThenClosesOnce()
    {
        async::ManualClock clock(kNow);
        async::VirtualTimerSource timers(clock);
        HeldConfirm onConfirm;
        AnnouncementDialogModel dialog(modal(1), onConfirm.action(), timers);
        QSignalSpy closes(&dialog, &AnnouncementDialogModel::closeRequested);

        // The countdown still has a second to go, so this call must be dropped. It must not be
        // remembered either: the count is 1, not 2, after the later calls.
        dialog.confirm();
        QCOMPARE(onConfirm.calls, 0);
        timers.advance(1s);

        dialog.confirm();
        // The first call is still waiting for its future, so the second must not start the action
        // again.
        dialog.confirm();
        QCOMPARE(onConfirm.calls, 1);
        // Gives a close that was sent too early the chance to arrive before the count is checked.
        drainEvents();
        QCOMPARE(closes.size(), 0);

        onConfirm.finish();
        QTRY_COMPARE(closes.size(), 1);
        // Once the dialog has asked to close, another confirm() neither runs the action nor asks
        // again.
        dialog.confirm();
        drainEvents();
        QCOMPARE(onConfirm.calls, 1);
        QCOMPARE(closes.size(), 1);
    }

    // A failed confirmation goes to the detached error hook, not to the caller, and leaves the
    // dialog open and ready for another try.
    void failedConfirmKeepsTheDialog()
    {
        std::exception_ptr reported;
        // Installing a hook returns the one it replaces, which is put back at the end of the test
        // because the replacement writes to a local variable.
        const async::ErrorHook previous
            = async::installDetachedErrorHook([&reported](std::exception_ptr error) { reported = error; });
        async::ManualClock clock(kNow);
        async::VirtualTimerSource timers(clock);
        HeldConfirm onConfirm;
        AnnouncementDialogModel dialog(modal(0), onConfirm.action(), timers);
        QSignalSpy closes(&dialog, &AnnouncementDialogModel::closeRequested);

        dialog.confirm();
        onConfirm.fail();
        QTRY_VERIFY(reported);
        QCOMPARE(closes.size(), 0);

        // The failure has to release the guard against double confirms, or this retry would be
        // ignored. It runs the action a second time with a fresh promise, and finishing that one
        // closes the dialog.
        dialog.confirm();
        QCOMPARE(onConfirm.calls, 2);
        onConfirm.finish();
        QTRY_COMPARE(closes.size(), 1);
        async::installDetachedErrorHook(previous);
    }

    // With no delay the confirm starts at once, and the model is then destroyed while its action
    // is out. The promise lives in onConfirm, so it can still finish; whatever resumes then must
    // not touch the destroyed model.
    void dialogClosedBeforeConfirmEnds()
    {
        async::ManualClock clock(kNow);
        async::VirtualTimerSource timers(clock);
        HeldConfirm onConfirm;
        auto dialog = std::make_unique<AnnouncementDialogModel>(modal(0), onConfirm.action(), timers);
        dialog->confirm();
        dialog.reset();
        onConfirm.finish();
        drainEvents();
        QCOMPARE(onConfirm.calls, 1);
    }

    // The action button keeps the dialog up: a copy says so, a route word goes to the root.
    void actionKeepsTheDialogOpen()
    {
        RecordingLinkOpener links;
        async::ManualClock clock(kNow);
        async::VirtualTimerSource timers(clock);
        AppAnnouncement::Fields fields = announcementFields(QStringLiteral("m1"), {QStringLiteral("modal")});
        fields.actionType = AnnouncementActionType::copy;
        fields.actionLabel = QStringLiteral("复制口令");
        fields.actionValue = QStringLiteral("QH2025");
        // The fields are copied into the announcement, not moved, because the route case below
        // changes two of them and builds a second dialog from the rest.
        AnnouncementDialogModel copy(AppAnnouncement(fields), {}, timers);
        QSignalSpy closes(&copy, &AnnouncementDialogModel::closeRequested);
        QSignalSpy messages(&copy, &AnnouncementDialogModel::messageRequested);
        QVERIFY(copy.actionable());
        QCOMPARE(copy.actionLabel(), QStringLiteral("复制口令"));
        copy.runAction();
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("QH2025"));
        QCOMPARE(messages.size(), 1);
        QCOMPARE(closes.size(), 0);

        fields.actionType = AnnouncementActionType::route;
        fields.actionValue = QStringLiteral("updates");
        AnnouncementDialogModel route(AppAnnouncement(fields), {}, timers);
        QSignalSpy routes(&route, &AnnouncementDialogModel::routeRequested);
        route.runAction();
        QCOMPARE(routes.size(), 1);
        QCOMPARE(routes.first().first().toString(), QStringLiteral("updates"));
        QVERIFY(links.opened.isEmpty());
    }

    // The summary is set and the body is not, and hasBody() stays false: the dialog does not fall
    // back from one to the other.
    void contentAndLook()
    {
        async::ManualClock clock(kNow);
        async::VirtualTimerSource timers(clock);
        AppAnnouncement::Fields fields = announcementFields(QStringLiteral("m1"), {QStringLiteral("modal")});
        fields.severity = AnnouncementSeverity::danger;
        fields.summary = QStringLiteral("摘要不在对话框里");
        AnnouncementDialogModel dialog(AppAnnouncement(fields), {}, timers);
        QVERIFY(!dialog.hasBody());
        QVERIFY(!dialog.actionable());
        QCOMPARE(dialog.look().value("background").toString(), QStringLiteral("errorContainer"));
        QCOMPARE(dialog.confirmKey(), QStringLiteral("announcementDialog.confirm"));
    }
};

QIHE_TEST_MAIN(TestAnnouncementDialog)
#include "tst_announcement_dialog.moc"
