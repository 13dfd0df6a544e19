// The class live activity's whole road on the desktop: the app plans its class reminders and
// sends them on the course-activity channel, the desktop host turns them into live activities
// and writes them beside the App Group file, and the renderer, standing in for the system,
// draws them with the plug-in: the title, the start time and the countdown at the render instant.

#include "app_documents.h"
#include "renderer_home.h"
#include "support/test_main.h"

#include "core/async/virtual_timer_source.h"
#include "features/auth/application/auth_controller.h"
#include "features/campus/application/course_activity_controller.h"
#include "host_channels.h"
#include "live_activities.h"
#include "support/event_loop.h"
#include "support/fake_auth_repository.h"
#include "support/fake_widget_source.h"

#include <QCoroTask>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QTest>
#include <QTimeZone>

using namespace qihe;
using namespace qihe::testing;
using namespace std::chrono_literals;

namespace {

// One hour before the 08:00 class that the test expects to be reminded of first.
const async::Instant kActivityMorning = campusInstant(QStringLiteral("2025-03-13 07:00"));

using Run = RendererHome::Run;

} // namespace

// Both ends run against one folder: the host side lives in this process under a virtual clock,
// while the renderer is started as a process of its own and learns the instant from its arguments.
// The folder is shared by all the tests, so each writes under file names of its own.
class TestCourseActivityRoundTrip : public QObject
{
    Q_OBJECT

    // The host and the renderer find the App Group folder in the same (throw-away) place.
    RendererHome home;

private slots:
    void initTestCase()
    {
        // When initTestCase() fails, Qt Test skips the remaining tests, so nothing runs without
        // the throw-away folder.
        QVERIFY(home.setUp());
        // The renderer runs far from campus time.
        home.setRendererVariable(QStringLiteral("TZ"), QStringLiteral("America/Los_Angeles"));
    }

