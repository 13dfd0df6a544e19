// The desktop host's class live activities, driven through the app's own channel calls on a
// manual clock: when each starts, turns stale and ends, what it carries, the switches and the
// account, and the file the widget host reads them from.

#include "app_group_preferences.h"
#include "host_channels.h"
#include "live_activities.h"
#include "support/test_main.h"

#include "core/async/virtual_timer_source.h"
#include "core/platform/method_channel.h"

#include <qihe/build_settings.h>

#include <QCoroTask>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <chrono>

using namespace qihe;
using namespace qihe::desktop_host;
using namespace std::chrono_literals;
using platform::MethodChannels;

namespace {

// Monday 3 March 2025, 08:00 UTC.
const async::Instant kActivitiesStart = std::chrono::sys_days {std::chrono::year {2025} / 3 / 3} + 8h;
// Reminder times travel as whole milliseconds since the epoch, so the start instant is cut to that
// unit. Every time in the plan is an offset from this value, which lets a test's minute count be
// read straight against it.
const qint64 kActivitiesStartMs = std::chrono::floor<std::chrono::milliseconds>(kActivitiesStart).time_since_epoch().count();
constexpr qint64 kMinute = 60'000;

// Two classes: the first shown from 10 minutes on, starting at 25 and dismissed at 26; the second
// shown from 40, starting at 55, dismissed at 56.
Json activityReminder(const std::string &id, qint64 startsAt, const std::string &location = "教一 101")
{
    // A class starting at minute 25 gets showAt 25 - 15 = 10, dismissAt 26 and endsAt 120. The
    // activity is thus expected to go one minute into the class, long before endsAt.
    return Json {{"id", id}, {"title", "高等数学 " + id}, {"location", location}, {"teacher", "王老师"},
        {"showAt", startsAt - 15 * kMinute}, {"startsAt", startsAt}, {"endsAt", startsAt + 95 * kMinute},
        {"dismissAt", startsAt + kMinute}};
}

// The default accent is above the signed 32-bit maximum, so it is held as qint64 to stay positive.
Json plan(qint64 accent = 0xFF1D6FD8)
{
    // The second reminder has an empty location on purpose; carriesTheReminder checks that it
    // arrives as an empty string.
    return Json {{"courses", Json::array({activityReminder("a", kActivitiesStartMs + 25 * kMinute),
                      activityReminder("b", kActivitiesStartMs + 55 * kMinute, "")})},
        {"accent", accent}};
}

Json callActivities(const char *method, Json arguments)
{
    // The call goes through the static channel registry rather than to a host object, so a host
    // must be installed first. waitFor blocks until the reply is there, which lets the tests read
    // as plain sequential steps.
    const platform::MethodReply reply = QCoro::waitFor(MethodChannels::invoke(
        QString::fromUtf16(platform::kCourseActivitiesChannel), QString::fromLatin1(method), std::move(arguments)));
    // A reply that holds no Json becomes a marker string, so it cannot be mistaken for a real
    // answer.
    const auto *value = std::get_if<Json>(&reply);
    return value ? *value : Json("<no value>");
}

void startSession(const std::string &username)
{
    // The origin is the same in every session the tests open; only the username tells accounts
    // apart.
    callActivities("session", Json {{"username", username}, {"origin", build::kApiBaseUrl}});
}

void configure(bool reminders, bool liveActivities)
{
    callActivities("configure", Json {{"enabled", reminders}, {"liveActivities", liveActivities}, {"requestPermission", false}});
}

// The activities as "id" or "id stale", in order.
QStringList summary(const QList<HostActivity> &activities)
{
    // One list comparison covers which activities run, their order and their staleness: at minute
    // 25 the result is {"a stale"}.
    QStringList lines;
    for (const HostActivity &activity : activities)
        lines.append(activity.attributes.occurrenceID + (activity.isStale ? QStringLiteral(" stale") : QString()));
    return lines;
}

// Member order matters: each member is built from those above it and destroyed before them. The
// clock must precede the timers and the host, and the host must precede the activities that run
// beside it.
struct ActivitiesFixture
{
    QTemporaryDir root;
    AppGroupPreferences preferences {root.filePath(QStringLiteral("prefs"))};
    async::ManualClock clock {kActivitiesStart};
    async::VirtualTimerSource timers {clock};
    DesktopHostChannels host {preferences, clock};
    DesktopLiveActivities activities {host, clock, timers};

