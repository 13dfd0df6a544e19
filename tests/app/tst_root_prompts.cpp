// The root's prompts: one at a time, each after the next frame, never while the app is blocked;
// announcements before the optional-update prompt.
#include "app/root_prompts.h"
#include "features/ops/presentation/announcement_dialog_model.h"
#include "features/ops/presentation/ops_fixture.h"
#include "support/test_main.h"

#include <QSignalSpy>
#include <QTest>

using namespace qihe;
using namespace qihe::testing;
using qihe::app::RootPrompts;

namespace {

// Builds one modal announcement that asks for confirmation unless `dismissible` is set. The
// fixture's fields have to give it a title equal to `id`, because shownId() tells announcements
// apart by the dialog's title.
ops::AppAnnouncement modal(const QString &id, bool dismissible = false,
    ops::AnnouncementActionType action = ops::AnnouncementActionType::none, const QString &value = {})
{
    ops::AppAnnouncement::Fields fields = announcementFields(id, {QStringLiteral("modal")});
    fields.dismissible = dismissible;
    fields.actionType = action;
    // Label and value are set together, so an announcement without an action value keeps the
    // fixture's own label and value.
    if (!value.isEmpty()) {
        fields.actionLabel = QStringLiteral("查看");
        fields.actionValue = value;
    }
    return ops::AppAnnouncement(fields);
}

// Collects after-frame callbacks; frame() runs the ones queued so far.
struct Frames
{
    // Callbacks wait here until a test calls frame(), so a test decides when a frame passes and
    // can check that nothing was asked for.
    QList<std::function<void()>> queued;
    RootPrompts::AfterFrame hook()
    {
        // The callback captures `this`, so a Frames has to stay in place and outlive the
        // RootPrompts given its hook. The tests declare it first, so it is destroyed after the
        // prompts.
        return [this](std::function<void()> callback) { queued.append(std::move(callback)); };
    }
    void frame()
    {
        // The batch is taken out before it runs. A callback that queues another one then adds to
        // the fresh list, which waits for the next frame() call and leaves the loop's own list
        // unchanged.
        const auto now = std::exchange(queued, {});
        for (const auto &callback : now)
            callback();
    }
};

// Gives a null string when no dialog is open, so a test can compare against QString() to say that
// nothing is shown.
QString shownId(RootPrompts &prompts)
{
    return prompts.dialog() ? prompts.dialog()->property("title").toString() : QString();
}

} // namespace