    // Plays the steps in the order the app would: sign in, install the host, configure the
    // controller, let virtual time reach the reminder, draw, then go on to the start of the class
    // and draw again.
    void planHostFileRenderer()
    {
        // The clock and the timers come before everything built on them, so they are destroyed
        // last.
        async::ManualClock clock(kActivityMorning);
        async::VirtualTimerSource timers(clock);
        auto repository = std::make_shared<FakeAuthRepository>();
        auth::AuthController auth(repository, [] {}, clock, timers);
        // The session's instant is counted from the virtual clock: signing in at 07:00 gives
        // 11:00, well past the 08:00 to which the test advances.
        repository->onSignIn = [&clock](auto...) {
            return auth::AuthSession(QStringLiteral("qh2_a"), QStringLiteral("2024010101"), QStringLiteral("password"),
                clock.now() + 4h);
        };
        // Runs the event loop until the sign-in has finished, so the controller below is created
        // for a user who is already signed in.
        QCoro::waitFor(auth.signIn(QStringLiteral("2024010101"), QStringLiteral("pw")));
        FakeWidgetSource source;
        source.schedule = thursdaySchedule();

        desktop_host::DesktopHostChannels host(desktop_host::AppGroupPreferences(), clock);
        // The host must be listening before configure() makes the controller send its reminders.
        host.install();
        desktop_host::DesktopLiveActivities activities(host, clock, timers);
        campus::CourseActivityController controller(
            &auth, &source, std::make_shared<campus::PlatformCourseActivityHost>(), clock, timers);
        drainEvents(200);
        controller.configure(true, true);
        // Planning and sending go on in the event loop, so their results can be checked only after
        // it has run.
        drainEvents(200);
        QVERIFY(controller.sessionReady());
        // Also guards the next line: a failed QVERIFY leaves the function, and first() must not be
        // called on an empty list.
        QVERIFY(!host.reminders().isEmpty());
        // Taken as a copy, because the host's list may change while virtual time moves on.
        const desktop_host::HostReminder first = host.reminders().first();
        QCOMPARE(first.title, QStringLiteral("高等数学"));

        // Five minutes into the reminder: one activity, ten minutes to go.
        timers.advanceTo(async::Instant(std::chrono::milliseconds(first.showAt)) + 5min);
        // Moving the virtual time fires the timers that are due; what they set off still needs the
        // event loop before the activity can be looked at.
        drainEvents(100);
        QCOMPARE(activities.activities().size(), 1);
        QCOMPARE(activities.activities().first().attributes.occurrenceID, first.id);

        // The same instant as the virtual clock's, 300,000 ms after showAt. It is handed over as a
        // number because the renderer cannot see this process's clock.
        const qint64 at = first.showAt + 5 * 60'000;
        const QString prefix = home.filePath(QStringLiteral("activity"));
        const Run drawn = home.render({QStringLiteral("--activities"), QStringLiteral("--at"),
            QString::number(at), QStringLiteral("--output"), prefix});
        QVERIFY(drawn.finished);
        QCOMPARE(drawn.exitCode, 0);
        QCOMPARE(drawn.err, QByteArray());
        // One line of JSON per picture. Without trimming, the newline at the end would add an
        // empty sixth piece that does not parse.
        const QList<QByteArray> lines = drawn.out.trimmed().split('\n');
        QCOMPARE(lines.size(), 5);

        // A fixed offset of 28,800 seconds keeps the expected time independent of the zone of the
        // machine running the test.
        const QString start = QDateTime::fromMSecsSinceEpoch(first.startsAt, QTimeZone(8 * 3600)).toString(QStringLiteral("HH:mm"));
        // Pins the value down, so that a wrongly planned start cannot agree with itself in the
        // checks below.
        QCOMPARE(start, QStringLiteral("08:00"));
        for (const QByteArray &line : lines) {
            const Json picture = Json::parse(line.toStdString());
            QVERIFY(picture.at("drawn").get<bool>());
            QVERIFY(QFile::exists(QString::fromStdString(picture.at("file").get<std::string>())));
            QStringList texts;
            for (const auto &text : picture.at("texts"))
                texts.append(QString::fromStdString(text.get<std::string>()));
            const std::string name = picture.at("picture").get<std::string>();
            // These three carry the full details. The reminder leads the class by 15 minutes and
            // five have passed, hence 10:00.
            if (name == "lock-light" || name == "lock-dark" || name == "expanded") {
                QVERIFY2(texts.contains(QStringLiteral("高等数学")), qPrintable(texts.join(u'|')));
                QVERIFY2(texts.contains(start + QStringLiteral(" 上课")), qPrintable(texts.join(u'|')));
                QVERIFY2(texts.contains(QStringLiteral("10:00")), qPrintable(texts.join(u'|')));
            } else if (name == "compact") {
                // Compared as a whole list: the compact picture may show the countdown and no
                // other text.
                QCOMPARE(texts, QStringList {QStringLiteral("10:00")});
            }
        }

        // Once the class has begun the host marks it stale, and the system draws it so.
        timers.advanceTo(async::Instant(std::chrono::milliseconds(first.startsAt)));
        drainEvents(100);
        // Checked in the host first, so a failure in the drawing below can be told from one in the
        // marking.
        QVERIFY(activities.activities().first().isStale);
        const Run drawnStale = home.render({QStringLiteral("--activities"), QStringLiteral("--at"),
            QString::number(first.startsAt), QStringLiteral("--output"), prefix});
        QVERIFY(drawnStale.finished);
        // The first picture is enough here: it has to report the stale flag and show the words in
        // place of the digits.
        const Json stale = Json::parse(drawnStale.out.split('\n').first().toStdString());
        QVERIFY(stale.at("stale").get<bool>());
        QVERIFY(std::find(stale.at("texts").begin(), stale.at("texts").end(), Json("已上课")) != stale.at("texts").end());

        controller.dispose();
        // Runs what disposing may have left in the event loop while the clock, the timers and the
        // host still exist.
        drainEvents(50);
    }

    // What the renderer is handed is read as outside input: bounded, and drawn only where the
    // plug-in can decode it.
    void renderRefusesWhatItCannotRead_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<int>("exitCode");
        // One mark per line the renderer prints: "+" for drawn, "-" for not drawn.
        QTest::addColumn<QString>("drawn");

