/*
 * Drives a CourseActivityController against a recording host, a fake schedule source and a fake
 * sign-in repository, and checks which channel calls it makes and what state their answers leave.
 * The fixture rebuilds these objects for each test run, all on one virtual clock. A test fills
 * `replies`, signs in, changes the schedule, settings or time, lets queued work run, then compares
 * the call log with the controller's getters. Calls are asynchronous, so an outcome is read after
 * settle() or advance(). Replies must be in place before the step that triggers the call.
 */
#include "core/async/virtual_timer_source.h"
#include "features/auth/application/auth_controller.h"
#include "features/campus/application/course_activity_controller.h"
#include "features/campus/domain/campus_fixtures.h"
#include "features/campus/domain/course_reminder_planner.h"
#include "features/campus/domain/schedule.h"
#include "support/event_loop.h"
#include "support/fake_auth_repository.h"
#include "support/fake_widget_source.h"
#include "support/json_compare.h"
#include "support/recording_host.h"
#include "support/test_main.h"

#include <qihe/build_settings.h>

#include <QHash>
#include <QSignalSpy>
#include <QTest>

using namespace qihe;
using namespace qihe::campus;
using namespace qihe::testing;
using namespace std::chrono;
using namespace std::chrono_literals;
using platform::MethodError;
using platform::MethodNotImplemented;
using platform::MethodReply;

namespace {

// Monday of the second teaching week, 06:00 on campus (UTC+8).
const async::Instant kNow = sys_days(2025y / 3 / 2) + 22h;
// Used to filter the host's log, so calls on other channels never count in methods() or sent().
const QString kChannel = QString::fromUtf16(platform::kCourseActivitiesChannel);
const QString kUser = QStringLiteral("2024010101");

Json json(const char *text)
{
    return Json::parse(text);
}

// Turns the controller's UTF-16 message constants into QString, so they can be compared with
// errorMessage() and stored in QString data columns.
QString text(const char16_t *message)
{
    return QString::fromUtf16(message);
}

// A status with every field away from its default and reminders off.
const char kPrevious[] = R"({"notificationPermission": "provisional", "scheduledCount": 5,
    "scheduledUntil": 1741000000000, "lastSyncedAt": 1740000000000, "warning": "旧提示"})";

// Builds a new Schedule from the same fixture on each call. Setting it twice therefore gives the
// controller a new object with equal content, which is how the tests produce an unchanged plan.
Schedule sampleSchedule()
{
    return Schedule::fromJson(fixtures::load("schedule.json"));
}

} // namespace

// Qt Test runs init() before and cleanup() after each test function and each data row, so no
// reply, call or timer is carried from one row to the next.
class TestCourseActivityController : public QObject
{
    Q_OBJECT

    std::unique_ptr<async::ManualClock> clock;
    // Holds a reference to `clock`, so it has to be created after it and destroyed before it.
    std::unique_ptr<async::VirtualTimerSource> timers;
    std::unique_ptr<RecordingHost> host;
    // The host's answer per method; a method without one answers null (an empty status).
    QHash<QString, MethodReply> replies;
    // Shared with the sign-in controller; the test keeps its own handle so that signIn() can plant
    // a stored session in it.
    std::shared_ptr<FakeAuthRepository> repo;
    std::unique_ptr<auth::AuthController> auth;
    std::unique_ptr<FakeWidgetSource> source;
    std::unique_ptr<CourseActivityController> controller;

    // Runs queued work only. Virtual time stands still here, so a timer that is not yet due stays
    // pending.
    void settle() { drainEvents(120); }

    // Moves virtual time, then settles, because a timer that fires merely starts a call whose
    // answer arrives through the event loop. Coarser durations such as 10min or 59s convert to
    // microseconds implicitly.
    void advance(microseconds by)
    {
        timers->advance(by);
        settle();
    }

    // Signs in by restoring a stored session, which gives the account in one step.
    void signIn()
    {
        repo->stored
            = auth::AuthSession(QStringLiteral("qh2_token"), kUser, QStringLiteral("password"), kNow + 2h);
        // Hands the stored session back unchanged, so the restore ends with exactly the account
        // planted above.
        repo->onCurrent = [](const auth::AuthSession &session) { return session; };
        // Only starts the restore; settle() carries it to the end, along with the controller's
        // reaction to the new account. When signIn() returns, "session" has been sent and, if its
        // answer said enabled and there is a plan, "sync" as well.
        auto restore = auth->restore();
        settle();
        QCOMPARE(auth->state().phase(), auth::AuthPhase::authenticated);
    }