    ActivitiesFixture()
    {
        // The channels have to be installed before the calls below can reach the host. Nothing is
        // shown yet at this point, as the first showAt is minute 10.
        host.install();
        startSession("alice");
        configure(true, true);
        callActivities("sync", plan());
    }

    Json file() const
    {
        QFile file(preferences.liveActivitiesFilePath());
        // A missing file yields a string, which cannot pass for a document with an empty activity
        // list.
        if (!file.open(QIODevice::ReadOnly))
            return Json("<absent>");
        return Json::parse(file.readAll().toStdString());
    }
};

} // namespace

class TestDesktopLiveActivities : public QObject
{
    Q_OBJECT

private slots:
    // From showAt to dismissAt, stale from startsAt, as time passes on the host's own timers.
    void followsTheClock_data()
    {
        // Minutes are counted from kActivitiesStart. The rows sit on the boundaries themselves, so
        // they pin each one as inclusive: shown at exactly 10, stale at exactly 25, gone at
        // exactly 26.
        QTest::addColumn<qint64>("minutes");
        QTest::addColumn<QStringList>("shown");

        QTest::addRow("before any is shown") << qint64(9) << QStringList {};
        QTest::addRow("first shown") << qint64(10) << QStringList {"a"};
        QTest::addRow("first about to start") << qint64(24) << QStringList {"a"};
        QTest::addRow("first started") << qint64(25) << QStringList {"a stale"};
        QTest::addRow("first dismissed") << qint64(26) << QStringList {};
        QTest::addRow("second shown") << qint64(40) << QStringList {"b"};
        QTest::addRow("second stale") << qint64(55) << QStringList {"b stale"};
        QTest::addRow("all dismissed") << qint64(56) << QStringList {};
    }

    void followsTheClock()
    {
        QFETCH(qint64, minutes);
        QFETCH(QStringList, shown);
        ActivitiesFixture fixture;
        // The whole span is crossed in one call, so a late row such as minute 56 also has to pass
        // both starts and both dismissals on the way.
        fixture.timers.advance(std::chrono::minutes(minutes));
        QCOMPARE(summary(fixture.activities.activities()), shown);
        // The file holds what runs now, in the shared coding.
        const Json file = fixture.file();
        QCOMPARE(file.at("activities").size(), std::size_t(shown.size()));
        // Comparing dumped text makes a failure print both documents.
        QCOMPARE(QString::fromStdString(file.dump()),
            QString::fromStdString(DesktopLiveActivities::documentOf(fixture.activities.activities()).dump()));
    }

    // The attributes as the host fills them from a reminder.
    void carriesTheReminder()
    {
        ActivitiesFixture fixture;
        // This second plan replaces the fixture's one before anything is shown. Only the accent
        // differs, so the accent check below fails if the first plan is still in use.
        callActivities("sync", plan(0x80FF0000));
        fixture.timers.advance(40min);
        // QCOMPARE returns from the test on a mismatch, which keeps first() from being called on
        // an empty list.
        QCOMPARE(fixture.activities.activities().size(), 1);
        const HostActivity &activity = fixture.activities.activities().first();
        const Json sent = activityReminder("b", kActivitiesStartMs + 55 * kMinute, "");
        QCOMPARE(activity.attributes.occurrenceID, QStringLiteral("b"));
        QCOMPARE(activity.attributes.title, QStringLiteral("高等数学 b"));
        QCOMPARE(activity.attributes.location, QString());
        QCOMPARE(activity.attributes.teacher, QStringLiteral("王老师"));
        QCOMPARE(activity.attributes.showAt, sent.at("showAt").get<qint64>());
        QCOMPARE(activity.attributes.startsAt, sent.at("startsAt").get<qint64>());
        QCOMPARE(activity.attributes.dismissAt, sent.at("dismissAt").get<qint64>());
        QCOMPARE(activity.attributes.isTest, false);
        // The reminder carries no account; the scope comes from the session opened in the fixture.
        QCOMPARE(activity.attributes.accountScope, std::optional<QString>(QStringLiteral("alice")));
        QCOMPARE(activity.state.accent, qint64(0x80FF0000));
        const Json entry = fixture.file().at("activities").at(0);
        QCOMPARE(QString::fromStdString(entry.at("attributes").dump()),
            QString::fromStdString(activity.attributes.toJson().dump()));
        // The stale date is the class start, minute 55, so at minute 40 the entry is not yet
        // stale.
        QCOMPARE(entry.at("staleDate").get<qint64>(), sent.at("startsAt").get<qint64>());
        QCOMPARE(entry.at("isStale").get<bool>(), false);
    }

