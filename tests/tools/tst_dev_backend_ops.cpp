// The local backend's service operations (bootstrap, update check, announcements, feedback, error
// reports), called through the app's own encrypted transport, and their test-control switches.

#include "core/network/v2_failure.h"
#include "support/backend_fixture_transport.h"
#include "support/json_compare.h"
#include "support/test_main.h"

#include <qihe/build_settings.h>

#include <QDateTime>
#include <QRegularExpression>
#include <QSet>
#include <QTest>
#include <QUrl>

#include <algorithm>
#include <limits>
#include <variant>

using namespace qihe;
using namespace qihe::network;

namespace {

using Outcome = testing::V2Outcome;
using testing::verdict;

// bootstrapByDefault() compares the size of the "features" object with this list and then looks up
// each key, so together the checks demand exactly these ten. A feature added to or dropped from
// the backend has to change here too.
const QStringList featureKeys
    = {QStringLiteral("auth.password"), QStringLiteral("auth.passwordReset"), QStringLiteral("auth.wechat"),
        QStringLiteral("campus.grades"), QStringLiteral("campus.exams"), QStringLiteral("campus.card"),
        QStringLiteral("campus.electricity"), QStringLiteral("campus.electricityRecharge"),
        QStringLiteral("campus.cardRecharge"), QStringLiteral("campus.cardCode")};

// A missing member read as value(key, Json()) arrives as null and, like a number or an object,
// becomes an empty string. Callers can therefore test presence, type and content with a single
// isEmpty().
QString jsonText(const Json &value)
{
    return value.is_string() ? QString::fromStdString(value.get<std::string>()) : QString();
}

// Built from the access token prefix of the build settings instead of being spelled out, so the
// receipt checks follow that setting: "qh2_" gives "qh2f_".
QString receiptPrefix()
{
    QString stem = QString::fromUtf8(build::kAccessTokenPrefix);
    stem.chop(1); // "qh2_" -> "qh2"
    return stem + QStringLiteral("f_");
}

// Absent, non-text and malformed values all give an invalid QDateTime, so callers need only
// isValid() to reject them.
QDateTime instant(const Json &value)
{
    return QDateTime::fromString(jsonText(value), Qt::ISODate);
}

bool httpsLink(const Json &value)
{
    const QUrl url(jsonText(value), QUrl::StrictMode);
    return url.isValid() && url.scheme() == u"https" && !url.host().isEmpty() && url.userInfo().isEmpty();
}

// The type test comes first, so text is never converted: 9 passes, while "9", 9.5, 0 and null do
// not.
bool positiveInteger(const Json &value)
{
    return value.is_number_integer() && value.get<qint64>() > 0;
}

// The first rule a release breaks that the app (or its student) relies on; empty when none.
QString releaseProblem(const Json &release)
{
    // Static, so the pattern is compiled once and not for every release checked. It takes 64
    // lower-case hex digits; upper case does not match.
    static const QRegularExpression sha256(QStringLiteral("^[0-9a-f]{64}$"));
    // Has to come first: value() throws on anything but an object, and a missing release reaches
    // this function as null.
    if (!release.is_object())
        return QStringLiteral("not an object");
    if (release.value("platform", "") != "ios" || release.value("channel", "") != "stable")
        return QStringLiteral("not an iOS stable build");
    // From here on a missing member defaults to null, which the helpers turn down, so "absent" and
    // "wrong type" are reported under the same name.
    if (!positiveInteger(release.value("buildNumber", Json())))
        return QStringLiteral("buildNumber");
    if (jsonText(release.value("version", Json())).isEmpty() || jsonText(release.value("title", Json())).isEmpty()
        || jsonText(release.value("changelog", Json())).isEmpty())
        return QStringLiteral("version, title or changelog");
    if (!httpsLink(release.value("downloadUrl", Json())) || !httpsLink(release.value("guideUrl", Json()))
        || !httpsLink(release.value("mirrorUrl", Json())))
        return QStringLiteral("links");
    if (!sha256.match(jsonText(release.value("sha256", Json()))).hasMatch())
        return QStringLiteral("sha256");
    if (!positiveInteger(release.value("fileSize", Json()))
        || !instant(release.value("publishedAt", Json())).isValid())
        return QStringLiteral("fileSize or publishedAt");
    // An empty QString means the release passed; callers test it with isEmpty() or compare it with
    // QString().
    return {};
}

// Ties the policy to the target: "optional" and "force" need a complete release in "target", while
// "none" needs it absent or null. currentLatest and checkedAt are required under every policy.
QString decisionProblem(const Json &decision)
{
    if (!decision.is_object())
        return QStringLiteral("decision is not an object");
    const std::string policy = decision.value("policy", "");
    if (policy != "none" && policy != "optional" && policy != "force")
        return QStringLiteral("policy");
    if (policy != "none") {
        // A missing target is read as null, so an announced update without one is reported as
        // "target: not an object".
        if (const QString problem = releaseProblem(decision.value("target", Json())); !problem.isEmpty())
            return QStringLiteral("target: ") + problem;
    } else if (decision.contains("target") && !decision["target"].is_null()) {
        return QStringLiteral("a target without an update");
    }
    if (const QString problem = releaseProblem(decision.value("currentLatest", Json())); !problem.isEmpty())
        return QStringLiteral("currentLatest: ") + problem;
    if (!instant(decision.value("checkedAt", Json())).isValid())
        return QStringLiteral("checkedAt");
    return {};
}

// Returns at the first broken rule, and some later checks rely on earlier ones having passed, so
// the order matters. endsAt is not checked here; callers that care about it read it themselves.
QString announcementProblem(const Json &item)
{
    static const QSet<QString> severities = {QStringLiteral("info"), QStringLiteral("success"),
        QStringLiteral("warning"), QStringLiteral("danger")};
    static const QSet<QString> actions
        = {QStringLiteral("none"), QStringLiteral("url"), QStringLiteral("copy"), QStringLiteral("route")};
    // The object test must stay the first operand, because value() throws on other types and the
    // || stops before reaching it.
    if (!item.is_object() || jsonText(item.value("id", Json())).isEmpty()
        || !positiveInteger(item.value("revision", Json())))
        return QStringLiteral("id or revision");
    // Only the title must have text. Body and summary may be empty but must still be strings.
    if (jsonText(item.value("title", Json())).isEmpty() || !item.value("body", Json()).is_string()
        || !item.value("summary", Json()).is_string())
        return QStringLiteral("texts");
    if (!severities.contains(jsonText(item.value("severity", Json()))))
        return QStringLiteral("severity");
    const Json placements = item.value("placements", Json());
    // An announcement with no placement would be shown nowhere, so an empty array is refused along
    // with a missing one.
    if (!placements.is_array() || placements.empty())
        return QStringLiteral("placements");
    for (const Json &placement : placements) {
        if (!placement.is_string())
            return QStringLiteral("placements");
    }
    // The flags have no default: a missing one is read as null, fails is_boolean() and is returned
    // by name.
    for (const char *flag : {"dismissible", "pinned", "requireConfirm"}) {
        if (!item.value(flag, Json()).is_boolean())
            return QString::fromLatin1(flag);
    }
    const QString action = jsonText(item.value("actionType", Json()));
    if (!actions.contains(action))
        return QStringLiteral("actionType");
    // "none" needs neither member; "url", "copy" and "route" each need a label and a value, both
    // non-empty.
    if (action != u"none"
        && (jsonText(item.value("actionLabel", Json())).isEmpty()
            || jsonText(item.value("actionValue", Json())).isEmpty()))
        return QStringLiteral("action label or value");
    // The const operator[] requires the member to exist. The check above has already returned for
    // an action without a value, so this lookup cannot miss. Values of "copy" and "route" are not
    // links and are left alone.
    if (action == u"url" && !httpsLink(item["actionValue"]))
        return QStringLiteral("action link");
    if (!instant(item.value("startsAt", Json())).isValid()
        || !instant(item.value("publishedAt", Json())).isValid())
        return QStringLiteral("startsAt or publishedAt");
    return {};
}

// Checks one entry of the feedback history. The receipt must carry the prefix from
// receiptPrefix(), which sets it apart from an access token.
QString feedbackProblem(const Json &item)
{
    if (!item.is_object() || !jsonText(item.value("receiptToken", Json())).startsWith(receiptPrefix()))
        return QStringLiteral("receiptToken");
    if (jsonText(item.value("content", Json())).isEmpty() || jsonText(item.value("status", Json())).isEmpty())
        return QStringLiteral("content or status");
    // Null or absent means that nobody has answered yet. A reply that is there must be non-empty
    // text, so an empty string fails.
    const Json reply = item.value("adminReply", Json());
    if (!reply.is_null() && jsonText(reply).isEmpty())
        return QStringLiteral("adminReply");
    if (!instant(item.value("createdAt", Json())).isValid()
        || !instant(item.value("updatedAt", Json())).isValid())
        return QStringLiteral("createdAt or updatedAt");
    return {};
}

// The first problem of a list of items; empty when every item passes.
QString listProblem(const Json &items, QString (*problemOf)(const Json &))
{
    // An empty array passes, because there is no item to fail. Callers that expect entries compare
    // the size as well.
    if (!items.is_array())
        return QStringLiteral("items is not an array");
    for (const Json &item : items) {
        // The failing item is appended as JSON, so the QCOMPARE message shows which one broke the
        // rule and what it held.
        if (const QString problem = problemOf(item); !problem.isEmpty())
            return problem + QStringLiteral(" in ") + QString::fromStdString(item.dump());
    }
    return {};
}

// An item without placements counts as placed nowhere, thanks to the empty array used as the
// default. The name must match a whole entry exactly.
bool placedIn(const Json &item, const char *placement)
{
    const Json placements = item.value("placements", Json::array());
    return std::find(placements.begin(), placements.end(), Json(placement)) != placements.end();
}

// Ordered newest first, the order in which feedback/mine must return them; answersHaveTheirShape()
// compares the answer with this array as it stands. Index 2 is therefore the oldest sample, which
// feedbackRoundTrip() expects at the end of its list.
const Json sampleReceipts = Json::array({(receiptPrefix() + "sample-receipt-0003").toStdString(),
    (receiptPrefix() + "sample-receipt-0002").toStdString(),
    (receiptPrefix() + "sample-receipt-0001").toStdString()});

} // namespace