    // Signs out through the sign-in controller rather than telling the activity controller
    // directly, so the tests also cover how it follows account changes. A failed QCOMPARE leaves
    // just this helper; the calling test carries on.
    void signOut()
    {
        auto out = auth->signOut();
        settle();
        QCOMPARE(auth->state().phase(), auth::AuthPhase::signedOut);
    }

    QStringList methods() const { return host->methods(kChannel); }

    // The arguments of every call of `method`, in order.
    QList<Json> sent(const QString &method) const
    {
        QList<Json> result;
        for (const auto &call : host->calls()) {
            if (call.channel == kChannel && call.method == method)
                result.append(call.arguments);
        }
        return result;
    }

    // Serialises the controller's own current plan. Comparisons with it prove that what was sent
    // matches plan(), not that the plan itself is correct. Starting from an array makes an empty
    // plan [] instead of null.
    Json planMaps() const
    {
        Json maps = Json::array();
        for (const CourseReminder &reminder : controller->plan())
            maps.push_back(reminder.toJson());
        return maps;
    }

    // The arguments a "sync" should carry right now; call it before anything alters the plan. The
    // accent stays an unsigned 32-bit value, so 0xFF00AA55 is expected as 4278233685 and not as a
    // negative number.
    Json syncArguments(quint32 accent = CourseActivityController::kDefaultAccent) const
    {
        Json arguments = Json::object();
        arguments["courses"] = planMaps();
        arguments["accent"] = accent;
        return arguments;
    }

private slots:
    void init()
    {
        // Creation follows dependency: the clock before the timers that refer to it, and the host,
        // sign-in controller and source before the activity controller that uses them.
        clock = std::make_unique<async::ManualClock>(kNow);
        timers = std::make_unique<async::VirtualTimerSource>(*clock);
        host = std::make_unique<RecordingHost>();
        replies.clear();
        // Looks the reply up when it runs, not when it is installed, so a test can change
        // `replies` midway and the next lookup sees the new value.
        host->answer = [this](const RecordingHost::Call &call) { return replies.value(call.method, Json()); };
        repo = std::make_shared<FakeAuthRepository>();
        auth = std::make_unique<auth::AuthController>(
            repo, [] {}, *clock, *timers);
        source = std::make_unique<FakeWidgetSource>();
        // Takes plain pointers to `auth` and `source` and references to the clock and timers. It
        // owns none of these, so the fixture must keep them alive for longer than the controller.
        controller = std::make_unique<CourseActivityController>(
            auth.get(), source.get(), std::make_shared<PlatformCourseActivityHost>(), *clock, *timers);
    }

    void cleanup()
    {
        // The controller goes first because it points into the other objects. Settling straight
        // after lets work it left queued run while the sign-in controller, source and host still
        // exist; the second settle does the same for the repository, timers and clock.
        controller.reset();
        settle();
        auth.reset();
        source.reset();
        host.reset();
        settle();
        repo.reset();
        timers.reset();
        clock.reset();
    }

    // ---- account ----

