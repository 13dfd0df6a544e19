// The class-reminder sheet over the real course-activity controller and a host that answers
// with the status the test gives: the notice chosen in order, the status line, the switches
// while configuring, the live-activity confirmation, the sync with its flag, and the campus
// dates of the explanation (run in a device zone far from the campus's).
#include "campus_scenario.h"
#include "support/test_main.h"

#include "features/campus/application/campus_controller.h"
#include "features/campus/presentation/mine/course_reminder_sheet_model.h"
#include "support/event_loop.h"

#include <QPromise>
#include <QSignalSpy>
#include <QTest>

using namespace qihe;
using namespace qihe::campus;
using namespace qihe::testing;
using namespace std::chrono;
using namespace std::chrono_literals;

namespace {

// The smallest status with reminders on. An empty map stands for reminders off in the data rows,
// so a row differs from "off" only by this one key unless on() adds more.
const QVariantMap kOn {{QStringLiteral("enabled"), true}};

// The map comes by value, so the insert changes a copy and not the caller's map. Insert replaces
// an existing value, so the result has "enabled" as true whatever the caller passed.
QVariantMap on(QVariantMap more)
{
    more.insert(QStringLiteral("enabled"), true);
    return more;
}

// Tells success from failure by waiting on the completion: waitForFinished() rethrows an exception
// stored in the future, and the catch turns it into true. A future cancelled without an exception
// counts as not failed. The wait blocks the thread, so a completion that only this thread could
// finish would hang the test; pass one that is already finished.
bool failed(const async::Completion &completion)
{
    try {
        QFuture<void>(completion).waitForFinished();
    } catch (...) {
        return true;
    }
    return false;
}

} // namespace

// Each test works on its own scenario and usually follows one order: prepare the timetable and the
// host's answers, open the sheet with sheet(), then act and compare. The model is a local of the
// test function, so it is destroyed before cleanup() destroys the controller it was given.
class CourseReminderSheetModelTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<CampusScenario> scenario;

    // Opening sends the status request, and draining the events lets its answer reach the model
    // before the test looks at it. Whatever the host should answer must therefore be set before
    // this call; a status set afterwards is not part of the opening.
    std::unique_ptr<CourseReminderSheetModel> sheet()
    {
        auto model = std::make_unique<CourseReminderSheetModel>();
        model->setCampus(&scenario->campus());
        drainEvents();
        return model;
    }

    // The home timetable: "calendar", "none" (a timetable without calendar) or "failed" (a
    // timetable with its calendar, then a failed forced reload).
    void timetable(const QString &kind)
    {
        // Every kind but "none" loads a calendar, so a misspelt kind behaves like "calendar". For
        // "failed" the good load has to come first: the failure then lands on a timetable that is
        // already there.
        scenario->loadTimetable(kind != QLatin1String("none"));
        if (kind == QLatin1String("failed"))
            scenario->failTimetable();
    }