// All tests share one backend, so state would leak from one to the next without init(), which Qt
// runs before every test function and every data row. The tests reach the service operations
// through call() and bootstrap(), and flip switches or read counters through control commands.
class TestDevBackendOps final : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void bootstrapByDefault();
    void answersHaveTheirShape_data();
    void answersHaveTheirShape();
    void updateSwitches_data();
    void updateSwitches();
    void switchesShowInBootstrapUntilReset();
    void feedbackRoundTrip();
    void refusedInputs_data();
    void refusedInputs();
    void refusedControls_data();
    void refusedControls();
    void reportsCountedWithoutPrintingTheirContent();

private:
    // The body the app sends to `path` for build `buildNumber`; `changes` replace members (null
    // removes one).
    static Json appBody(const QString &path, const Json &changes = Json::object(), qint64 buildNumber = 9);
    Outcome call(const QString &path, const Json &changes = Json::object(), qint64 buildNumber = 9);
    // Returns a null Json when the call fails; callers check is_object() before they rely on the
    // members.
    Json bootstrap(qint64 buildNumber = 9);

    // Lives as long as the test object, so switches, submitted feedback and report counts persist
    // in it until a reset command.
    testing::BackendFixtureTransport m_backend;
};

// Starts from a body the backend accepts and applies `changes` last, so a data row names only the
// member it is about. For example, {"buildNumber":0} on app/bootstrap leaves platform, version,
// channel and osVersion valid, and a refusal can only come from the build number.
Json TestDevBackendOps::appBody(const QString &path, const Json &changes, qint64 buildNumber)
{
    const Json client = {{"platform", "ios"}, {"version", "1.0.2"}, {"buildNumber", buildNumber}};
    Json body;
    if (path == u"app/bootstrap") {
        body = client;
        body["channel"] = "stable";
        body["osVersion"] = "17.5";
    } else if (path == u"releases/check") {
        body = client;
        body["channel"] = "stable";
    } else if (path == u"announcements/list") {
        // Expired announcements are asked for by default; rows that want only those in force
        // override the flag or remove it.
        body = {{"platform", "ios"}, {"buildNumber", buildNumber}, {"includeExpired", true}};
    } else if (path == u"feedback/submit") {
        body = client;
        body["osVersion"] = "17.5";
        body["category"] = "schedule";
        body["content"] = "第 8 周周六的补课没有显示在课表里。";
    } else if (path == u"feedback/mine") {
        // The samples are the default, so an unchanged request finds all three entries that the
        // backend holds after a reset.
        body = {{"receiptTokens", sampleReceipts}};
    } else if (path == u"diagnostics/report") {
        body = client;
        body["osVersion"] = "17.5";
        body["errorType"] = "FormatException";
        body["message"] = "无效的版本或修订号";
        body["stackTrace"] = "#0 AppAnnouncement.fromJson\n#1 OpsBootstrap.parseAnnouncements";
        body["route"] = "platform";
        body["fingerprint"] = std::string(64, 'a');
        body["level"] = "error";
    }
    // The merge is shallow: a nested object such as "diagnostics" replaces the whole member. Since
    // null means removal, a literal null cannot be sent this way.
    for (const auto &change : changes.items()) {
        if (change.value().is_null())
            body.erase(change.key());
        else
            body[change.key()] = change.value();
    }
    return body;
}