    void signInWithRemindersOffWaitsForTheStudent()
    {
        source->set(sampleSchedule());
        settle();
        QVERIFY(host->calls().isEmpty()); // nothing before the sign-in controller has an account
        replies[QStringLiteral("session")] = json(R"({"enabled": false, "liveActivities": true})");
        replies[QStringLiteral("configure")] = json(R"({"enabled": true, "liveActivities": true})");
        replies[QStringLiteral("sync")] = replies[QStringLiteral("configure")];

        signIn();
        QCOMPARE(methods(), QStringList {QStringLiteral("session")});
        // Expected arguments of the sign-in call: the account name together with the base address
        // from the build settings.
        Json session = Json::object();
        session["username"] = toUtf8(kUser);
        session["origin"] = build::kApiBaseUrl;
        QCOMPARE_JSON(sent(QStringLiteral("session")).first(), session);
        QVERIFY(controller->sessionReady());
        QVERIFY(!controller->enabled());
        QVERIFY(controller->liveActivities());
        QVERIFY(controller->hasCalendar());
        QVERIFY(!controller->plan().isEmpty());

        // Reminders off: plan changes and the passing of time send nothing.
        source->set(sampleSchedule());
        // Sends nothing while reminders are off, but the colour is remembered: the first "sync"
        // further down must carry it.
        controller->setAccent(0xFF00AA55);
        advance(10min);
        QCOMPARE(methods(), QStringList {QStringLiteral("session")});

        // A second change while the first is under way is ignored.
        host->holdReplies();
        // With replies held, this change stays unfinished and busy() is true at once, without
        // settling. The two calls after it must be dropped rather than queued, so the log ends
        // with a single "configure".
        controller->configure(true);
        QVERIFY(controller->busy());
        controller->configure(false);
        controller->configure(std::nullopt, false);
        host->releaseReplies();
        settle();
        QCOMPARE(methods(), (QStringList {"session", "configure", "sync"}));
        // Only the reminders flag was passed. The value of liveActivities comes from the "session"
        // status, and requestPermission is true because reminders are being switched on.
        QCOMPARE_JSON(sent(QStringLiteral("configure")).first(),
            json(R"({"enabled": true, "liveActivities": true, "requestPermission": true})"));
        QCOMPARE_JSON(sent(QStringLiteral("sync")).first(), syncArguments(0xFF00AA55));
        QVERIFY(!controller->busy());
        QVERIFY(controller->enabled());
        QVERIFY(controller->lastPlanJson());
        QVERIFY(!controller->errorMessage());
    }

    void signOutTellsTheHostAndStaysSilent()
    {
        source->set(sampleSchedule());
        replies[QStringLiteral("session")]
            = json(R"({"enabled": true, "notificationPermission": "authorized", "scheduledCount": 4,
                       "scheduledUntil": 1741100000000, "lastSyncedAt": 1741000000000, "warning": "专注模式"})");
        replies[QStringLiteral("sync")] = replies[QStringLiteral("session")];
        signIn();
        QCOMPARE(methods(), (QStringList {"session", "sync"}));
        QCOMPARE(controller->username(), std::optional(kUser));

        // Drops the sign-in calls, so the comparisons from here on list only what the sign-out and
        // later steps send.
        host->clearCalls();
        // The host refuses the sign-out call. The state must be cleared all the same and no
        // message shown, whereas a refused "session" at sign-in does set one.
        replies[QStringLiteral("session")]
            = MethodError {QStringLiteral("unavailable"), QStringLiteral("服务不可用"), {}};
        QSignalSpy spy(controller.get(), &CourseActivityController::changed);
        signOut();
        QCOMPARE(methods(), QStringList {QStringLiteral("session")});
        QCOMPARE_JSON(sent(QStringLiteral("session")).first()["username"], Json(nullptr));
        QVERIFY(spy.count() > 0);
        QVERIFY(!controller->errorMessage());
        QVERIFY(!controller->username());
        QVERIFY(!controller->sessionReady());
        QVERIFY(!controller->enabled());
        QCOMPARE(controller->scheduledCount(), 0);
        QVERIFY(!controller->scheduledUntil());
        QVERIFY(!controller->lastSyncedAt());
        QVERIFY(!controller->warning());
        QVERIFY(!controller->lastPlanJson());
        // Kept until the next status says otherwise.
        QCOMPARE(controller->notificationPermission(), QStringLiteral("authorized"));

