// The desktop host's side of the method channels, driven through the app's own channel calls.

#include "app_group_preferences.h"
#include "host_channels.h"
#include "support/json_metatype.h"
#include "support/test_main.h"

#include "core/async/clock.h"
#include "core/platform/method_channel.h"
#include "core/platform/widget_entry_route.h"
#include "support/json_compare.h"

#include <qihe/build_settings.h>

#include <QCoroTask>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <chrono>
#include <optional>

using namespace qihe;
using namespace qihe::desktop_host;
using namespace std::chrono_literals;
using platform::MethodChannels;
using platform::MethodReply;

// Lets QtTest columns hold an optional time, for the rows where no reminder is scheduled.
Q_DECLARE_METATYPE(std::optional<qint64>)

namespace {

// Monday 3 March 2025, 08:00:00.000500 UTC: half a millisecond past a whole one, so that "now"
// falls between two millisecond values.
const async::Instant kStart
    = std::chrono::sys_days {std::chrono::year {2025} / 3 / 3} + 8h + std::chrono::microseconds {500};
// Rounded down: 1740988800000, while the clock stands at half a millisecond more. A time equal to
// kStartMs is therefore already past and kStartMs + 1 is still to come.
const qint64 kStartMs = std::chrono::floor<std::chrono::milliseconds>(kStart).time_since_epoch().count();

const std::string kGroup = build::kAppGroup;
const std::string kOrigin = build::kApiBaseUrl;
const QString kSnapshotKey = QString::fromUtf16(DesktopHostChannels::kSnapshotKey);

QString widgets()
{
    return QString::fromUtf16(platform::kWidgetsChannel);
}

QString courseActivities()
{
    return QString::fromUtf16(platform::kCourseActivitiesChannel);
}

// The app calls the host and waits for the answer; without `arguments` the call carries none, as
// the app sends "initialRoute" and "clear".
MethodReply call(const QString &channel, const QString &method, Json arguments = Json())
{
    // Blocks the test but runs the event loop until the host has answered, so a test can check the
    // host's state on the next line.
    return QCoro::waitFor(MethodChannels::invoke(channel, method, std::move(arguments)));
}

// A reply in one line: "value:<json>", "error:<code>" or "not implemented".
QString describe(const MethodReply &reply)
{
    // A null answer is still a value and reads "value:null", which keeps it apart from "not
    // implemented".
    if (const auto *value = std::get_if<Json>(&reply))
        return QStringLiteral("value:") + QString::fromStdString(value->dump());
    if (const auto *error = std::get_if<platform::MethodError>(&reply))
        return QStringLiteral("error:") + error->code;
    return QStringLiteral("not implemented");
}

// An error or an unimplemented method gives the text "<no value>", so a comparison with the
// expected map fails and shows it, instead of std::get throwing.
Json valueOf(const MethodReply &reply)
{
    const auto *value = std::get_if<Json>(&reply);
    return value ? *value : Json("<no value>");
}

// All times hang on dismissAt: the class starts one minute earlier, the reminder shows 15 minutes
// before that, and the class lasts 95 minutes. With dismissAt at 08:10 it shows at 07:54, starts
// at 08:09 and ends at 09:44.
Json reminder(const std::string &id, qint64 dismissAt)
{
    return Json {{"id", id}, {"title", "高等数学"}, {"location", "教一 101"}, {"teacher", "王老师"},
        {"showAt", dismissAt - 16 * 60'000}, {"startsAt", dismissAt - 60'000},
        {"endsAt", dismissAt + 94 * 60'000}, {"dismissAt", dismissAt}};
}

// The full status map the host is to answer, with the fields that have no parameter fixed.
// liveActivities is one of them, so a test that turns it on writes its own map.
Json status(bool enabled, const std::string &permission, qint64 count, Json until, Json lastSyncedAt)
{
    return Json {{"enabled", enabled}, {"liveActivities", false}, {"scheduledSupported", false},
        {"activitiesAllowed", true}, {"notificationPermission", permission}, {"scheduledCount", count},
        {"scheduledUntil", until}, {"lastSyncedAt", lastSyncedAt}, {"warning", nullptr}};
}

// `username` is Json so that null can be sent, which means signed out.
Json session(Json username, const std::string &origin = kOrigin)
{
    return Json {{"username", username}, {"origin", origin}};
}

Json configuration(bool enabled, bool requestPermission)
{
    return Json {{"enabled", enabled}, {"liveActivities", false}, {"requestPermission", requestPermission}};
}

// Every file and folder below `root`, to show that nothing was written beside the one file.
QStringList tree(const QString &root)
{
    QStringList entries;
    // Hidden entries are included so that a leftover temporary file with a leading dot shows up.
    QDirIterator it(
        root, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext())
        entries.append(QDir(root).relativeFilePath(it.next()));
    // The iterator promises no order; sorting makes two listings comparable.
    entries.sort();
    return entries;
}

QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<absent>");
}

// QFile::permissions() also reports what the current user may do, in separate flags. Masking with
// these nine bits leaves owner, group and others, so the tests can compare with exactly 0600 or
// 0700.
constexpr QFileDevice::Permissions kModeBits = QFileDevice::ReadOwner | QFileDevice::WriteOwner
    | QFileDevice::ExeOwner | QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup
    | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;

// A host installed on the channels, with its preferences in a fresh folder and time on a manual
// clock.
struct Fixture
{
    // The order matters: `folder` is named from `root`, and the host is built from the folder and
    // the clock. Destruction runs backwards, so the host goes first and the temporary folder last.
    QTemporaryDir root;
    // A subfolder that does not exist yet, so that the tests also see it created and with which
    // permissions.
    QString folder = root.filePath(QStringLiteral("prefs"));
    async::ManualClock clock {kStart};
    DesktopHostChannels host {AppGroupPreferences(folder), clock};

    Fixture() { host.install(); }

    // The host with reminders on and a signed-in account.
    void signIn()
    {
        call(courseActivities(), QStringLiteral("session"), session("alice"));
        call(courseActivities(), QStringLiteral("configure"), configuration(true, true));
    }
};

// The app's handler on the widgets channel, recording the host's calls while it lives.
struct AppListener
{
    QStringList methods;

    // Takes the app's place on the widgets channel. The handler captures `this`, so the destructor
    // must take it away again and the object cannot be copied or moved.
    AppListener()
    {
        MethodChannels::setAppHandler(widgets(), [this](const QString &method, const Json &) {
            methods.append(method);
            return std::optional<Json>(Json());
        });
    }
    ~AppListener() { MethodChannels::setAppHandler(widgets(), {}); }
    Q_DISABLE_COPY_MOVE(AppListener)
};

} // namespace

// Each test builds its own host or folder, so no state passes from one to the next. A slot ending
// in _data fills the table for the slot of the same name, which QtTest runs once per row.
class DesktopHostChannelsTest : public QObject
{
    Q_OBJECT

private slots:
    // ---- the widget document ----