// Marks the three lookups as read-only for the transport. The bootstrap is passed as not
// read-only, like the two operations that store something. A new path has to be added to this list
// if it only reads.
Outcome TestDevBackendOps::call(const QString &path, const Json &changes, qint64 buildNumber)
{
    const bool readOnly
        = path == u"releases/check" || path == u"announcements/list" || path == u"feedback/mine";
    return m_backend.call(path, appBody(path, changes, buildNumber), readOnly);
}

Json TestDevBackendOps::bootstrap(qint64 buildNumber)
{
    const Outcome outcome = call(QStringLiteral("app/bootstrap"), Json::object(), buildNumber);
    if (verdict(outcome) != u"success")
        return nullptr;
    return std::get<Json>(outcome);
}

// When this check fails, Qt runs none of the test functions, so a backend that did not start shows
// up as one error with its reason.
void TestDevBackendOps::initTestCase()
{
    QVERIFY2(m_backend.isValid(), qPrintable(m_backend.errorString()));
}

// Two resets are needed because the service operations keep their own state behind "ops_reset". If
// either fails, Qt skips the test function that would have followed, so no test runs on leftovers
// of another.
void TestDevBackendOps::init()
{
    QVERIFY(m_backend.plain().control(Json {{"scenario", "reset"}}));
    QVERIFY(m_backend.plain().control(Json {{"scenario", "ops_reset"}}));
}

void TestDevBackendOps::bootstrapByDefault()
{
    // No session: the app asks before anyone signs in.
    Json data = bootstrap();
    QVERIFY(data.is_object());
    // Compared as text, so the order of the members counts as well as their values, and an
    // additional member would fail too.
    QCOMPARE(QString::fromStdString(data["maintenance"].dump()),
        QStringLiteral(
            R"({"enabled":false,"bypassed":false,"allowNoticeCenter":true,"title":"","message":""})"));

    Json &update = data["update"];
    QCOMPARE(decisionProblem(update), QString());
    QCOMPARE_JSON(update["policy"], "none");
    // With no update switched on, the latest release is the build that asks, here the default 9
    // from bootstrap().
    QCOMPARE_JSON(update["currentLatest"]["buildNumber"], 9);
    QCOMPARE_JSON(update["currentLatest"]["version"], "1.0.2");

    Json &announcements = data["announcements"];
    QCOMPARE(listProblem(announcements, announcementProblem), QString());
    QCOMPARE(announcements.size(), 3u);
    const QDateTime now = QDateTime::currentDateTimeUtc();
    QSet<QString> actionTypes;
    int dismissible = 0;
    // Home, login and modal must each hold exactly one of the three announcements; a failure
    // prints the placement concerned.
    for (const char *placement : {"home", "login", "modal"}) {
        const auto placed = std::count_if(announcements.begin(), announcements.end(),
            [&](const Json &item) { return placedIn(item, placement); });
        QVERIFY2(placed == 1, placement);
    }
    // Each item is a copy, so the non-const operator[], which inserts a null for a missing key,
    // cannot alter the list being walked.
    for (Json item : announcements) {
        // Every announcement in the bootstrap must be in force at this moment: already started and
        // not yet ended.
        QVERIFY2(instant(item["startsAt"]) <= now && instant(item["endsAt"]) > now, item.dump().c_str());
        QVERIFY(placedIn(item, "center"));
        actionTypes.insert(jsonText(item["actionType"]));
        // A bool adds 0 or 1, so this counts the items that can be dismissed; at least one is
        // required below.
        dismissible += item["dismissible"].get<bool>();
        if (item["actionType"] == "route")
            QCOMPARE_JSON(item["actionValue"], "schedule");
        // An item shown as a modal has to demand confirmation, with a waiting time between 2 and
        // 10 seconds inclusive.
        if (placedIn(item, "modal")) {
            QCOMPARE_JSON(item["requireConfirm"], true);
            QVERIFY(
                item["confirmDelaySeconds"].get<int>() >= 2 && item["confirmDelaySeconds"].get<int>() <= 10);
        }
    }
    QVERIFY(actionTypes.contains(QStringLiteral("url")) && actionTypes.contains(QStringLiteral("route")));
    QVERIFY(dismissible >= 1);

    QCOMPARE(data["features"].size(), std::size_t(featureKeys.size()));
    for (const QString &key : featureKeys) {
        // For a missing key, operator[] inserts null, whose "enabled" is not true, so the check
        // fails and prints that key.
        Json &toggle = data["features"][key.toStdString()];
        QVERIFY2(toggle["enabled"] == true && toggle["notice"] == "", qPrintable(key));
    }

    Json &config = data["config"];
    QCOMPARE_JSON(config["diagnosticsEnabled"], true);
    QVERIFY(config["refreshCooldownSeconds"].is_number_integer());
    // The upper limit is one day in seconds, the same one refusedControls() probes with 86401.
    // Zero is not a valid default, although the ops_config switch accepts it.
    QVERIFY(config["refreshCooldownSeconds"].get<int>() > 0
        && config["refreshCooldownSeconds"].get<int>() <= 86400);
    for (const auto &link : config["links"].items())
        QVERIFY2(httpsLink(link.value()), link.key().c_str());
    // The empty service parameter has to come last, so that a value can be appended directly to
    // the link.
    QVERIFY(jsonText(config["links"]["activationUrl"]).endsWith(u"?service="));
    QVERIFY(jsonText(config["links"]["forgotPasswordUrl"]).endsWith(u"?service="));
}