        // Signed out: no plan, nothing sent, no status cycle.
        QVERIFY(controller->plan().isEmpty());
        // Tries the triggers that would send something for a signed-in account: a new schedule, a
        // settings change, a refresh and the passing of time. The log must still hold just the
        // sign-out "session".
        source->set(sampleSchedule());
        controller->configure(true);
        controller->refresh();
        advance(5min);
        QCOMPARE(methods(), QStringList {QStringLiteral("session")});
    }

    // ---- plan ----

    void planIsSentWhenItChanges()
    {
        replies[QStringLiteral("session")] = json(R"({"enabled": true})");
        replies[QStringLiteral("sync")] = json(R"({"enabled": true})");
        replies[QStringLiteral("status")] = json(R"({"enabled": true})");
        signIn();
        QCOMPARE(methods(), QStringList {QStringLiteral("session")}); // no timetable yet

        // A timetable whose calendar belongs to another term has nothing to remind of.
        const Schedule schedule = sampleSchedule();
        // Keeps the courses and calendar but changes the term, so the two no longer match.
        // hasCalendar() turns false and, although reminders are enabled, no "sync" goes out.
        source->set(Schedule(
            QStringLiteral("2024-2025-1"), schedule.courses(), schedule.calendar(), schedule.termLabel()));
        settle();
        QVERIFY(!controller->hasCalendar());
        QCOMPARE(methods(), QStringList {QStringLiteral("session")});

        // The event loop does not run between these calls, so all ten changes fall into one queued
        // step and produce one "sync".
        for (int i = 0; i < 10; ++i)
            source->set(schedule);
        QVERIFY(controller->syncQueued()); // one step waits for all ten
        settle();
        QCOMPARE(methods(), (QStringList {"session", "sync"}));
        QCOMPARE_JSON(sent(QStringLiteral("sync")).last(), syncArguments());
        QVERIFY(!controller->syncQueued());

        // Unchanged plan: nothing; a new accent: sent again; the same accent: nothing.
        host->clearCalls();
        source->set(schedule);
        // The default accent is already in use, so neither this nor the equal schedule above
        // changes what would be sent.
        controller->setAccent(CourseActivityController::kDefaultAccent);
        settle();
        QCOMPARE(methods(), QStringList {});
        controller->setAccent(0xFF00AA55);
        settle();
        QCOMPARE(methods(), QStringList {QStringLiteral("sync")});
        QCOMPARE_JSON(sent(QStringLiteral("sync")).last(), syncArguments(0xFF00AA55));

        // A status answer while enabled forces the plan out even though it has not changed.
        host->clearCalls();
        // Plan and accent equal those last sent, which alone would send nothing. The enabled
        // status is what brings the second call.
        controller->refresh();
        settle();
        QCOMPARE(methods(), (QStringList {"status", "sync"}));
    }

    // ---- settings ----

    void configureSendsTheSettings_data()
    {
        QTest::addColumn<QString>("before"); // the status given by "session"
        QTest::addColumn<int>("reminders"); // -1 absent, 0 false, 1 true
        QTest::addColumn<int>("island");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<bool>("syncs"); // the reply says enabled: the plan is forced out

        QTest::addRow("reminders on")
            << R"({"liveActivities": true})" << 1 << -1
            << R"({"enabled": true, "liveActivities": true, "requestPermission": true})" << true;
        QTest::addRow("reminders off")
            << R"({"enabled": true, "liveActivities": true})" << 0 << -1
            << R"({"enabled": false, "liveActivities": true, "requestPermission": false})" << false;
        // Only the island flag is given, so enabled keeps its current value. Permission is not
        // requested, as reminders are not being switched on by this call.
        QTest::addRow("island off keeps reminders on")
            << R"({"enabled": true, "liveActivities": true})" << -1 << 0
            << R"({"enabled": true, "liveActivities": false, "requestPermission": false})" << true;
        QTest::addRow("island on with reminders off")
            << R"({})" << -1 << 1
            << R"({"enabled": false, "liveActivities": true, "requestPermission": false})" << false;
    }

    void configureSendsTheSettings()
    {
        QFETCH(QString, before);
        QFETCH(int, reminders);
        QFETCH(int, island);
        QFETCH(QString, expected);
        QFETCH(bool, syncs);
        // Maps the data column to an optional: -1 becomes nullopt (leave the setting alone), 0
        // false and 1 true.
        const auto flag
            = [](int value) { return value < 0 ? std::nullopt : std::optional<bool>(value == 1); };

        source->set(sampleSchedule());
        replies[QStringLiteral("session")] = Json::parse(before.toStdString());
        Json after = Json::parse(expected.toStdString());
        // The host answers with the settings it was asked for. requestPermission belongs to the
        // request and not to the status, so it is removed: "reminders on" is answered with enabled
        // and liveActivities both true.
        after.erase("requestPermission");
        replies[QStringLiteral("configure")] = after;
        replies[QStringLiteral("sync")] = after;
        signIn();
        // Removes the sign-in calls, including the "sync" that rows starting out enabled have
        // already caused.
        host->clearCalls();

        controller->configure(flag(reminders), flag(island));
        settle();
        // value(0) yields a default Json when nothing was sent, so the row fails in the
        // comparison; first() on an empty list would assert instead.
        QCOMPARE_JSON(sent(QStringLiteral("configure")).value(0), Json::parse(expected.toStdString()));
        const QStringList expectedCalls
            = syncs ? QStringList {"configure", "sync"} : QStringList {"configure"};
        QCOMPARE(methods(), expectedCalls);
        QCOMPARE(controller->enabled(), after["enabled"].get<bool>());
        QCOMPARE(controller->liveActivities(), after["liveActivities"].get<bool>());
        QVERIFY(!controller->busy());
    }

    // ---- failures ----

    void hostFailuresBecomeMessages_data()
    {
        QTest::addColumn<QString>("method");
        // The failing reply: 0 an error with a message, 1 an error without one, 2 not implemented,
        // 3 a reply that is not a map, 4 a status map with a value of the wrong kind.
        QTest::addColumn<int>("reply");
        QTest::addColumn<QString>("expected");

        const QString own = QStringLiteral("通知权限已关闭");
        // For "sync" and "configure" the host's own message is shown when it has one; otherwise
        // the controller's fixed text for that call is used.
        QTest::addRow("sync, error with message") << "sync" << 0 << own;
        QTest::addRow("sync, error without message") << "sync" << 1 << text(kCourseActivitySyncMessage);
        QTest::addRow("sync, not implemented") << "sync" << 2 << text(kCourseActivitySyncMessage);
        QTest::addRow("sync, malformed status") << "sync" << 4 << text(kCourseActivitySyncMessage);
        QTest::addRow("configure, error with message") << "configure" << 0 << own;
        QTest::addRow("configure, error without message")
            << "configure" << 1 << text(kCourseActivityConfigureMessage);
        QTest::addRow("configure, reply not a map")
            << "configure" << 3 << text(kCourseActivityConfigureMessage);
        // For "status", "session" and "openSettings" the host's message is ignored and the fixed
        // text appears even when the error carries one.
        QTest::addRow("status, error with message") << "status" << 0 << text(kCourseActivityStatusMessage);
        QTest::addRow("status, not implemented") << "status" << 2 << text(kCourseActivityStatusMessage);
        QTest::addRow("session, error with message") << "session" << 0 << text(kCourseActivitySessionMessage);
        QTest::addRow("session, reply not a map") << "session" << 3 << text(kCourseActivitySessionMessage);
        QTest::addRow("openSettings, error with message")
            << "openSettings" << 0 << text(kCourseActivitySettingsMessage);
        QTest::addRow("openSettings, not implemented")
            << "openSettings" << 2 << text(kCourseActivitySettingsMessage);
    }

    void hostFailuresBecomeMessages()
    {
        QFETCH(QString, method);
        QFETCH(int, reply);
        QFETCH(QString, expected);

        source->set(sampleSchedule());
        const bool syncing = method == u"sync";
        // A "sync" is sent only while reminders are on, so its rows start enabled and fail during
        // sign-in. The other rows start with reminders off, which keeps "sync" out of the picture.
        replies[QStringLiteral("session")] = syncing ? json(R"({"enabled": true})") : json("{}");
        MethodReply failing;
        switch (reply) {
        case 0:
            failing = MethodError {QStringLiteral("denied"), QStringLiteral("通知权限已关闭"), {}};
            break;
        case 1:
            failing = MethodError {QStringLiteral("denied"), std::nullopt, {}};
            break;
        case 2:
            failing = MethodNotImplemented {};
            break;
        case 3:
            failing = json("[1]");
            break;
        default:
            // The map itself is valid and only `warning` has the wrong kind, so the host accepted
            // the call but its status cannot be read to the end.
            failing = json(R"({"enabled": true, "warning": 5})");
        }
        // Copies `method` and `failing` into the lambda because it outlives this statement; the
        // other methods still answer from `replies`.
        host->answer = [this, method, failing](const RecordingHost::Call &call) {
            return call.method == method ? failing : replies.value(call.method, Json());
        };

        QSignalSpy spy(controller.get(), &CourseActivityController::changed);
        signIn();
        // "sync" and "session" have no branch here because signIn() has already triggered them.
        if (method == u"configure")
            controller->configure(true);
        else if (method == u"status")
            controller->refresh();
        else if (method == u"openSettings")
            controller->openSettings();
        settle();
        QCOMPARE(controller->errorMessage(), std::optional(expected));
        QVERIFY(spy.count() > 0);
        QVERIFY(!controller->busy());

        if (syncing) {
            // A plan the host refused is sent again on the next change; one whose status could not
            // be read was taken, so it is not.
            QCOMPARE(controller->lastPlanJson().has_value(), reply == 4);
            // From here on "sync" succeeds. With no entry in `replies` it answers null, which
            // counts as an empty status.
            host->answer
                = [this](const RecordingHost::Call &call) { return replies.value(call.method, Json()); };
            host->clearCalls();
            source->set(sampleSchedule());
            settle();
            QCOMPARE(methods(), reply == 4 ? QStringList {} : QStringList {"sync"});
            // The successful resend clears the message. In the malformed case nothing is sent, so
            // the earlier message stays.
            QCOMPARE(controller->errorMessage().has_value(), reply == 4);
        }
    }

    // ---- status map ----

    void statusMapIsReadKeyByKey_data()
    {
        QTest::addColumn<QString>("status");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<QString>("permission");
        QTest::addColumn<qint64>("count");
        QTest::addColumn<qint64>("until"); // milliseconds; -1 absent
        QTest::addColumn<qint64>("synced"); // milliseconds; -1 absent
        QTest::addColumn<QString>("warning"); // "-" absent
        QTest::addColumn<bool>("fails");

        QTest::addRow("everything")
            << R"({"enabled": true, "liveActivities": true, "scheduledSupported": true, "activitiesAllowed": true,
                   "notificationPermission": "denied", "scheduledCount": 3, "scheduledUntil": 1741100000000,
                   "lastSyncedAt": 1741000000000.9, "warning": "专注模式已开启", "other": [1]})"
            << true << "denied" << qint64(3) << qint64(1741100000000) << qint64(1741000000000)
            << "专注模式已开启" << false;
        // Absent keys fall back to their defaults instead of keeping the earlier status: the count
        // goes from 5 to 0 and the permission from "provisional" to "notDetermined".
        QTest::addRow("empty") << "{}" << false << "notDetermined" << qint64(0) << qint64(-1) << qint64(-1)
                               << "-" << false;
        // A flag that is not a boolean reads as false without an error, unlike text in the count
        // or a number in the permission.
        QTest::addRow("flag as text") << R"({"enabled": "true"})" << false << "notDetermined" << qint64(0)
                                      << qint64(-1) << qint64(-1) << "-" << false;
        QTest::addRow("nulls") << R"({"enabled": null, "notificationPermission": null, "scheduledCount": null,
                                      "scheduledUntil": null, "warning": null})"
                               << false << "notDetermined" << qint64(0) << qint64(-1) << qint64(-1) << "-"
                               << false;
        QTest::addRow("fractions cut toward zero")
            << R"({"scheduledCount": 3.9, "scheduledUntil": 1741100000000.7})" << false << "notDetermined"
            << qint64(3) << qint64(1741100000000) << qint64(-1) << "-" << false;
        // Cutting toward zero turns -3.9 into -3, where rounding down would give -4. Negative
        // counts are kept, not raised to 0.
        QTest::addRow("negative count") << R"({"scheduledCount": -3.9})" << false << "notDetermined"
                                        << qint64(-3) << qint64(-1) << qint64(-1) << "-" << false;
        // An instant that is not a number counts as absent and does not stop the reading. Only a
        // number beyond the accepted range does, as the last row shows.
        QTest::addRow("instant as text")
            << R"({"scheduledUntil": "soon", "lastSyncedAt": true})" << false << "notDetermined" << qint64(0)
            << qint64(-1) << qint64(-1) << "-" << false;
        // The largest accepted value; one millisecond more fails in "instant out of range".
        QTest::addRow("latest instant")
            << R"({"scheduledUntil": 8640000000000000})" << false << "notDetermined" << qint64(0)
            << qint64(8640000000000000) << qint64(-1) << "-" << false;
        // A value of the wrong kind stops the reading there: the keys before it take their new
        // values, that key and the ones after it keep those of the earlier status (kPrevious).
        QTest::addRow("warning not text")
            << R"({"enabled": true, "notificationPermission": "authorized", "scheduledCount": 2, "warning": 5})"
            << true << "authorized" << qint64(2) << qint64(-1) << qint64(-1) << "旧提示" << true;
        // Shows the reading order: enabled and permission are read before the count, so they
        // become true and "notDetermined". The bad count stops the reading, so 5 and both earlier
        // instants stay, even though this map holds a valid scheduledUntil.
        QTest::addRow("count as text")
            << R"({"enabled": true, "scheduledCount": "3", "scheduledUntil": 1741100000000})" << true
            << "notDetermined" << qint64(5) << qint64(1741000000000) << qint64(1740000000000) << "旧提示"
            << true;
        QTest::addRow("permission not text")
            << R"({"enabled": true, "notificationPermission": 1, "scheduledCount": 2})" << true
            << "provisional" << qint64(5) << qint64(1741000000000) << qint64(1740000000000) << "旧提示"
            << true;
        // The count and scheduledUntil come before the bad key and take their new values;
        // lastSyncedAt and the warning keep the earlier ones.
        QTest::addRow("instant out of range")
            << R"({"scheduledCount": 4, "scheduledUntil": 1741100000000, "lastSyncedAt": 8640000000000001})"
            << false << "notDetermined" << qint64(4) << qint64(1741100000000) << qint64(1740000000000)
            << "旧提示" << true;
    }

    void statusMapIsReadKeyByKey()
    {
        QFETCH(QString, status);
        QFETCH(bool, enabled);
        QFETCH(QString, permission);
        QFETCH(qint64, count);
        QFETCH(qint64, until);
        QFETCH(qint64, synced);
        QFETCH(QString, warning);
        QFETCH(bool, fails);

        source->set(sampleSchedule());
        // Gives the fields non-default values first, so a kept value can be told from a reset one.
        // Reminders are off in this status, so signing in sends no "sync".
        replies[QStringLiteral("session")] = json(kPrevious);
        signIn();
        const Json reply = Json::parse(status.toStdString());
        replies[QStringLiteral("status")] = reply;
        replies[QStringLiteral("sync")] = reply; // the forced sync that follows an enabled status
        controller->refresh();
        settle();

        QCOMPARE(controller->enabled(), enabled);
        QCOMPARE(controller->notificationPermission(), permission);
        QCOMPARE(controller->scheduledCount(), count);
        const auto instant = [](qint64 ms) {
            return ms < 0 ? std::nullopt : std::optional(async::Instant(milliseconds(ms)));
        };
        QCOMPARE(controller->scheduledUntil(), instant(until));
        QCOMPARE(controller->lastSyncedAt(), instant(synced));
        QCOMPARE(controller->warning(), warning == u"-" ? std::nullopt : std::optional(warning));
        QCOMPARE(controller->errorMessage(),
            fails ? std::optional(text(kCourseActivityStatusMessage)) : std::optional<QString>());
        // The log still covers the sign-in, which sent no "sync", so a "sync" here can only follow
        // the refresh. An unreadable status must not force one, even if its enabled flag was
        // already taken over.
        QCOMPARE(methods().contains(QStringLiteral("sync")), enabled && !fails);

        // Screens get instants as local date-times.
        const QDateTime shown = controller->property("scheduledUntil").toDateTime();
        QCOMPARE(shown.isValid(), until >= 0);
        if (until >= 0) {
            QCOMPARE(shown.toMSecsSinceEpoch(), until);
            QCOMPARE(shown.timeSpec(), Qt::LocalTime);
        }
    }

    // ---- foreground and the status cycle ----

    void statusCycleFollowsTheForeground()
    {
        source->set(sampleSchedule());
        for (const char *method : {"session", "status", "sync"})
            replies[QString::fromLatin1(method)] = json(R"({"enabled": true})");
        signIn();
        QCOMPARE(methods(), (QStringList {"session", "sync"}));

        host->clearCalls();
        // Stops one second short of the 60 s period, and the next step completes it, so both an
        // early and a late timer would fail.
        advance(59s);
        QCOMPARE(methods(), QStringList {});
        advance(1s);
        QCOMPARE(methods(), (QStringList {"status", "sync"}));

        // A status that lands in the background starts no timer.
        host->clearCalls();
        host->holdReplies();
        // Lets the next status fall due while replies are held, leaving the call unanswered when
        // the app goes to the background.
        advance(60s);
        QCOMPARE(methods(), QStringList {QStringLiteral("status")});
        controller->setForeground(false);
        host->releaseReplies();
        settle();
        // The timer source is shared with the sign-in controller, so zero means that neither of
        // the two has a timer left.
        QCOMPARE(timers->pendingCount(), std::size_t(0));
        advance(10min);
        // The late answer is still handled in the background, including the "sync" it forces, but
        // the following ten minutes add no further calls.
        QCOMPARE(methods(), (QStringList {"status", "sync"}));
        // In the background even an explicit refresh sends nothing.
        controller->refresh();
        settle();
        QCOMPARE(methods(), (QStringList {"status", "sync"}));

        // Back in front: one status at once, then every 60 s again.
        host->clearCalls();
        controller->setForeground(true);
        settle();
        QCOMPARE(methods(), (QStringList {"status", "sync"}));
        // The period starts anew with the status sent on return; the time spent in the background
        // does not count towards it.
        advance(59s);
        QCOMPARE(methods(), (QStringList {"status", "sync"}));
        advance(1s);
        QCOMPARE(methods(), (QStringList {"status", "sync", "status", "sync"}));
    }

    // ---- generations ----

    void resultsOfAnOlderAccountAreDropped()
    {
        source->set(sampleSchedule());
        replies[QStringLiteral("session")] = json("{}");
        signIn();
        host->clearCalls();
        // Values that would be visible if the late answer were applied: the sign-out leaves the
        // count at 0 and the warning absent, so a 7 or a warning would give it away.
        replies[QStringLiteral("status")] = json(R"({"scheduledCount": 7, "warning": "旧账号"})");
        replies[QStringLiteral("configure")]
            = MethodError {QStringLiteral("denied"), QStringLiteral("旧账号"), {}};
        // The signed-out "session" fails silently, so nothing overwrites what a late answer would set.
        replies[QStringLiteral("session")] = MethodError {QStringLiteral("denied"), std::nullopt, {}};

        host->holdReplies();
        controller->refresh();
        // Marks the controller busy although "configure" has to wait behind the unanswered
        // "status"; the sign-out comes before its turn.
        controller->configure(true);
        settle();
        QVERIFY(controller->busy());
        signOut(); // the host keeps the old account's answers until it is released
        // Checked before the held replies are released: the sign-out itself ends the busy state,
        // without waiting for the old account's answers.
        QVERIFY(!controller->busy());
        host->releaseReplies();
        settle();

        // The status was asked before the sign-out; the change of settings never went out.
        QCOMPARE(methods(), (QStringList {"status", "session"}));
        QCOMPARE(controller->scheduledCount(), 0);
        QVERIFY(!controller->warning());
        QVERIFY(!controller->errorMessage());
        QVERIFY(!controller->busy());
    }

    void disposeEndsEverything()
    {
        source->set(sampleSchedule());
        for (const char *method : {"session", "status", "sync"})
            replies[QString::fromLatin1(method)] = json(R"({"enabled": true, "scheduledCount": 9})");
        signIn();
        host->clearCalls();
        // Differs from the 9 received at sign-in, so the final count tells whether the answer
        // released after dispose() was applied.
        replies[QStringLiteral("status")] = json(R"({"enabled": true, "scheduledCount": 1})");

        host->holdReplies();
        controller->refresh();
        settle();
        controller->dispose();
        host->releaseReplies();
        settle();
        // Tries the remaining ways in after dispose(): accent, schedule, refresh, settings,
        // account and time. The "status" sent beforehand must remain the only call.
        controller->setAccent(0xFF00AA55);
        source->set(std::nullopt);
        controller->refresh();
        controller->configure(false);
        signOut();
        advance(10min);

        QCOMPARE(methods(), QStringList {QStringLiteral("status")});
        // Still the value from sign-in: 1 would mean the late status was applied, and 0 that the
        // controller still reacted to the sign-out.
        QCOMPARE(controller->scheduledCount(), 9);
        QVERIFY(controller->isDisposed());
    }
};

// The class uses Q_OBJECT inside a .cpp file, so its moc output has to be included below, after
// the class definition.
QIHE_TEST_GUILESS_MAIN(TestCourseActivityController)
#include "tst_course_activity_controller.moc"