    void snapshotSyncAndClearThroughTheChannel()
    {
        Fixture fixture;
        QSignalSpy reloads(&fixture.host, &DesktopHostChannels::widgetReloadRequested);
        AppGroupPreferences reader(fixture.folder); // another process's view of the same file
        const std::string first = R"({"entries":[{"at":1741000000000,"title":"高等数学"}]})";
        const std::string second = R"({"entries":[]})";

        QCOMPARE(describe(call(widgets(), QStringLiteral("sync"), {{"raw", first}, {"group", kGroup}})),
            QStringLiteral("value:null"));
        QCOMPARE(reloads.count(), 1);
        QCOMPARE(reader.value(kSnapshotKey), QString::fromStdString(first));
        // Written behind the host's back between two syncs: the second sync must read the file
        // again, or this key would be lost.
        QVERIFY(reader.setValue(QStringLiteral("widget.other"), QStringLiteral("kept")));

        QCOMPARE(describe(call(widgets(), QStringLiteral("sync"), {{"raw", second}, {"group", kGroup}})),
            QStringLiteral("value:null"));
        QCOMPARE(reloads.count(), 2);
        QCOMPARE(reader.value(kSnapshotKey), QString::fromStdString(second));

        // One file named after the configured group, readable by its owner only, in a folder only
        // the owner can enter, with no temporary file left behind.
        const QString fileName = QString::fromStdString(kGroup + ".json");
        QCOMPARE(tree(fixture.root.path()),
            QStringList({QStringLiteral("prefs"), QStringLiteral("prefs/") + fileName}));
        QCOMPARE(reader.filePath(), QDir(fixture.folder).filePath(fileName));
        QCOMPARE(QFile::permissions(reader.filePath()) & kModeBits,
            QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        QCOMPARE(QFile::permissions(fixture.folder) & kModeBits,
            QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        // The snapshot stays a string inside the file, so its own JSON appears escaped and is not
        // parsed into the outer object.
        QCOMPARE_JSON(Json::parse(contents(reader.filePath()).toStdString()),
            (Json {{"qihe.widget.snapshot", second}, {"widget.other", "kept"}}));

        // Removes the one key and leaves the rest of the file; afterwards the snapshot reads as
        // none, not as empty text.
        QCOMPARE(describe(call(widgets(), QStringLiteral("clear"))), QStringLiteral("value:null"));
        QCOMPARE(reloads.count(), 3);
        QCOMPARE(reader.value(kSnapshotKey), std::nullopt);
        QCOMPARE(reader.value(QStringLiteral("widget.other")), QStringLiteral("kept"));

        // Clearing what is already gone still answers and reloads.
        QCOMPARE(describe(call(widgets(), QStringLiteral("clear"))), QStringLiteral("value:null"));
        QCOMPARE(reloads.count(), 4);
    }

    void snapshotSyncRefused_data()
    {
        QTest::addColumn<Json>("arguments");
        QTest::addColumn<QString>("reply");

        // The group has to match character for character. A text that differs gives invalid_group,
        // while a missing or wrongly typed member gives invalid_arguments.
        QString upperGroup = QString::fromStdString(kGroup).toUpper();
        QTest::addRow("foreign group")
            << Json {{"raw", "{}"}, {"group", "group.example.other"}} << "error:invalid_group";
        QTest::addRow("group as a path")
            << Json {{"raw", "{}"}, {"group", "../../escape"}} << "error:invalid_group";
        QTest::addRow("group in upper case")
            << Json {{"raw", "{}"}, {"group", upperGroup.toStdString()}} << "error:invalid_group";
        QTest::addRow("group with a space")
            << Json {{"raw", "{}"}, {"group", kGroup + " "}} << "error:invalid_group";
        QTest::addRow("group missing") << Json {{"raw", "{}"}} << "error:invalid_arguments";
        QTest::addRow("group null") << Json {{"raw", "{}"}, {"group", nullptr}} << "error:invalid_arguments";
        QTest::addRow("raw as a map")
            << Json {{"raw", Json::object()}, {"group", kGroup}} << "error:invalid_arguments";
        QTest::addRow("arguments as a list") << Json::array({"{}", kGroup}) << "error:invalid_arguments";
        QTest::addRow("no arguments") << Json() << "error:invalid_arguments";
    }

    void snapshotSyncRefused()
    {
        QFETCH(Json, arguments);
        QFETCH(QString, reply);
        Fixture fixture;
        AppGroupPreferences reader(fixture.folder);
        // A snapshot is in place first, so the test can tell a refused sync from one that cleared
        // or rewrote the file.
        QVERIFY(reader.setValue(kSnapshotKey, QStringLiteral("{\"entries\":[]}")));
        const QByteArray before = contents(reader.filePath());
        // Taken from the folder above the preferences, so a file made elsewhere under the root
        // would show as well.
        const QStringList treeBefore = tree(fixture.root.path());
        QSignalSpy reloads(&fixture.host, &DesktopHostChannels::widgetReloadRequested);

        const MethodReply answer = call(widgets(), QStringLiteral("sync"), arguments);

        QCOMPARE(describe(answer), reply);
        QVERIFY(!std::get<platform::MethodError>(answer).message.value_or(QString()).isEmpty());
        QCOMPARE(contents(reader.filePath()), before);
        QCOMPARE(tree(fixture.root.path()), treeBefore);
        QCOMPARE(reloads.count(), 0);
    }

    // What a write does to a file that someone else wrote (or broke) before, read afresh each time.
    void preferencesRewriteTheirFile_data()
    {
        QTest::addColumn<QByteArray>("existing");
        QTest::addColumn<std::optional<QString>>("valueBefore");
        QTest::addColumn<Json>("after");

        // Empty bytes mean that the test makes no file at all.
        QTest::addRow("no file") << QByteArray() << std::optional<QString>() << Json {{"k", "v"}};
        QTest::addRow("other keys kept")
            << QByteArray(R"({"a":"1","k":"old"})") << std::optional(QStringLiteral("old"))
            << Json {{"a", "1"}, {"k", "v"}};
        // A number under the key reads as none but is replaced by the write; the number under the
        // other key survives unchanged.
        QTest::addRow("values that are not texts")
            << QByteArray(R"({"n":5,"k":7})") << std::optional<QString>() << Json {{"n", 5}, {"k", "v"}};
        // Text that does not parse counts as an empty object, so the write succeeds and earlier
        // keys are gone.
        QTest::addRow("broken file replaced")
            << QByteArray(R"({"a":)") << std::optional<QString>() << Json {{"k", "v"}};
        // The reader ends at a NUL byte; what follows used to be scanned past the file's end.
        QTest::addRow("object followed by a NUL byte and a quote")
            << QByteArray(R"({"k":"old"})") + QByteArray(1, '\0') + QByteArray("\"")
            << std::optional(QStringLiteral("old")) << Json {{"k", "v"}};
        // Valid JSON, but not an object: it holds no keys to keep.
        QTest::addRow("list replaced")
            << QByteArray(R"(["k","v"])") << std::optional<QString>() << Json {{"k", "v"}};
        // Writing back a file nested this deeply used to overflow the stack on every widget sync.
        QTest::addRow("file nested 100,000 deep replaced")
            << R"({"k":"old","x":)" + QByteArray(100'000, '[') + QByteArray(100'000, ']') + "}"
            << std::optional<QString>() << Json {{"k", "v"}};
        const int deepest = kMaxJsonDepth - 1; // below the object that holds it
        // Arrays nested kMaxJsonDepth - 1 deep plus the outer object reach the bound exactly. Such
        // a file is still read, and `x` must come back whole after the write.
        QTest::addRow("file at the depth bound kept")
            << R"({"k":"old","x":)" + QByteArray(deepest, '[') + QByteArray(deepest, ']') + "}"
            << std::optional(QStringLiteral("old"))
            << Json {{"k", "v"}, {"x", Json::parse(std::string(deepest, '[') + std::string(deepest, ']'))}};
    }

    void preferencesRewriteTheirFile()
    {
        QFETCH(QByteArray, existing);
        QFETCH(std::optional<QString>, valueBefore);
        QFETCH(Json, after);
        QTemporaryDir root;
        AppGroupPreferences preferences(root.path());
        if (!existing.isEmpty()) {
            QFile file(preferences.filePath());
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(existing);
            file.close();
            // Readable by everyone to begin with, so the check for 0600 below shows that the write
            // narrows the permissions rather than keeping them.
            QVERIFY(file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner
                | QFileDevice::ReadGroup | QFileDevice::ReadOther));
        }

        QCOMPARE(preferences.value(QStringLiteral("k")), valueBefore);
        QVERIFY(preferences.setValue(QStringLiteral("k"), QStringLiteral("v")));

        QCOMPARE_JSON(Json::parse(contents(preferences.filePath()).toStdString()), after);
        QCOMPARE(preferences.value(QStringLiteral("k")), QStringLiteral("v"));
        QCOMPARE(QFile::permissions(preferences.filePath()) & kModeBits,
            QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        // One entry only: a temporary file used for the write must not stay behind.
        QCOMPARE(tree(root.path()).size(), 1);
    }

    // A symbolic link at the preferences' or the live activities' path is replaced by the new
    // file; the file it pointed at, anywhere else, is never written.
    void writesReplaceALinkAtThePath_data()
    {
        QTest::addColumn<bool>("liveActivities");
        QTest::addRow("preferences") << false;
        QTest::addRow("live activities") << true;
    }

    void writesReplaceALinkAtThePath()
    {
        QFETCH(bool, liveActivities);
        QTemporaryDir root;
        QTemporaryDir elsewhere;
        const QString target = elsewhere.filePath(QStringLiteral("someone-elses.json"));
        {
            // The inner scope closes the file, so its text is written out before the link is made
            // and anything reads it.
            QFile file(target);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("someone else's text");
        }
        AppGroupPreferences preferences(root.path());
        const QString path = liveActivities ? preferences.liveActivitiesFilePath() : preferences.filePath();
        // The link sits at the preferences' own path and points out of the folder. Opening that
        // path for writing would follow it and change `target`.
        QVERIFY(QFile::link(target, path));

        if (liveActivities)
            QVERIFY(preferences.writeLiveActivities(R"({"activities":[]})"));
        else
            QVERIFY(preferences.setValue(QStringLiteral("k"), QStringLiteral("v")));

        QCOMPARE(contents(target), QByteArray("someone else's text"));
        const QFileInfo written(path);
        // isFile() is also true for a link to a file, so isSymLink() is asked as well.
        QVERIFY(!written.isSymLink());
        QVERIFY(written.isFile());
        QCOMPARE(contents(path), liveActivities ? QByteArray(R"({"activities":[]})") : QByteArray(R"({"k":"v"})"));
        QCOMPARE(QFile::permissions(path) & kModeBits, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        QCOMPARE(tree(root.path()).size(), 1);
    }

    // ---- the widget route ----

    void routeHandedOutOnce()
    {
        Fixture fixture;
        // Without a handler nobody hears of the route, so the host has to keep it until it is
        // asked.
        MethodChannels::setAppHandler(widgets(), {}); // the app is not running yet

        QCOMPARE(QCoro::waitFor(platform::WidgetEntryRoute::take()), std::nullopt);

        QVERIFY(fixture.host.openUrl(QUrl(QStringLiteral("zuzazire://schedule"))));
        // A second opening before the app asks leaves one pending route, not two: the first take()
        // gets it and the next gets nothing.
        QVERIFY(fixture.host.openUrl(QUrl(QStringLiteral("zuzazire://schedule"))));
        QCOMPARE(QCoro::waitFor(platform::WidgetEntryRoute::take()), QStringLiteral("schedule"));
        QCOMPARE(QCoro::waitFor(platform::WidgetEntryRoute::take()), std::nullopt);
        QCOMPARE(fixture.host.pendingRoute(), std::nullopt);
    }

    // Only the one address is taken. Scheme and host are compared as URLs compare them: case and
    // an encoded plain letter make no difference (the kept route is always the same word);
    // anything riding along, even empty, is refused.
    void openUrlTakesOnlyTheScheduleAddress_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("taken");

        QTest::addRow("the schedule address") << "zuzazire://schedule" << true;
        QTest::addRow("upper case") << "ZUZAZIRE://SCHEDULE" << true;
        QTest::addRow("mixed case") << "Zuzazire://Schedule" << true;
        QTest::addRow("other scheme") << "https://schedule" << false;
        QTest::addRow("web page") << "https://example.edu/schedule" << false;
        QTest::addRow("file") << "file:///etc/passwd" << false;
        QTest::addRow("other route") << "zuzazire://home" << false;
        QTest::addRow("longer route") << "zuzazire://schedules" << false;
        QTest::addRow("empty path") << "zuzazire://schedule/" << false;
        QTest::addRow("path") << "zuzazire://schedule/today" << false;
        QTest::addRow("query") << "zuzazire://schedule?week=3" << false;
        // QUrl tells an empty query from an absent one, so a lone question mark is seen and
        // refused; the same holds for the lone # below.
        QTest::addRow("empty query") << "zuzazire://schedule?" << false;
        QTest::addRow("fragment") << "zuzazire://schedule#now" << false;
        QTest::addRow("empty fragment") << "zuzazire://schedule#" << false;
        QTest::addRow("user") << "zuzazire://me@schedule" << false;
        QTest::addRow("empty user") << "zuzazire://@schedule" << false;
        QTest::addRow("port") << "zuzazire://schedule:8080" << false;
        // Without the two slashes "schedule" is a path and the host is empty.
        QTest::addRow("route as path") << "zuzazire:schedule" << false;
        // Three slashes leave the host empty and make the path "/schedule".
        QTest::addRow("empty host") << "zuzazire:///schedule" << false;
        // %65 is the letter e, so the host decodes to "schedule".
        QTest::addRow("encoded letter in host") << "zuzazire://sch%65dule" << true;
        QTest::addRow("trailing space") << "zuzazire://schedule " << false;
        QTest::addRow("empty") << "" << false;
    }

    void openUrlTakesOnlyTheScheduleAddress()
    {
        QFETCH(QString, address);
        QFETCH(bool, taken);
        Fixture fixture;
        // In place before the address is opened, or the host's call would go unrecorded.
        AppListener app;

        QCOMPARE(fixture.host.openUrl(QUrl(address)), taken);

        QCOMPARE(app.methods, taken ? QStringList {QStringLiteral("routeAvailable")} : QStringList());
        // Telling the app does not hand the route over: it stays pending until the app asks with
        // initialRoute.
        QCOMPARE(
            fixture.host.pendingRoute(), taken ? std::optional(QStringLiteral("schedule")) : std::nullopt);
        QCOMPARE(describe(call(widgets(), QStringLiteral("initialRoute"))),
            taken ? QStringLiteral("value:\"schedule\"") : QStringLiteral("value:null"));
    }

    // ---- both channels ----

    void otherMethodsNotImplemented_data()
    {
        QTest::addColumn<QString>("channel");
        QTest::addColumn<QString>("method");

        // This name runs from the host to the app; sent the other way, the host does not know it.
        QTest::addRow("widgets: the app's own method") << widgets() << "routeAvailable";
        QTest::addRow("widgets: sync in other case") << widgets() << "Sync";
        QTest::addRow("widgets: unknown") << widgets() << "reloadTimelines";
        QTest::addRow("activities: status in other case") << courseActivities() << "Status";
        QTest::addRow("activities: unknown") << courseActivities() << "startActivity";
        QTest::addRow("ops: unknown") << "qihe_duvu/ops"
                                      << "openAppStore";
        // A method name that works on the ops channel gets nothing on a channel nobody handles.
        QTest::addRow("other channel") << "qihe_duvu/other"
                                       << "getAppIdentity";
    }

    void otherMethodsNotImplemented()
    {
        QFETCH(QString, channel);
        QFETCH(QString, method);
        Fixture fixture;

        QCOMPARE(describe(call(channel, method)), QStringLiteral("not implemented"));
    }

    // The app's identity and the install permission on the service-operations channel.
    void opsChannel()
    {
        Fixture fixture;
        const QString ops = QString::fromUtf16(platform::kOpsChannel);
        const auto identity = call(ops, QStringLiteral("getAppIdentity"));
        const Json *value = std::get_if<Json>(&identity);
        QVERIFY(value && value->is_object());
        // Literal expectations: a new version or build number reported by the host has to be
        // entered here too.
        QCOMPARE(value->value("version", std::string()), std::string("1.0.2"));
        QCOMPARE(value->value("buildNumber", 0), 9);
        QVERIFY(value->contains("osVersion"));
        const auto permission = call(ops, QStringLiteral("openInstallPermissionSettings"));
        QCOMPARE(describe(permission), describe(platform::MethodReply(Json(false))));
        // uninstall() has to release this channel as well as the two others.
        fixture.host.uninstall();
        QCOMPARE(describe(call(ops, QStringLiteral("getAppIdentity"))), QStringLiteral("not implemented"));
    }

    void handlersLeaveWithTheHost()
    {
        // On the heap so that the host can be destroyed in the middle of the test.
        auto fixture = std::make_unique<Fixture>();
        QCOMPARE(
            describe(call(courseActivities(), QStringLiteral("openSettings"))), QStringLiteral("value:null"));

        fixture->host.uninstall();
        QCOMPARE(
            describe(call(widgets(), QStringLiteral("initialRoute"))), QStringLiteral("not implemented"));
        QCOMPARE(
            describe(call(courseActivities(), QStringLiteral("status"))), QStringLiteral("not implemented"));

        fixture->host.install();
        QCOMPARE(describe(call(widgets(), QStringLiteral("initialRoute"))), QStringLiteral("value:null"));

        // A call already on its way when the host goes finds nobody, rather than a dead host.
        auto late = MethodChannels::invoke(courseActivities(), QStringLiteral("status"));
        // Destroys the host without calling uninstall(), so its destructor has to remove the
        // handlers. The pending call is finished only by the waitFor below, when no handler is
        // left.
        fixture.reset();
        QCOMPARE(describe(QCoro::waitFor(std::move(late))), QStringLiteral("not implemented"));
        QCOMPARE(describe(call(widgets(), QStringLiteral("clear"))), QStringLiteral("not implemented"));
    }

    // ---- course activities ----

    void courseActivityConversation()
    {
        Fixture fixture;
        QSignalSpy changes(&fixture.host, &DesktopHostChannels::remindersChanged);
        const auto ask = [](const char *method, Json arguments = Json::object()) {
            return valueOf(call(courseActivities(), QString::fromLatin1(method), std::move(arguments)));
        };

        QCOMPARE_JSON(ask("status"), status(false, "notDetermined", 0, nullptr, nullptr));
        QCOMPARE_JSON(ask("session", session("alice")), status(false, "notDetermined", 0, nullptr, nullptr));

        // Turning the island alone on asks for no permission.
        QCOMPARE_JSON(
            ask("configure", {{"enabled", false}, {"liveActivities", true}, {"requestPermission", false}}),
            (Json {{"enabled", false}, {"liveActivities", true}, {"scheduledSupported", false},
                {"activitiesAllowed", true}, {"notificationPermission", "notDetermined"},
                {"scheduledCount", 0}, {"scheduledUntil", nullptr}, {"lastSyncedAt", nullptr},
                {"warning", nullptr}}));
        // Turning reminders on with requestPermission moves the permission from notDetermined to
        // granted in the same reply.
        QCOMPARE_JSON(
            ask("configure", configuration(true, true)), status(true, "granted", 0, nullptr, nullptr));

        // With the clock at 08:00, these are 08:10 and 10:00.
        const qint64 soon = kStartMs + 10 * 60'000;
        const qint64 later = kStartMs + 2 * 3'600'000;
        const Json plan = {{"courses", {reminder("b", later), reminder("a", soon)}}, {"accent", 0xFF1D6FD8u}};
        // Both dismissals lie ahead, so two are scheduled and `until` is the later one. The sync
        // time is the clock's, cut to whole milliseconds.
        QCOMPARE_JSON(ask("sync", plan), status(true, "granted", 2, later, kStartMs));
        QCOMPARE(changes.count(), 1);
        QCOMPARE(fixture.host.accent(), 0xFF1D6FD8u);
        QCOMPARE(fixture.host.reminders().size(), 2);
        // The host keeps the order in which the courses were sent, although "b" comes later in the
        // day.
        QCOMPARE(fixture.host.reminders().at(0).id, QStringLiteral("b"));
        QCOMPARE(fixture.host.reminders().at(0).title, QStringLiteral("高等数学"));
        QCOMPARE(fixture.host.reminders().at(0).startsAt, later - 60'000);

        // The same plan again changes nothing but the time of the last sync.
        fixture.clock.advance(30min);
        // At 08:30 the 08:10 reminder has passed, so one is counted. The list itself is still the
        // same two, which is why no change is signalled.
        QCOMPARE_JSON(ask("sync", plan), status(true, "granted", 1, later, kStartMs + 30 * 60'000));
        QCOMPARE(changes.count(), 1);

        fixture.clock.advance(3h);
        // At 11:30 both have passed: the count drops to 0 and `until` to null with no new sync,
        // since the status follows the clock at the time of asking. The last sync time stays.
        QCOMPARE_JSON(ask("status"), status(true, "granted", 0, nullptr, kStartMs + 30 * 60'000));
        // A granted permission stays granted when reminders go off.
        QCOMPARE_JSON(ask("configure", configuration(false, false)),
            status(false, "granted", 0, nullptr, kStartMs + 30 * 60'000));
        QCOMPARE_JSON(ask("openSettings"), Json());

        // Signed out: the reminders go, and a plan without an account is refused.
        QCOMPARE_JSON(ask("session", session(nullptr)), status(false, "granted", 0, nullptr, nullptr));
        // The dismissed reminders were still in the list, so dropping them is a change even though
        // none was scheduled any more.
        QCOMPARE(changes.count(), 2);
        QCOMPARE(fixture.host.username(), std::nullopt);
        // The plan itself is well formed, so the missing account is the only reason to refuse it,
        // and the code is no_session rather than invalid_arguments.
        QCOMPARE(describe(call(courseActivities(), QStringLiteral("sync"), plan)),
            QStringLiteral("error:no_session"));
        QVERIFY(fixture.host.reminders().isEmpty());
        QCOMPARE(changes.count(), 2);
    }

    // Scheduled: the kept reminders not yet dismissed, while reminders are on; "until" is the
    // latest dismissal among them. Times are milliseconds after the whole millisecond of "now".
    void scheduledReminders_data()
    {
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<QList<qint64>>("dismissals");
        QTest::addColumn<qint64>("count");
        QTest::addColumn<std::optional<qint64>>("until");

        const auto none = std::optional<qint64>();
        QTest::addRow("no reminders") << true << QList<qint64> {} << qint64(0) << none;
        QTest::addRow("all dismissed") << true << QList<qint64> {-3'600'000, -1} << qint64(0) << none;
        // Dismissed at 1740988800000 ms, with the clock half a millisecond further on: already
        // past. The next row, one millisecond later, is still ahead.
        QTest::addRow("dismissed within this millisecond") << true << QList<qint64> {0} << qint64(0) << none;
        QTest::addRow("next millisecond")
            << true << QList<qint64> {1} << qint64(1) << std::optional<qint64>(1);
        // -60,000 and 0 are past, so 600,000, 7,200,000 and 1 remain: three, the latest being
        // neither first nor last in the list.
        QTest::addRow("mixed") << true << QList<qint64> {-60'000, 0, 600'000, 7'200'000, 1} << qint64(3)
                               << std::optional<qint64>(7'200'000);
        QTest::addRow("latest first")
            << true << QList<qint64> {7'200'000, 600'000} << qint64(2) << std::optional<qint64>(7'200'000);
        // Equal offsets give equal ids and times, and the two count as one reminder.
        QTest::addRow("one reminder sent twice")
            << true << QList<qint64> {600'000, 600'000} << qint64(1) << std::optional<qint64>(600'000);
        // The sync is still accepted and its time recorded; only the count stays 0 and `until`
        // null.
        QTest::addRow("reminders off") << false << QList<qint64> {600'000} << qint64(0) << none;
    }

    void scheduledReminders()
    {
        QFETCH(bool, enabled);
        QFETCH(QList<qint64>, dismissals);
        QFETCH(qint64, count);
        QFETCH(std::optional<qint64>, until);
        Fixture fixture;
        call(courseActivities(), QStringLiteral("session"), session("alice"));
        // Permission is requested only together with enabling, so with reminders off it stays
        // notDetermined.
        call(courseActivities(), QStringLiteral("configure"), configuration(enabled, enabled));
        Json courses = Json::array();
        for (const qint64 offset : dismissals)
            courses.push_back(reminder("class " + std::to_string(offset), kStartMs + offset));

        const Json reply = valueOf(
            call(courseActivities(), QStringLiteral("sync"), {{"courses", courses}, {"accent", 0}}));

        QCOMPARE_JSON(reply,
            status(enabled, enabled ? "granted" : "notDetermined", count,
                until ? Json(kStartMs + *until) : Json(), kStartMs));
    }

    // Reminders belong to the account and the backend of the session that took them.
    void sessionBindsReminders_data()
    {
        QTest::addColumn<Json>("next");
        QTest::addColumn<bool>("kept");

        QTest::addRow("same account again") << session("alice") << true;
        QTest::addRow("other account") << session("bob") << false;
        // The same name on another backend is another account.
        QTest::addRow("other backend") << session("alice", "https://other.example.edu") << false;
        QTest::addRow("signed out") << session(nullptr) << false;
    }

    void sessionBindsReminders()
    {
        QFETCH(Json, next);
        QFETCH(bool, kept);
        Fixture fixture;
        fixture.signIn();
        const Json plan = {{"courses", {reminder("a", kStartMs + 600'000)}}, {"accent", 1}};
        call(courseActivities(), QStringLiteral("sync"), plan);
        // Made after the sync, so it counts only what the session call emits.
        QSignalSpy changes(&fixture.host, &DesktopHostChannels::remindersChanged);

        const Json reply = valueOf(call(courseActivities(), QStringLiteral("session"), next));

        // The default -1 matches neither expectation, so a missing field fails the test for both
        // outcomes.
        QCOMPARE(reply.value("scheduledCount", -1), kept ? 1 : 0);
        QCOMPARE_JSON(reply.value("lastSyncedAt", Json("<absent>")), kept ? Json(kStartMs) : Json());
        QCOMPARE(fixture.host.reminders().size(), kept ? 1 : 0);
        // The accent came with the plan and goes with it.
        QCOMPARE(fixture.host.accent().has_value(), kept);
        QCOMPARE(changes.count(), kept ? 0 : 1);
    }

    void badArgumentsChangeNothing_data()
    {
        QTest::addColumn<QString>("method");
        QTest::addColumn<Json>("arguments");

        const Json good = reminder("b", kStartMs + 60'000);
        // A valid course stands before the broken one: a host that took courses one by one would
        // leave "b" behind, which the test would notice.
        const auto plan = [&good](Json course, Json accent = 1) {
            return Json {{"courses", {good, course}}, {"accent", accent}};
        };
        const auto without = [](Json map, const char *key) {
            map.erase(key);
            return map;
        };
        const auto with = [](Json map, const char *key, Json value) {
            map[key] = std::move(value);
            return map;
        };
        const Json course = reminder("c", kStartMs + 120'000);

        QTest::addRow("session without arguments") << "session" << Json();
        QTest::addRow("session username a number") << "session" << session(5);
        QTest::addRow("session without username") << "session" << without(session("bob"), "username");
        QTest::addRow("session origin null") << "session" << with(session("bob"), "origin", nullptr);
        QTest::addRow("sync courses a map") << "sync" << Json {{"courses", Json::object()}, {"accent", 1}};
        QTest::addRow("sync without courses") << "sync" << Json {{"accent", 1}};
        QTest::addRow("sync course a number") << "sync" << plan(7);
        QTest::addRow("sync course without id") << "sync" << plan(without(course, "id"));
        QTest::addRow("sync title null") << "sync" << plan(with(course, "title", nullptr));
        QTest::addRow("sync dismissAt a text") << "sync" << plan(with(course, "dismissAt", "1741000000000"));
        QTest::addRow("sync dismissAt a fraction")
            << "sync" << plan(with(course, "dismissAt", 1741000000000.5));
        // UINT64_MAX does not fit the signed 64-bit time and would turn into -1 if it were simply
        // cast.
        QTest::addRow("sync dismissAt beyond 64 bits")
            << "sync" << plan(with(course, "dismissAt", UINT64_MAX));
        // Cast to 32 bits, -1 would pass as 0xFFFFFFFF, so the sign has to be checked first.
        QTest::addRow("sync accent negative") << "sync" << plan(course, -1);
        // 4294967296, one more than 32 bits hold; cut to 32 bits it would become 0.
        QTest::addRow("sync accent beyond 32 bits") << "sync" << plan(course, 0x1'0000'0000LL);
        QTest::addRow("sync accent a text") << "sync" << plan(course, "#1D6FD8");
        QTest::addRow("sync without accent") << "sync" << without(plan(course), "accent");
        QTest::addRow("configure enabled a text")
            << "configure" << with(configuration(false, true), "enabled", "false");
        QTest::addRow("configure without requestPermission")
            << "configure" << without(configuration(false, true), "requestPermission");
        QTest::addRow("configure arguments a list") << "configure" << Json::array({false, false, true});
    }

    void badArgumentsChangeNothing()
    {
        QFETCH(QString, method);
        QFETCH(Json, arguments);
        Fixture fixture;
        fixture.signIn();
        // Gives the host something to lose: besides the account, one reminder, an accent and a
        // sync time.
        call(courseActivities(), QStringLiteral("sync"),
            {{"courses", {reminder("a", kStartMs + 600'000)}}, {"accent", 0xFF000000u}});
        const Json statusBefore = fixture.host.statusMap();
        const QList<HostReminder> remindersBefore = fixture.host.reminders();
        QSignalSpy changes(&fixture.host, &DesktopHostChannels::remindersChanged);
        // The reminder is dismissed only after ten minutes, so this one minute leaves the
        // scheduled count as it was.
        fixture.clock.advance(1min); // a sync that went through would move its time

        const MethodReply answer = call(courseActivities(), method, arguments);

        QCOMPARE(describe(answer), QStringLiteral("error:invalid_arguments"));
        QVERIFY(!std::get<platform::MethodError>(answer).message.value_or(QString()).isEmpty());
        QCOMPARE_JSON(fixture.host.statusMap(), statusBefore);
        // The status shows only a count, so the list itself is compared too.
        QVERIFY(fixture.host.reminders() == remindersBefore);
        // For the row that names "bob" with a null origin: the valid half of the map must not be
        // taken over.
        QCOMPARE(fixture.host.username(), QStringLiteral("alice"));
        QCOMPARE(changes.count(), 0);
    }
};

// Registers the class under the file's name, tst_desktop_host_channels, with a QCoreApplication:
// the waits above need an event loop but no window.
QIHE_TEST_GUILESS_MAIN(DesktopHostChannelsTest)
#include "tst_desktop_host_channels.moc"