void TestDevBackendOps::answersHaveTheirShape_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QByteArray>("changes");
    QTest::addColumn<qint64>("buildNumber");
    QTest::addColumn<int>("items"); // -1: the answer has no "items"
    // The changes stay raw JSON bytes in the row and are parsed in the test, which keeps the table
    // readable.
    const auto row = [](const char *name, const char *path, const char *changes, qint64 build, int items) {
        QTest::addRow("%s", name) << QString::fromLatin1(path) << QByteArray(changes) << build << items;
    };
    row("update check of the current build", "releases/check", "{}", 9, -1);
    row("update check of an older build", "releases/check", "{}", 3, -1);
    // Build 14 is above the default build and must still be told that it is up to date.
    row("update check of a newer build", "releases/check", R"({"version":"1.1.0"})", 14, -1);
    // Four items are the three in force plus one that has ended. The next two rows expect three,
    // showing that leaving the flag out works like false.
    row("announcements with the ended one", "announcements/list", "{}", 9, 4);
    row("announcements in force", "announcements/list", R"({"includeExpired":false})", 9, 3);
    row("announcements without the flag", "announcements/list", R"({"includeExpired":null})", 9, 3);
    row("feedback history of the samples", "feedback/mine", "{}", 9, 3);
    row("feedback history of no receipts", "feedback/mine", R"({"receiptTokens":[]})", 9, 0);
    // A receipt nobody knows is left out of the answer without making the request fail.
    row("feedback history of unknown receipts", "feedback/mine", R"({"receiptTokens":["qh2f_nobody"]})", 9,
        0);
    row("feedback without contact", "feedback/submit", "{}", 9, -1);
    row("feedback with contact and diagnostics", "feedback/submit",
        R"({"contact":"lin@example.com","diagnostics":{"lastErrorCode":"FormatException","route":"platform"}})",
        9, -1);
    row("error report", "diagnostics/report", R"({"level":"fatal"})", 9, -1);
}

void TestDevBackendOps::answersHaveTheirShape()
{
    QFETCH(QString, path);
    QFETCH(QByteArray, changes);
    QFETCH(qint64, buildNumber);
    QFETCH(int, items);
    // Rows with "{}" change nothing and send the default body of appBody().
    const Outcome outcome = call(path, Json::parse(changes.toStdString()), buildNumber);
    QCOMPARE(verdict(outcome), "success");
    // std::get throws on the other alternative, so the verdict has to be compared first; QCOMPARE
    // leaves the function when it fails.
    Json data = std::get<Json>(outcome);

    if (path == u"releases/check") {
        // Nothing newer is published unless a switch says so: every build is up to date.
        QCOMPARE(decisionProblem(data), QString());
        QCOMPARE_JSON(data["policy"], "none");
        // The answer follows the build that asked: 9, 3 and 14 each come back as their own latest.
        QCOMPARE_JSON(data["currentLatest"]["buildNumber"], buildNumber);
    } else if (path == u"announcements/list") {
        QCOMPARE(listProblem(data["items"], announcementProblem), QString());
        const QDateTime now = QDateTime::currentDateTimeUtc();
        // endsAt is optional, and the const operator[] must not be used on a missing key, so
        // contains() guards the lookup. An item without an end never counts as ended.
        const auto ended = std::count_if(data["items"].begin(), data["items"].end(),
            [&](const Json &item) { return item.contains("endsAt") && instant(item["endsAt"]) <= now; });
        QCOMPARE(ended, items == 4 ? 1 : 0);
    } else if (path == u"feedback/mine") {
        QCOMPARE(listProblem(data["items"], feedbackProblem), QString());
        // Only the row asking for all three samples checks order and replies; the other history
        // rows return an empty list.
        if (items == 3) {
            // Newest first; the maintainers answered the two older ones.
            QCOMPARE_JSON(Json::array({data["items"][0]["receiptToken"], data["items"][1]["receiptToken"],
                              data["items"][2]["receiptToken"]}),
                sampleReceipts);
            QVERIFY(data["items"][0]["adminReply"].is_null());
            QVERIFY(!jsonText(data["items"][1]["adminReply"]).isEmpty());
            QCOMPARE_JSON(data["items"][2]["status"], "resolved");
        }
    } else if (path == u"feedback/submit") {
        const QString token = jsonText(data.value("receiptToken", Json()));
        // Beyond the prefix a token needs more than 16 characters: with "qh2f_", which has 5, the
        // total must be at least 22.
        QVERIFY2(token.startsWith(receiptPrefix()) && token.size() > receiptPrefix().size() + 16,
            qPrintable(token));
    } else if (path == u"diagnostics/report") {
        QCOMPARE_JSON(data.value("accepted", Json()), true);
    }
    // Rows marked -1 skip this, as their answers have no list to count.
    if (items >= 0)
        QCOMPARE(int(data["items"].size()), items);
}