private Q_SLOTS:
    // Qt Test calls this before every test function and before every data row, so the call
    // counters and the served answers of one row do not leak into the next.
    void init() { scenario = std::make_unique<CampusScenario>(); }
    void cleanup() { scenario.reset(); }

    void openingAsksForTheStatus()
    {
        // The count is taken before opening and compared as a difference, so status calls made
        // while the scenario was built do not matter.
        const int before = scenario->hostCalls(QStringLiteral("status"));
        const auto model = sheet();
        QCOMPARE(scenario->hostCalls(QStringLiteral("status")), before + 1);
    }

    // Several rows set up two or more conditions at once, and the expected message shows which one
    // wins: a failed status request beats everything it is paired with, reminders off silences a
    // failed schedule, and a denied permission or disallowed live activities come before a failed
    // schedule. The warning row has nothing to compete with, so it proves the text and action but
    // no rank.
    void notice_data()
    {
        QTest::addColumn<QVariantMap>("status");
        QTest::addColumn<bool>("hostFails");
        QTest::addColumn<QString>("timetable");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("actionKey");
        QTest::addColumn<bool>("error");

        const QString status = QStringLiteral("status");
        const QString sync = QStringLiteral("sync");
        const QString settings = QStringLiteral("settings");
        const QString settingsKey = QStringLiteral("reminders.settings");
        const QString calendar = QStringLiteral("calendar");
        const QString failedSchedule = QStringLiteral("failed");
        const QString readError = QStringLiteral("无法读取灵动岛状态，请重新打开 App");
        // Used in two rows that both have a failed schedule and differ only in hostFails. With the
        // failure the read error is expected, without it the permission notice, so the pair pins
        // the order of those two checks.
        const QVariantMap denied = on({{QStringLiteral("notificationPermission"), QStringLiteral("denied")}});

        QTest::addRow("error first, even with reminders off")
            << QVariantMap() << true << calendar << readError << status << QString() << true;
        QTest::addRow("error before a denied permission and a failed schedule")
            << denied << true << failedSchedule << readError << status << QString() << true;
        QTest::addRow("reminders off: none") << QVariantMap() << false << failedSchedule << QString() << QString()
                                             << QString() << false;
        QTest::addRow("permission before a failed schedule")
            << denied << false << failedSchedule << QStringLiteral("通知未开启") << settings << settingsKey << false;
        QTest::addRow("live activities on but not allowed")
            << on({{QStringLiteral("liveActivities"), true}, {QStringLiteral("activitiesAllowed"), false}}) << false
            << failedSchedule << QStringLiteral("实时活动未开启") << settings << settingsKey << false;
        QTest::addRow("failed schedule before a missing calendar")
            << kOn << false << failedSchedule << QStringLiteral("课表更新失败，已保留原提醒") << sync << QString() << false;
        QTest::addRow("no calendar of the term") << kOn << false << QStringLiteral("none")
                                                 << QStringLiteral("课表时间待同步") << sync << QString() << false;
        QTest::addRow("the host's warning")
            << on({{QStringLiteral("warning"), QStringLiteral("提醒数量已达系统上限")}}) << false << calendar
            << QStringLiteral("提醒数量已达系统上限") << status << QString() << false;
        QTest::addRow("all clear") << kOn << false << calendar << QString() << QString() << QString() << false;
    }

    void notice()
    {
        QFETCH(QVariantMap, status);
        QFETCH(bool, hostFails);
        QFETCH(QString, timetable);
        QFETCH(QString, message);

        // The fetched QString has the same name as the helper method and hides it, so the call
        // needs this->.
        this->timetable(timetable);
        scenario->setReminderStatus(status);
        // The controller takes over the row's status while the host still answers. If the failure
        // were switched on first, a row such as "error before a denied permission" would never
        // have the denied permission in play, and its order would go untested.
        scenario->refreshReminders();
        // The sheet's own status request fails.
        scenario->failHost(QStringLiteral("status"), hostFails);
        const auto model = sheet();

        const QVariantMap notice = model->notice();
        QCOMPARE(notice.value(QStringLiteral("message")).toString(), message);
        // Rows without a message end here: their action, actionKey and error columns are filled in
        // but not compared, and neither is the lower part, which stays hidden when reminders are
        // off.
        if (message.isEmpty())
            return;
        // QTEST reads the expected value from the named column of the current row, which is why
        // these three columns have no QFETCH above.
        QTEST(notice.value(QStringLiteral("action")).toString(), "action");
        QTEST(notice.value(QStringLiteral("actionKey")).toString(), "actionKey");
        QTEST(notice.value(QStringLiteral("error")).toBool(), "error");
        // This holds for the first row too, where reminders are off: an error alone is enough to
        // show the lower part.
        QVERIFY(model->lowerShown());
    }

    // The count decides first. One arranged reminder gives the count line even without a calendar;
    // only when nothing is arranged does the calendar choose between "暂无已安排提醒" and "等待课表同步".
    void status_data()
    {
        QTest::addColumn<QVariantMap>("status");
        QTest::addColumn<QString>("timetable");
        QTest::addColumn<bool>("shown");
        QTest::addColumn<QString>("line");

        QTest::addRow("reminders off") << QVariantMap() << QStringLiteral("calendar") << false << QString();
        QTest::addRow("none arranged, calendar known")
            << kOn << QStringLiteral("calendar") << true << QStringLiteral("暂无已安排提醒");
        QTest::addRow("none arranged, no calendar")
            << kOn << QStringLiteral("none") << true << QStringLiteral("等待课表同步");
        QTest::addRow("one arranged") << on({{QStringLiteral("scheduledCount"), 1}}) << QStringLiteral("none") << true
                                      << QStringLiteral("已安排 1 次提醒");
        QTest::addRow("twelve arranged") << on({{QStringLiteral("scheduledCount"), 12}}) << QStringLiteral("calendar")
                                         << true << QStringLiteral("已安排 12 次提醒");
    }

    void status()
    {
        QFETCH(QVariantMap, status);
        QFETCH(QString, timetable);
        QFETCH(bool, shown);

        this->timetable(timetable);
        // No refreshReminders() here, unlike in notice(): the request sent on opening succeeds and
        // brings this status to the model.
        scenario->setReminderStatus(status);
        const auto model = sheet();
        QCOMPARE(model->statusShown(), shown);
        if (shown)
            QTEST(model->status(), "line");
    }

    // No status is set, so the scenario's initial one applies, with reminders off. The reminders
    // switch must stay usable or they could never be turned on, while the island switch is held
    // until they are.
    void offWithoutErrorShowsNothingBelowAndNoIsland()
    {
        timetable(QStringLiteral("calendar"));
        const auto model = sheet();
        QVERIFY(!model->lowerShown());
        QVERIFY(model->remindersSwitchEnabled());
        QVERIFY(!model->islandSwitchEnabled());
        QCOMPARE(model->islandSubtitle(), QStringLiteral("课程与倒计时"));
    }

    void islandNeedsScheduledLiveActivities()
    {
        // Reminders are on here, so the disabled switch comes from scheduledSupported being false.
        // The model still reports the stored choice as on: support limits the switch and the
        // subtitle, not the value.
        scenario->setReminderStatus(
            on({{QStringLiteral("scheduledSupported"), false}, {QStringLiteral("liveActivities"), true}}));
        const auto model = sheet();
        QVERIFY(model->islandOn());
        QVERIFY(!model->islandSwitchEnabled());
        QCOMPARE(model->islandSubtitle(), QStringLiteral("需要 iOS 26 或更新版本"));
    }

    // While a change runs on the host, both switches and the sync wait and the status says so.
    void configuringHoldsEverything()
    {
        timetable(QStringLiteral("calendar"));
        scenario->setReminderStatus(kOn);
        const auto model = sheet();
        // Checked before the host is held, so that the false further down can only come from the
        // running change.
        QVERIFY(model->islandSwitchEnabled());

        // The host must be held before the change is sent; otherwise the change could finish
        // before its busy state is seen. The checks after setReminders() drain no events, so busy
        // has to be set within the call itself.
        scenario->holdHost();
        model->setReminders(false);
        QVERIFY(model->busy());
        QVERIFY(!model->remindersSwitchEnabled());
        QVERIFY(!model->islandSwitchEnabled());
        QVERIFY(model->statusShown());
        QCOMPARE(model->status(), QStringLiteral("正在同步…"));
        const int statusCalls = scenario->hostCalls(QStringLiteral("status"));
        // A sync asked for during a change is dropped, not queued: its completion is already
        // finished without an error, the refreshing flag stays down and the status count does not
        // move. A pending completion would block failed() here.
        QVERIFY(!failed(model->sync()));
        QVERIFY(!model->refreshing());
        QCOMPARE(scenario->hostCalls(QStringLiteral("status")), statusCalls);

        scenario->releaseHost();
        QVERIFY(!model->busy());
        QVERIFY(!model->remindersOn());
        QVERIFY(!model->statusShown());
    }

    // Turning on takes two steps: setIsland(true) only emits the request, and the host is called
    // once islandConfirmed() gets true. An invalid QVariant, as from a tap on the barrier, counts
    // as a refusal just like false. The absolute counts of configure calls work because the
    // scenario is new.
    void islandAsksBeforeTurningOn()
    {
        timetable(QStringLiteral("calendar"));
        scenario->setReminderStatus(kOn);
        const auto model = sheet();
        QSignalSpy asked(model.get(), &CourseReminderSheetModel::islandConfirmationRequested);

        model->setIsland(true);
        drainEvents();
        QCOMPARE(asked.size(), 1);
        QCOMPARE(scenario->hostCalls(QStringLiteral("configure")), 0);

        model->islandConfirmed(false); // "取消"
        model->islandConfirmed(QVariant()); // the barrier
        drainEvents();
        QCOMPARE(scenario->hostCalls(QStringLiteral("configure")), 0);
        QVERIFY(!model->islandOn());

        model->islandConfirmed(true); // "开启"
        drainEvents();
        QCOMPARE(scenario->hostCalls(QStringLiteral("configure")), 1);
        // The arguments are searched as text, so this depends on compact JSON with no space after
        // the colon.
        QVERIFY(scenario->lastHostArguments(QStringLiteral("configure")).contains(QStringLiteral("\"liveActivities\":true")));
        QVERIFY(model->islandOn());

        // Off needs no confirmation.
        model->setIsland(false);
        drainEvents();
        QCOMPARE(asked.size(), 1);
        QCOMPARE(scenario->hostCalls(QStringLiteral("configure")), 2);
        QVERIFY(!model->islandOn());
    }

    // The sync reloads the home data first, then asks for the status; the flag ends with it,
    // also when a step fails, and the failure reaches the caller.
    void sync_data()
    {
        QTest::addColumn<int>("failingStep"); // 0: none, 1: home reload, 2: status
        QTest::addRow("both succeed") << 0;
        QTest::addRow("home reload fails") << 1;
        QTest::addRow("status fails") << 2;
    }

    void sync()
    {
        QFETCH(int, failingStep);
        const auto model = sheet();
        QStringList steps;
        QPromise<void> reload;
        QPromise<void> status;
        // The steps are replaced by promises that the test finishes by hand, so the state between
        // the two steps can be seen. They capture locals by reference and must not run after the
        // test function returns.
        model->setSyncSteps(
            [&] {
                steps.append(QStringLiteral("home"));
                reload.start();
                return reload.future();
            },
            [&] {
                steps.append(QStringLiteral("status"));
                status.start();
                return status.future();
            });

        const async::Completion syncing = model->sync();
        QVERIFY(model->refreshing());
        QVERIFY(model->busy());
        QCOMPARE(model->status(), QStringLiteral("正在同步…"));
        // No events were drained since sync(), so the first step has to start within the call, and
        // the second must not have started yet.
        QCOMPARE(steps, QStringList {QStringLiteral("home")});
        QVERIFY(model->sync().isFinished()); // a second press does nothing

        // The exception has to be set before finish(), because a finished promise ignores it.
        if (failingStep == 1)
            reload.setException(std::make_exception_ptr(std::runtime_error("reload")));
        reload.finish();
        drainEvents();
        // After a failed reload the status promise is never finished. The sync must therefore end
        // without that step; had it been started, syncing would stay pending and the checks below
        // would fail.
        if (failingStep != 1) {
            // The exact list also covers the second press above: had it begun another reload,
            // "home" would appear twice.
            QCOMPARE(steps, (QStringList {QStringLiteral("home"), QStringLiteral("status")}));
            QVERIFY(model->refreshing());
            if (failingStep == 2)
                status.setException(std::make_exception_ptr(std::runtime_error("status")));
            status.finish();
            drainEvents();
        }
        QVERIFY(!model->refreshing());
        QVERIFY(syncing.isFinished());
        QCOMPARE(failed(syncing), failingStep != 0);
    }

    // Closing the sheet while the home data reloads does not cut the sync short: the status is
    // still asked for, and the sync ends with it.
    void closingDuringTheReloadStillAsksForTheStatus()
    {
        auto model = sheet();
        QStringList steps;
        QPromise<void> reload;
        QPromise<void> status;
        model->setSyncSteps(
            [&] {
                steps.append(QStringLiteral("home"));
                reload.start();
                return reload.future();
            },
            [&] {
                steps.append(QStringLiteral("status"));
                status.start();
                return status.future();
            });
        const async::Completion syncing = model->sync();
        // The model is destroyed with the reload still pending. For the second step to run after
        // that, the running sync has to keep the steps itself and must not reach back into the
        // model.
        model.reset();
        reload.finish();
        drainEvents();
        QCOMPARE(steps, (QStringList {QStringLiteral("home"), QStringLiteral("status")}));
        // Reaching the status step is not enough: the completion stays open until the status
        // answers, even with the sheet gone.
        QVERIFY(!syncing.isFinished());
        status.finish();
        drainEvents();
        QVERIFY(syncing.isFinished());
        QVERIFY(!failed(syncing));
    }

    // No setSyncSteps() here, so the model's own steps run against the controllers. The counts are
    // taken after sheet(), which leaves out the status request of the opening; one press then adds
    // exactly one schedule load and one status call.
    void syncOverTheControllers()
    {
        timetable(QStringLiteral("calendar"));
        scenario->setReminderStatus(kOn);
        const auto model = sheet();
        const int schedules = scenario->calls(QStringLiteral("schedule"));
        const int statuses = scenario->hostCalls(QStringLiteral("status"));
        model->syncNow();
        drainEvents();
        QCOMPARE(scenario->calls(QStringLiteral("schedule")), schedules + 1);
        QCOMPARE(scenario->hostCalls(QStringLiteral("status")), statuses + 1);
        QVERIFY(!model->refreshing());
    }

    // Campus time is eight hours ahead of UTC: 15:59 UTC on September 3 is 23:59 the same day, and
    // 16:00 UTC is already 00:00 on the 4th. Month and day carry no leading zero, hours and
    // minutes do, as in "1月1日 00:05".
    void date_data()
    {
        QTest::addColumn<qint64>("utcSeconds");
        QTest::addColumn<QString>("text");

        const auto at = [](sys_days day, seconds time) { return qint64((day + time).time_since_epoch().count()); };
        QTest::addRow("a minute before campus midnight")
            << at(2024y / 9 / 3, 15h + 59min) << QStringLiteral("9月3日 23:59");
        QTest::addRow("campus midnight") << at(2024y / 9 / 3, 16h) << QStringLiteral("9月4日 00:00");
        QTest::addRow("new year on campus, old year in UTC")
            << at(2024y / 12 / 31, 16h + 5min) << QStringLiteral("1月1日 00:05");
        QTest::addRow("two-digit month and day") << at(2025y / 11 / 20, 2h + 7min) << QStringLiteral("11月20日 10:07");
    }

    void date()
    {
        QFETCH(qint64, utcSeconds);
        QTEST(CourseReminderSheetModel::date(async::Instant(seconds(utcSeconds))), "text");
    }

    void explanationLinesFromTheHostsInstants()
    {
        // The host gives this instant in milliseconds, while date_data() works in seconds.
        // September 10, 15:30 UTC becomes 23:30 on campus. The status has no time of the last
        // sync, so that line must be empty and not show a date made from zero.
        const qint64 until = duration_cast<milliseconds>((sys_days(2024y / 9 / 10) + 15h + 30min).time_since_epoch()).count();
        scenario->setReminderStatus(on({{QStringLiteral("scheduledUntil"), until}}));
        const auto model = sheet();
        QCOMPARE(model->scheduledUntilLine(), QStringLiteral("已安排至 9月10日 23:30"));
        QCOMPARE(model->lastSyncedLine(), QString());
    }
};

QIHE_TEST_GUILESS_MAIN(CourseReminderSheetModelTest)
#include "tst_course_reminder_sheet_model.moc"