    // Either switch off, or another account, ends what runs; the switches back on bring it back.
    void switchesAndAccount_data()
    {
        QTest::addColumn<bool>("reminders");
        QTest::addColumn<bool>("liveActivities");
        QTest::addColumn<QString>("account");
        QTest::addColumn<bool>("running");

        QTest::addRow("both on") << true << true << "alice" << true;
        QTest::addRow("reminders off") << false << true << "alice" << false;
        QTest::addRow("live activities off") << true << false << "alice" << false;
        QTest::addRow("both off") << false << false << "alice" << false;
        // Both switches stay on in the account rows, so only the change of session can end the
        // activity.
        QTest::addRow("another account") << true << true << "bob" << false;
        QTest::addRow("signed out") << true << true << "" << false;
    }

    void switchesAndAccount()
    {
        QFETCH(bool, reminders);
        QFETCH(bool, liveActivities);
        QFETCH(QString, account);
        QFETCH(bool, running);
        ActivitiesFixture fixture;
        // Minute 12 falls between the first reminder's showAt (10) and startsAt (25), so exactly
        // one activity runs.
        fixture.timers.advance(12min);
        QCOMPARE(fixture.activities.activities().size(), 1);
        // The spy is created after the first activity has started, so it counts only what the
        // calls below cause.
        QSignalSpy changes(&fixture.activities, &DesktopLiveActivities::activitiesChanged);

        configure(reminders, liveActivities);
        // Signing out is sent as a null username, not as an empty string.
        if (account.isEmpty())
            callActivities("session", Json {{"username", nullptr}, {"origin", build::kApiBaseUrl}});
        else
            startSession(account.toStdString());
        QCOMPARE(fixture.activities.activities().size(), running ? 1 : 0);
        QCOMPARE(fixture.file().at("activities").size(), std::size_t(running ? 1 : 0));
        // Repeating the current settings and session must signal nothing. In the other rows one of
        // the two calls ends the activity and the other adds no second signal, even with both
        // switches off.
        QCOMPARE(changes.count(), running ? 0 : 1);

        // Time moving on starts nothing that the settings keep off.
        fixture.timers.advance(30min);
        // It is now minute 42: the first activity went at 26 and the second appeared at 40, so a
        // running row still counts one, but a different one.
        QCOMPARE(fixture.activities.activities().size(), running ? 1 : 0);

        // The plan was synced under alice and is not sent again, so its return shows that it
        // outlived the switches being off.
        if (account == u"alice") {
            configure(true, true);
            QCOMPARE(summary(fixture.activities.activities()), QStringList {"b"});
        }
    }

    // The host starts each activity itself at its showAt: its status says so (the island switch
    // turns on), for as long as the activities run beside its channels.
    void answersThatItRunsActivities()
    {
        // The parts are built by hand because the fixture always includes the activities, and this
        // test needs the host without them first.
        QTemporaryDir root;
        AppGroupPreferences preferences {root.filePath(QStringLiteral("prefs"))};
        async::ManualClock clock {kActivitiesStart};
        async::VirtualTimerSource timers {clock};
        DesktopHostChannels host {preferences, clock};
        host.install();
        // What the answer of `method` says of scheduled activities.
        const auto supported = [](const char *method = "status", Json arguments = Json::object()) {
            // A missing key dumps as "null", so it cannot pass for "false".
            return QString::fromStdString(callActivities(method, std::move(arguments)).value("scheduledSupported", Json()).dump());
        };

        QCOMPARE(supported(), QStringLiteral("false"));
        {
            // The inner block sets the lifetime: the activities are destroyed at its closing brace
            // while the host stays installed, and the last check expects the answer to fall back
            // to false.
            DesktopLiveActivities activities {host, clock, timers};
            QCOMPARE(supported(), QStringLiteral("true"));
            startSession("alice");
            QCOMPARE(supported("configure", Json {{"enabled", true}, {"liveActivities", true}, {"requestPermission", true}}),
                QStringLiteral("true"));
        }
        QCOMPARE(supported(), QStringLiteral("false"));
    }
};

QIHE_TEST_GUILESS_MAIN(TestDesktopLiveActivities)
#include "tst_desktop_live_activities.moc"