void TestDevBackendOps::updateSwitches_data()
{
    QTest::addColumn<QByteArray>("command");
    QTest::addColumn<qint64>("buildNumber"); // of the app asking
    QTest::addColumn<QString>("policy");
    QTest::addColumn<qint64>("latest"); // build number of the target, or of currentLatest without one
    QTest::addColumn<QString>("downloadUrl"); // expected in the target; empty: any https link
    QTest::addRow("forced to build 10")
        << QByteArray(
               R"({"policy":"force","buildNumber":10,"downloadUrl":"https://dl.example.edu/qihe/10.ipa"})")
        << qint64(9) << "force" << qint64(10) << "https://dl.example.edu/qihe/10.ipa";
    // No download link is named here, so the empty last column leaves only the https check inside
    // decisionProblem(). The version is compared at the end of the test.
    QTest::addRow("optional build 12")
        << QByteArray(R"({"policy":"optional","buildNumber":12,"version":"1.1.0"})") << qint64(9)
        << "optional" << qint64(12) << "";
    QTest::addRow("optional build 12 for build 3") << QByteArray(R"({"policy":"optional","buildNumber":12})")
                                                   << qint64(3) << "optional" << qint64(12) << "";
    // A forced update to the installed build is no update: the policy falls back to "none" and
    // currentLatest stays at 9.
    QTest::addRow("forced build already installed")
        << QByteArray(R"({"policy":"force","buildNumber":9})") << qint64(9) << "none" << qint64(9) << "";
    // The published build 10 is below the installed 11, so nothing is offered and currentLatest
    // reports 11, not 10.
    QTest::addRow("optional build older than the installed one")
        << QByteArray(R"({"policy":"optional","buildNumber":10})") << qint64(11) << "none" << qint64(11)
        << "";
    QTest::addRow("switched off again")
        << QByteArray(R"({"policy":"none"})") << qint64(9) << "none" << qint64(9) << "";
}

void TestDevBackendOps::updateSwitches()
{
    QFETCH(QByteArray, command);
    QFETCH(qint64, buildNumber);
    QFETCH(QString, policy);
    QFETCH(qint64, latest);
    QFETCH(QString, downloadUrl);
    // Every row starts from a forced update to build 20, so its command must replace an earlier
    // switch. Without this, the row "switched off again" would pass even if "none" did nothing.
    QVERIFY(!m_backend.control(Json {{"scenario", "ops_update"}, {"policy", "force"}, {"buildNumber", 20}})
                 .is_null());
    Json switchCommand = Json::parse(command.toStdString());
    // Added here for all rows, which is why the commands in the table do not name a scenario.
    switchCommand["scenario"] = "ops_update";
    const Json answer = m_backend.control(switchCommand);
    QVERIFY2(!answer.is_null(), command.constData());

    // The bootstrap and the update check tell the same.
    const Outcome checked = call(QStringLiteral("releases/check"), Json::object(), buildNumber);
    QCOMPARE(verdict(checked), "success");
    Json booted = bootstrap(buildNumber);
    QVERIFY(booted.is_object());
    // Both answers go through the same checks, so a switch that reached only one of the two
    // operations would fail.
    for (Json decision : {std::get<Json>(checked), booted["update"]}) {
        QCOMPARE(decisionProblem(decision), QString());
        QCOMPARE(jsonText(decision["policy"]), policy);
        // Without an update there is no target to look at, so the build number is compared on
        // currentLatest instead.
        Json &release = policy == u"none" ? decision["currentLatest"] : decision["target"];
        QCOMPARE_JSON(release["buildNumber"], latest);
        if (!downloadUrl.isEmpty())
            QCOMPARE(jsonText(release["downloadUrl"]), downloadUrl);
        // A forced update must also mark the release itself and raise the lowest supported build
        // to the target: forcing build 10 gives minSupportedBuild 10.
        if (policy == u"force") {
            QCOMPARE_JSON(release["forceUpdate"], true);
            QCOMPARE_JSON(decision["minSupportedBuild"], latest);
        }
    }
    // Compared only if the command names a version and the policy leaves a target that can carry
    // it.
    if (switchCommand.contains("version") && policy != u"none")
        QCOMPARE_JSON(booted["update"]["target"]["version"], switchCommand["version"]);
}

void TestDevBackendOps::switchesShowInBootstrapUntilReset()
{
    // Taken before any switch is touched; the end of the test compares the reset state with it,
    // member by member.
    Json before = bootstrap();
    QVERIFY(before.is_object());

    QVERIFY(!m_backend
                 .control(Json {{"scenario", "ops_maintenance"}, {"enabled", true}, {"title", "教务系统升级"},
                     {"message", "教务系统今晚升级，期间暂停查询。"}, {"estimatedRecovery", "今晚 22:00"},
                     {"link", "https://duvu.example.edu/status"}})
                 .is_null());
    QVERIFY(!m_backend
                 .control(Json {
                     {"scenario", "ops_feature"}, {"key", "campus.card"}, {"notice", "校园卡系统对账中"}})
                 .is_null());
    // Zero is accepted here and must reach the app as 0, not be replaced by the default.
    QVERIFY(!m_backend
                 .control(Json {{"scenario", "ops_config"}, {"refreshCooldownSeconds", 0},
                     {"diagnosticsEnabled", false}})
                 .is_null());
    // Passed on as given; one that has ended stays out of the bootstrap, however odd its end.
    const Json odd = {{"id", "a1"}, {"revision", "3"}, {"title", "坏的修订号"},
        {"endsAt", std::numeric_limits<quint64>::max()}};
    // The smallest 64-bit number lies far in the past, so "a2" counts as ended and is dropped.
    // "a1" ends at the largest unsigned value, beyond the signed range, and must stay in the list.
    const Json ended = {{"id", "a2"}, {"revision", 1}, {"endsAt", std::numeric_limits<qint64>::min()}};
    QVERIFY(!m_backend.control(Json {{"scenario", "ops_announcements"}, {"items", Json::array({odd, ended})}})
                 .is_null());

    Json during = bootstrap();
    QVERIFY(during.is_object());
    QCOMPARE_JSON(during["maintenance"]["enabled"], true);
    QCOMPARE_JSON(during["maintenance"]["bypassed"], false);
    QCOMPARE_JSON(during["maintenance"]["message"], "教务系统今晚升级，期间暂停查询。");
    QCOMPARE_JSON(during["maintenance"]["estimatedRecovery"], "今晚 22:00");
    // The maintenance notice comes first and carries the link; the replaced list follows as given.
    QCOMPARE(during["announcements"].size(), 2u);
    // The maintenance notice is produced by the backend, so it must satisfy the full announcement
    // rules, unlike the item after it, which is passed on with its revision as text.
    Json &notice = during["announcements"][0];
    QCOMPARE(announcementProblem(notice), QString());
    QCOMPARE_JSON(notice["actionType"], "url");
    QCOMPARE_JSON(notice["actionValue"], "https://duvu.example.edu/status");
    QVERIFY(placedIn(notice, "center"));
    QCOMPARE_JSON(during["announcements"][1], odd);
    // The command gave only a key and a notice, so "enabled": false and the severity "warning" are
    // defaults of the switch.
    QCOMPARE_JSON(during["features"]["campus.card"],
        (Json {{"enabled", false}, {"notice", "校园卡系统对账中"}, {"severity", "warning"}}));
    // Switching off one feature must leave the others on.
    QCOMPARE_JSON(during["features"]["campus.grades"]["enabled"], true);
    QCOMPARE_JSON(during["config"]["refreshCooldownSeconds"], 0);
    QCOMPARE_JSON(during["config"]["diagnosticsEnabled"], false);

    // Maintenance and announcements can be undone one by one. The feature and config switches stay
    // as set until the full reset further down, so only these two parts are compared here.
    QVERIFY(!m_backend.control(Json {{"scenario", "ops_maintenance"}, {"enabled", false}}).is_null());
    QVERIFY(!m_backend.control(Json {{"scenario", "ops_announcements_reset"}}).is_null());
    Json after = bootstrap();
    QCOMPARE_JSON(after["maintenance"], before["maintenance"]);
    QCOMPARE_JSON(after["announcements"], before["announcements"]);

    QVERIFY(!m_backend.control(Json {{"scenario", "ops_reset"}}).is_null());
    Json reset = bootstrap();
    QVERIFY(reset.is_object());
    // The time of the check differs between two calls, so it is removed from both sides before the
    // whole bootstrap is compared.
    reset["update"].erase("checkedAt");
    before["update"].erase("checkedAt");
    QCOMPARE_JSON(reset, before);
}

void TestDevBackendOps::feedbackRoundTrip()
{
    const Outcome first = call(QStringLiteral("feedback/submit"),
        Json {{"category", "card"}, {"content", "付款码偶尔刷不出来"}, {"contact", "QQ 12345"}});
    const Outcome second = call(QStringLiteral("feedback/submit"),
        Json {{"category", "ui"}, {"content", "🌙🌙🌙🌙"},
            {"diagnostics", {{"lastErrorCode", "FormatException"}, {"route", "widgets"}}}});
    QCOMPARE(verdict(first), "success");
    QCOMPARE(verdict(second), "success");
    const Json firstToken = std::get<Json>(first).value("receiptToken", Json());
    const Json secondToken = std::get<Json>(second).value("receiptToken", Json());
    // Each submission needs its own receipt, since the receipt is the only key by which the
    // history is asked for.
    QVERIFY(firstToken != secondToken);

    // Only the asked receipts, newest first, whatever order they are asked in.
    const Json tokens = Json::array({firstToken, sampleReceipts[2], "qh2f_unknown", secondToken});
    Outcome mine = call(QStringLiteral("feedback/mine"), Json {{"receiptTokens", tokens}});
    QCOMPARE(verdict(mine), "success");
    Json items = std::get<Json>(mine)["items"];
    QCOMPARE(listProblem(items, feedbackProblem), QString());
    // Four receipts were asked and three come back, because the unknown one is skipped. The
    // default samples that were not asked for must not appear either.
    QCOMPARE(items.size(), 3u);
    QCOMPARE_JSON(items[0]["receiptToken"], secondToken);
    QCOMPARE_JSON(items[0]["content"], "🌙🌙🌙🌙");
    QCOMPARE_JSON(items[1]["receiptToken"], firstToken);
    QCOMPARE_JSON(items[1]["category"], "card");
    QCOMPARE_JSON(items[1]["status"], "pending");
    QVERIFY(items[1]["adminReply"].is_null());
    QCOMPARE_JSON(items[2]["receiptToken"], sampleReceipts[2]);

    // The maintainers answer the first one.
    const Json replied = m_backend.control(Json {{"scenario", "ops_feedback_reply"},
        {"receiptToken", firstToken}, {"reply", "已修复，下个版本生效。"}, {"status", "resolved"}});
    // The command answers with the receipt it replied to, which confirms that the right entry was
    // changed.
    QCOMPARE_JSON(replied.value("receiptToken", Json()), firstToken);
    mine = call(QStringLiteral("feedback/mine"), Json {{"receiptTokens", Json::array({firstToken})}});
    QCOMPARE(verdict(mine), "success");
    items = std::get<Json>(mine)["items"];
    QCOMPARE(items.size(), 1u);
    QCOMPARE_JSON(items[0]["adminReply"], "已修复，下个版本生效。");
    QCOMPARE_JSON(items[0]["status"], "resolved");
    QVERIFY(instant(items[0]["repliedAt"]).isValid());
    // Equality is allowed, as the reply can come so soon after the submission that both times read
    // the same.
    QVERIFY(instant(items[0]["updatedAt"]) >= instant(items[0]["createdAt"]));

    // A reset forgets what was submitted.
    QVERIFY(!m_backend.control(Json {{"scenario", "ops_reset"}}).is_null());
    mine = call(QStringLiteral("feedback/mine"), Json {{"receiptTokens", tokens}});
    QCOMPARE(verdict(mine), "success");
    // Of the four receipts asked again, only the built-in sample is still known; both submitted
    // entries are gone.
    QCOMPARE(std::get<Json>(mine)["items"].size(), 1u);
}

void TestDevBackendOps::refusedInputs_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QByteArray>("changes");
    QTest::addColumn<QString>("expected");
    // Takes the changes as a QByteArray and not as a literal, because some rows assemble long
    // texts at run time.
    const auto row = [](const char *name, const char *path, const QByteArray &changes, const char *expected) {
        QTest::addRow("%s", name) << QString::fromLatin1(path) << changes << QString::fromLatin1(expected);
    };
    const char *refused = "400 invalid_input";
    row("bootstrap for android", "app/bootstrap", R"({"platform":"android"})", refused);
    row("bootstrap without platform", "app/bootstrap", R"({"platform":null})", refused);
    row("bootstrap of build 0", "app/bootstrap", R"({"buildNumber":0})", refused);
    row("bootstrap with the build as text", "app/bootstrap", R"({"buildNumber":"9"})", refused);
    row("bootstrap with a real build number", "app/bootstrap", R"({"buildNumber":9.5})", refused);
    row("bootstrap without version", "app/bootstrap", R"({"version":null})", refused);
    row("bootstrap on the beta channel", "app/bootstrap", R"({"channel":"beta"})", refused);
    row("bootstrap with a numeric OS version", "app/bootstrap", R"({"osVersion":17})", refused);
    // An empty OS version is accepted while a numeric one is refused: the type matters here, not
    // the content.
    row("bootstrap with an empty OS version", "app/bootstrap", R"({"osVersion":""})", "success");
    row("update check without channel", "releases/check", R"({"channel":null})", refused);
    row("announcements with a text flag", "announcements/list", R"({"includeExpired":"yes"})", refused);
    row("announcements without build", "announcements/list", R"({"buildNumber":null})", refused);
    row("feedback in an unknown category", "feedback/submit", R"({"category":"bug"})", refused);
    // The text has seven characters with its spaces but three without them, and the minimum is
    // four, so the surrounding blanks must not count.
    row("feedback of three characters", "feedback/submit", R"({"content":"  课表错  "})", refused);
    // Each moon takes two UTF-16 units, so three make six units but only three characters.
    // Counting units would let this through; feedbackRoundTrip() shows that four moons are
    // accepted.
    row("feedback of three emoji", "feedback/submit", R"({"content":"🌙🌙🌙"})", refused);
    // This row and the next sit on both sides of the upper limit: 2001 is refused and 2000 is
    // stored.
    row("feedback of 2001 characters", "feedback/submit", R"({"content":")" + QByteArray(2001, 'a') + R"("})",
        refused);
    row("feedback of 2000 characters", "feedback/submit", R"({"content":")" + QByteArray(2000, 'a') + R"("})",
        "success");
    // Paired with the following row in the same way: 81 characters of contact are refused and 80
    // accepted.
    row("feedback with an 81-character contact", "feedback/submit",
        R"({"contact":")" + QByteArray(81, '1') + R"("})", refused);
    row("feedback with an 80-character contact", "feedback/submit",
        R"({"contact":")" + QByteArray(80, '1') + R"("})", "success");
    row("feedback with diagnostics as text", "feedback/submit", R"({"diagnostics":"FormatException"})",
        refused);
    row("history of a text", "feedback/mine", R"({"receiptTokens":"qh2f_a"})", refused);
    row("history of a number", "feedback/mine", R"({"receiptTokens":[1]})", refused);
    row("report at level info", "diagnostics/report", R"({"level":"info"})", refused);
    row("report without error type", "diagnostics/report", R"({"errorType":""})", refused);
    // Has the right length of 64, so only the upper case can be the reason for the refusal.
    row("report with an upper-case fingerprint", "diagnostics/report",
        R"({"fingerprint":")" + QByteArray(64, 'A') + R"("})", refused);
    row("report with a 513-character message", "diagnostics/report",
        R"({"message":")" + QByteArray(513, 'm') + R"("})", refused);
}