// Each test function builds its own fixture, then Frames, then RootPrompts. The prompts hold a
// plain pointer obtained from fixture.ops.get(), so this order matters: locals are destroyed in
// reverse and the prompts go first.
class RootPromptsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void announcementsOneAfterAnother()
    {
        OpsFixture fixture;
        Served served;
        served.announcements = {modal("first"), modal("second")};
        // The update is served together with both announcements, so the order seen below is the
        // prompts' own choice and not the order of arrival.
        served.update = decisionOf(ops::UpdatePolicy::optional, ops::ReleaseArtifact(releaseFields(12)));
        fixture.start(served);

        Frames frames;
        RootPrompts prompts(fixture.ops.get(), frames.hook(), fixture.timers);
        // The spy is attached before start(), so a sheet requested too early, ahead of the
        // announcements, would raise the count checked at the end.
        QSignalSpy sheets(&prompts, &RootPrompts::updateSheetRequested);
        prompts.start();
        QVERIFY(!prompts.dialog()); // only after the next frame
        frames.frame();
        QCOMPARE(shownId(prompts), QStringLiteral("first"));
        QVERIFY(prompts.isShowing());

        // Notifications while a prompt is open schedule nothing.
        prompts.schedule();
        QVERIFY(frames.queued.isEmpty());

        prompts.dialog()->confirm();
        // The read key is the id followed by ":1", here "first:1". It is polled because confirm()
        // need not have recorded it by the time it returns.
        QTRY_VERIFY(fixture.ops->readRevisionKeys().contains(QStringLiteral("first:1")));
        // The test reports the close itself, as a separate step after confirm(). The next prompt
        // is then queued for a frame and is not shown on the spot, which is why the queue is
        // checked before frame() runs.
        prompts.dialogClosed();
        QTRY_VERIFY(!frames.queued.isEmpty());
        frames.frame();
        QCOMPARE(shownId(prompts), QStringLiteral("second"));
        prompts.dialog()->confirm();
        QTRY_VERIFY(fixture.ops->readRevisionKeys().contains(QStringLiteral("second:1")));
        prompts.dialogClosed();

        // Then the optional update, once.
        QTRY_VERIFY(!frames.queued.isEmpty());
        frames.frame();
        QCOMPARE(sheets.size(), 1);
        // The argument is false when the prompts open the sheet by themselves and true when the
        // user asked for it, as in updatesRouteOpensManualSheet().
        QCOMPARE(sheets.first().first().toBool(), false);
        // Requesting the sheet already uses up the optional prompt; this holds before the sheet
        // has been closed.
        QVERIFY(!fixture.ops->shouldPromptOptionalUpdate());
        prompts.updateSheetClosed(false);
        QVERIFY(!prompts.isShowing());
        // Pending events run first, so a prompt scheduled late by the close would show up in the
        // queue. Checking straight away could pass merely because it was too early.
        drainEvents();
        QVERIFY(frames.queued.isEmpty());
        QCOMPARE(sheets.size(), 1);
    }

    void closedWithoutConfirm_data()
    {
        QTest::addColumn<bool>("dismissible");
        QTest::addColumn<bool>("shownAgain");
        QTest::addRow("dismissible: read and dismissed") << true << false;
        QTest::addRow("not dismissible: offered again") << false << true;
    }

    void closedWithoutConfirm()
    {
        QFETCH(bool, dismissible);
        QFETCH(bool, shownAgain);
        OpsFixture fixture;
        Served served;
        served.announcements = {modal("notice", dismissible)};
        fixture.start(served);

        Frames frames;
        RootPrompts prompts(fixture.ops.get(), frames.hook(), fixture.timers);
        prompts.start();
        frames.frame();
        QCOMPARE(shownId(prompts), QStringLiteral("notice"));
        // The dialog closes with no confirm() before it, so whatever is recorded below comes from
        // the close alone.
        prompts.dialogClosed();
        QTRY_VERIFY(!prompts.isShowing());
        // Both sets are compared with the flag itself: a dismissible notice lands in the read and
        // the dismissed keys, one that is not dismissible in neither.
        QCOMPARE(fixture.ops->readRevisionKeys().contains(QStringLiteral("notice:1")), dismissible);
        QCOMPARE(fixture.ops->dismissedRevisionKeys().contains(QStringLiteral("notice:1")), dismissible);
        // For the dismissible row no dialog may come out of this frame and shownId() is empty; for
        // the other row the same notice is back.
        frames.frame();
        QCOMPARE(shownId(prompts), shownAgain ? QStringLiteral("notice") : QString());
    }

    void nothingWhileBlocked()
    {
        OpsFixture fixture;
        Served served;
        served.announcements = {modal("notice")};
        ops::MaintenanceState::Fields maintenance;
        maintenance.enabled = true;
        served.maintenance = ops::MaintenanceState(maintenance);
        fixture.start(served);

        Frames frames;
        RootPrompts prompts(fixture.ops.get(), frames.hook(), fixture.timers);
        prompts.start();
        // The queue is checked and not the dialog, since a blocked app must not even ask for a
        // frame.
        QVERIFY(frames.queued.isEmpty());
    }

    // What the overlay shows: maintenance wins over a forced update.
    void blockedByReason_data()
    {
        QTest::addColumn<bool>("maintenance");
        QTest::addColumn<bool>("forceUpdate");
        QTest::addColumn<QString>("blockedBy");
        QTest::addRow("open") << false << false << QString();
        QTest::addRow("maintenance") << true << false << QStringLiteral("maintenance");
        QTest::addRow("forced update") << false << true << QStringLiteral("forceUpdate");
        QTest::addRow("both") << true << true << QStringLiteral("maintenance");
    }

    // Unlike the other tests, the prompts exist before the fixture starts, so the spy sees the
    // state arrive. start() is not called on them: the blocking reason is kept up to date without
    // it.
    void blockedByReason()
    {
        QFETCH(bool, maintenance);
        QFETCH(bool, forceUpdate);
        QFETCH(QString, blockedBy);
        OpsFixture fixture;
        Served served;
        ops::MaintenanceState::Fields fields;
        fields.enabled = maintenance;
        served.maintenance = ops::MaintenanceState(fields);
        if (forceUpdate)
            served.update = decisionOf(ops::UpdatePolicy::force, ops::ReleaseArtifact(releaseFields(12)));
        Frames frames;
        RootPrompts prompts(fixture.ops.get(), frames.hook(), fixture.timers);
        QSignalSpy changes(&prompts, &RootPrompts::blockedByChanged);
        fixture.start(served);
        QCOMPARE(prompts.blockedBy(), blockedBy);
        // This holds for the "open" row too, where the reason ends up empty. A listener therefore
        // has to read blockedBy() and not take the signal itself to mean blocked.
        QVERIFY(!changes.isEmpty());
    }

    void updatesRouteOpensManualSheet()
    {
        OpsFixture fixture;
        Served served;
        // Both announcements carry a route action and differ in the route's value, so only that
        // value can decide whether the update sheet opens.
        served.announcements = {
            modal("release", false, ops::AnnouncementActionType::route, QStringLiteral("updates")),
            modal("timetable", false, ops::AnnouncementActionType::route, QStringLiteral("schedule")),
        };
        fixture.start(served);

        Frames frames;
        RootPrompts prompts(fixture.ops.get(), frames.hook(), fixture.timers);
        QSignalSpy sheets(&prompts, &RootPrompts::updateSheetRequested);
        prompts.start();
        frames.frame();
        prompts.dialog()->runAction();
        QCOMPARE(sheets.size(), 1);
        QCOMPARE(sheets.first().first().toBool(), true);
        // The manual sheet's end leaves the announcement open.
        prompts.updateSheetClosed(true);
        QVERIFY(prompts.isShowing());
        prompts.dialog()->confirm();
        QTRY_VERIFY(fixture.ops->readRevisionKeys().contains(QStringLiteral("release:1")));
        prompts.dialogClosed();
        QTRY_VERIFY(!frames.queued.isEmpty());
        frames.frame();
        prompts.dialog()->runAction();
        // The count is still one, from the first announcement: the "schedule" route requests no
        // update sheet.
        QCOMPARE(sheets.size(), 1);
    }
};

QIHE_TEST_GUILESS_MAIN(RootPromptsTest)
#include "tst_root_prompts.moc"