        // Complete although its location is empty: an empty text decodes, a missing key does not.
        const Json good {{"attributes",
                             {{"occurrenceID", "a"}, {"title", "T"}, {"location", ""}, {"teacher", "t"}, {"showAt", 0},
                                 {"startsAt", 900000}, {"dismissAt", 960000}, {"isTest", true}}},
            {"contentState", {{"accent", 1}}}};
        // Its attributes hold nothing but a title, so the instants are absent along with the
        // teacher.
        const Json noTeacher {{"attributes", {{"title", "T"}}}, {"contentState", {{"accent", 1}}}};
        const auto text = [](const Json &value) { return QByteArray::fromStdString(value.dump()); };
        // The good activity gives five pictures, and each of the other two gives a single line
        // that says it was not drawn. One bad entry neither stops the others nor changes the exit
        // code.
        QTest::addRow("one good, one without its teacher, one not an object")
            << text(Json {{"activities", Json::array({good, noTeacher, 7})}}) << 0 << "+++++--";
        // The brackets balance, so this is well-formed JSON and the refusal is for its depth
        // alone. Following 100,000 levels by recursion could exhaust the stack.
        QTest::addRow("nested far too deep") << QByteArray("{\"activities\":[") + QByteArray(100'000, '[')
                + QByteArray(100'000, ']') + "]}" << 2 << "";
        QTest::addRow("not JSON") << QByteArray("{\"activities\":[") << 2 << "";
        // A wrong type is refused with 2, whereas the empty list in the next row is valid and
        // simply draws nothing.
        QTest::addRow("activities not a list") << text(Json {{"activities", Json::object()}}) << 2 << "";
        QTest::addRow("none") << text(Json {{"activities", Json::array()}}) << 0 << "";
    }

    void renderRefusesWhatItCannotRead()
    {
        QFETCH(QByteArray, file);
        QFETCH(int, exitCode);
        QFETCH(QString, drawn);
        const QString path = home.filePath(QStringLiteral("hand-made.json"));
        QFile out(path);
        // All rows share one path, so the old content has to go: short files follow one of about
        // 200,000 bytes.
        QVERIFY(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(file);
        // Closing writes out what is still buffered; the renderer, another process, would
        // otherwise find the file incomplete.
        out.close();
        const Run run = home.render({QStringLiteral("--attributes"), path, QStringLiteral("--at"),
            QStringLiteral("0"), QStringLiteral("--output"), home.filePath(QStringLiteral("hand"))});
        QVERIFY(run.finished);
        // Tells an orderly refusal from a crash; the exit code means something only after a normal
        // exit.
        QCOMPARE(run.exitStatus, QProcess::NormalExit);
        QCOMPARE(run.exitCode, exitCode);
        QString marks;
        for (const QByteArray &line : run.out.split('\n')) {
            // Splitting leaves an empty piece after the last newline, and also when nothing was
            // printed at all.
            if (!line.isEmpty())
                marks += Json::parse(line.toStdString()).at("drawn").get<bool>() ? u'+' : u'-';
        }
        QCOMPARE(marks, drawn);
    }

    // A file with 100,000 members is read in time linear in its size: well inside the bound even
    // under the sanitizers, where reading it member by member into an ordered object takes minutes.
    void renderReadsAWideFileInLinearTime()
    {
        std::string text = "{\"activities\":[],\"padding\":{";
        // Builds {"m0":0,"m1":1,...}: the first member goes without a comma, and each name is
        // different. An ordered object that searches its members before adding one would make
        // about five billion comparisons for these.
        for (int i = 0; i < 100'000; ++i)
            text += (i ? ",\"m" : "\"m") + std::to_string(i) + "\":" + std::to_string(i);
        text += "}}";
        const QString path = home.filePath(QStringLiteral("wide.json"));
        QFile out(path);
        QVERIFY(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(text.data(), qint64(text.size()));
        out.close();
        // Started once the file is written, so it measures the renderer's whole run, including the
        // start of its process.
        QElapsedTimer timer;
        timer.start();
        const Run run = home.render({QStringLiteral("--attributes"), path, QStringLiteral("--at"), QStringLiteral("0"),
            QStringLiteral("--output"), home.filePath(QStringLiteral("wide"))});
        QVERIFY(run.finished);
        // The list of activities is empty but valid, so 0 shows that the wide file was accepted
        // and not turned away for its size.
        QCOMPARE(run.exitCode, 0);
        QVERIFY2(timer.elapsed() < 20'000, qPrintable(QStringLiteral("%1 ms").arg(timer.elapsed())));
    }
};

QIHE_TEST_GUILESS_MAIN(TestCourseActivityRoundTrip)
#include "tst_course_activity_round_trip.moc"