void TestDevBackendOps::refusedInputs()
{
    QFETCH(QString, path);
    QFETCH(QByteArray, changes);
    QFETCH(QString, expected);
    // Counts are compared before and after the call, so the test does not depend on how many
    // sample entries the backend holds.
    Json stats = m_backend.control(Json {{"scenario", "ops_stats"}});
    QVERIFY(stats.is_object());
    const Outcome outcome = call(path, Json::parse(changes.toStdString()));
    QCOMPARE(verdict(outcome), expected);
    Json after = m_backend.control(Json {{"scenario", "ops_stats"}});
    // Of the three rows that succeed, the two that submit feedback must add exactly one entry; the
    // bootstrap row and every refusal must add none.
    const bool stored = expected == u"success" && path == u"feedback/submit";
    QCOMPARE(after["feedbackItems"].get<int>(), stats["feedbackItems"].get<int>() + (stored ? 1 : 0));
    // No row sends an acceptable report, so this count must stay as it was in every case.
    QCOMPARE_JSON(after["diagnosticsReports"], stats["diagnosticsReports"]);
    // The feedback form's own words, so the app can show them as they are.
    if (path == u"feedback/submit" && expected != u"success" && !changes.contains("diagnostics")) {
        // The verdict has already matched a refusal, so the outcome holds a V2Failure. The row
        // with bad diagnostics is excluded, since this text speaks only of category, content and
        // contact.
        QCOMPARE(std::get<V2Failure>(outcome).message(),
            QStringLiteral("请选择反馈分类，填写 4 至 2000 字的内容，联系方式最多 80 字"));
    }
}

void TestDevBackendOps::refusedControls_data()
{
    QTest::addColumn<QByteArray>("command");
    // These commands are posted as they are, so unlike those in updateSwitches_data() they carry
    // their scenario themselves.
    const auto row
        = [](const char *name, const char *command) { QTest::addRow("%s", name) << QByteArray(command); };
    row("update of an unknown policy", R"({"scenario":"ops_update","policy":"sometimes","buildNumber":10})");
    row("forced update without build", R"({"scenario":"ops_update","policy":"force"})");
    row("forced update to build 0", R"({"scenario":"ops_update","policy":"force","buildNumber":0})");
    // The link rules match httpsLink(): this row breaks the scheme, and the next one has https but
    // carries user info.
    row("update with a plain http link",
        R"({"scenario":"ops_update","policy":"optional","buildNumber":10,"downloadUrl":"http://dl.example.edu/a.ipa"})");
    row("update with user info in the link",
        R"({"scenario":"ops_update","policy":"optional","buildNumber":10,"downloadUrl":"https://u:p@dl.example.edu/a"})");
    row("maintenance without enabled", R"({"scenario":"ops_maintenance","message":"维护"})");
    row("maintenance with an ftp link",
        R"({"scenario":"ops_maintenance","enabled":true,"link":"ftp://x.example.edu"})");
    row("feature without key", R"({"scenario":"ops_feature","enabled":false})");
    row("feature of an unknown severity",
        R"({"scenario":"ops_feature","key":"campus.card","severity":"fatal"})");
    row("announcements not a list", R"({"scenario":"ops_announcements","items":{}})");
    // One second above the limit of 86400.
    row("cool-down above a day", R"({"scenario":"ops_config","refreshCooldownSeconds":86401})");
    row("reply to an unknown receipt",
        R"({"scenario":"ops_feedback_reply","receiptToken":"qh2f_x","reply":"好"})");
}

void TestDevBackendOps::refusedControls()
{
    QFETCH(QByteArray, command);
    Json before = bootstrap();
    // Posted directly instead of through control(), so that the status and the error code of the
    // refusal can be compared.
    const auto exchange = m_backend.plain().post(QStringLiteral("/__test/control"), command);
    QCOMPARE(exchange.status, 400);
    // An answer that is not JSON becomes null, and looking up members in it gives null again, so
    // the comparison fails normally.
    QCOMPARE_JSON(exchange.json().value_or(Json())["error"]["code"], "bad_control");
    // Nothing changed.
    Json after = bootstrap();
    QVERIFY(after.is_object());
    // The time of the check is the one member that may differ between the two bootstraps, so it is
    // made equal before the rest is compared.
    after["update"]["checkedAt"] = before["update"]["checkedAt"];
    QCOMPARE_JSON(after, before);
}

void TestDevBackendOps::reportsCountedWithoutPrintingTheirContent()
{
    Json stats = m_backend.control(Json {{"scenario", "ops_stats"}});
    // Relies on the "ops_reset" in init(): without it, reports sent by earlier tests would still
    // be counted.
    QCOMPARE_JSON(stats["diagnosticsReports"], 0);
    QVERIFY(stats["lastReport"].is_null());

    // Message, stack trace and route all contain "marker-", so one search of the console covers
    // the three of them. The error type has no marker because it is expected to be printed.
    const Json report = {{"errorType", "StateError"}, {"message", "marker-message-7f3a"},
        {"stackTrace", "marker-stack-7f3a"}, {"route", "marker-route"},
        {"fingerprint", std::string(64, 'b')}};
    QCOMPARE(verdict(call(QStringLiteral("diagnostics/report"), report)), "success");
    // Sent again unchanged, fingerprint included: identical reports must count as two and not be
    // merged into one.
    QCOMPARE(verdict(call(QStringLiteral("diagnostics/report"), report)), "success");

    Json after = m_backend.control(Json {{"scenario", "ops_stats"}});
    QCOMPARE_JSON(after["diagnosticsReports"], 2);
    // The backend must keep the report complete, including the default members that `report` does
    // not replace, so the expected body is rebuilt with the same appBody() call.
    QCOMPARE_JSON(after["lastReport"], appBody(QStringLiteral("diagnostics/report"), report));

    const auto printed = m_backend.console();
    // Makes sure there is console output to read before it is dereferenced and searched below.
    QVERIFY(printed);
    // The line carries the running number and the error type, which is enough to see that a report
    // arrived.
    QVERIFY(printed->contains("diagnostics report 2: StateError"));
    QVERIFY(!printed->contains("marker-"));
}

// The test class is declared in this source file and not in a header, so its moc output has to be
// included after it.
QIHE_TEST_GUILESS_MAIN(TestDevBackendOps)
#include "tst_dev_backend_ops.moc"
