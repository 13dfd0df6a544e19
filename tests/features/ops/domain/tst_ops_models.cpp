/*
 * Reads JSON into the ops records and compares the results with records built by hand, with
 * built-in values, or with short texts. Three reactions to bad input are told apart: an optional
 * member falls back to its default, an unusable announcement is left out of its list, and a record
 * lacking something essential throws FormatError. Table rows carry JSON as text, which the test
 * slot parses and hands to a fromJson. Local dates in the rows and in the fixture are expected as
 * Shanghai times, so the run must supply that zone.
 */
#include "core/async/instant_text.h"
#include "features/ops/domain/announcement_placement.h"
#include "features/ops/domain/feature_keys.h"
#include "features/ops/domain/feedback_receipt_item.h"
#include "features/ops/domain/format_error.h"
#include "features/ops/domain/ops_bootstrap.h"
#include "features/ops/domain/ops_state.h"
#include "support/test_main.h"

#include <qihe/build_settings.h>

#include <QFile>
#include <QTest>

#include <functional>

using namespace qihe;
using namespace qihe::ops;

namespace {

// Precondition: utc is ASCII and a readable instant, because the optional is dereferenced without
// a check. Meant for literals in the tests, not for input under test.
async::Instant at(const char *utc)
{
    return *async::parseIsoInstant(QString::fromLatin1(utc));
}

// Gives a missing instant a visible text, so that a table row can expect it in the same string as
// the other parts.
QString shown(const std::optional<async::Instant> &instant)
{
    return instant ? async::isoUtcText(*instant) : QStringLiteral("absent");
}

// The message of the FormatError that `read` throws; "no failure" when it returns.
QString failureOf(const std::function<void()> &read)
{
    // Only FormatError is turned into text. An exception of another type passes through, so it
    // cannot be mistaken for an expected refusal.
    try {
        read();
    } catch (const FormatError &error) {
        return error.message();
    }
    return QStringLiteral("no failure");
}

// A bootstrap data object as the backend sends it during an exam week.
Json bootstrapData()
{
    // The directory is a string literal supplied by the build and joined to the file name at
    // compile time, so the test does not depend on the working directory. An unreadable file ends
    // the whole run through qFatal, since no check could mean anything without it.
    QFile file(QStringLiteral(QIHE_OPS_TEST_DATA "/bootstrap_data.json"));
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot read %s", qPrintable(file.fileName()));
    return Json::parse(file.readAll().toStdString());
}

} // namespace

// The records of the bootstrap answer, the update decision and the feedback history, read from
// decoded JSON. Runs with the device zone at Asia/Shanghai.
class TestOpsModels : public QObject
{
    Q_OBJECT

private slots:
    void readsABootstrapAnswer()
    {
        const Json data = bootstrapData();
        const OpsBootstrap bootstrap = OpsBootstrap::fromJson(data, UpdateDecision());

        QCOMPARE(bootstrap.maintenance(), MaintenanceState());
        QVERIFY(!bootstrap.maintenance().blocksApp());
        QCOMPARE(bootstrap.update(), UpdateDecision()); // the caller's decision, not the data's

        // Members without a non-empty id or a revision above 0 are skipped; order is the backend's.
        QCOMPARE(bootstrap.announcements().size(), 2);
        const AppAnnouncement &exam = bootstrap.announcements().at(0);
        // Fields starts with the defaults and only the members expected to differ are set.
        // Comparing whole records then also catches a member that was read when it should have
        // stayed at its default.
        AppAnnouncement::Fields expected;
        expected.id = "exam-week";
        expected.title = "考试周图书馆延长开放";
        expected.summary = "6月16日至6月29日开放至23:00";
        expected.body = "考试周期间，图书馆一楼自习区开放至 23:00。\n请携带校园卡。";
        expected.revision = 3;
        expected.confirmDelaySeconds = 5;
        expected.severity = AnnouncementSeverity::warning;
        expected.placements = TextSet::fromList({"home", "center", "modal"});
        expected.dismissible = true;
        expected.pinned = true;
        expected.actionType = AnnouncementActionType::url;
        expected.actionLabel = "查看详情";
        expected.actionValue = "https://lib.example.edu/notice/2025-exam";
        // The bounds are midnights in Shanghai, eight hours ahead of UTC: 16:00Z on 15 June is the
        // start of 16 June, and 16:00Z on 29 June is the start of 30 June. As the end is
        // exclusive, 29 June is the last full day, matching the summary.
        expected.startsAt = at("2025-06-15T16:00:00Z");
        expected.endsAt = at("2025-06-29T16:00:00Z");
        expected.publishedAt = at("2025-06-14T16:00:00Z"); // local midnight in Shanghai
        QCOMPARE(exam, AppAnnouncement(expected));
        QCOMPARE(exam.revisionKey(), "exam-week:3");
        // Placement is a membership test on the placements set: "modal" was listed above, the
        // login placement was not.
        QVERIFY(exam.isPlaced(kPlacementModal));
        QVERIFY(!exam.isPlaced(kPlacementLogin));

        const AppAnnouncement &tip = bootstrap.announcements().at(1);
        QCOMPARE(tip.id(), "login-tip");
        QCOMPARE(tip.actionType(), AnnouncementActionType::route);
        QCOMPARE(tip.actionValue(), std::optional<QString>("mine"));
        QCOMPARE(tip.actionLabel(), std::nullopt);
        QVERIFY(tip.isPlaced(kPlacementLogin));

        QCOMPARE(bootstrap.features().size(), 3);
        // The notice keeps its leading and trailing blanks, so any trimming is left to whoever
        // shows it.
        QCOMPARE(bootstrap.feature(kFeatureCampusElectricity),
            FeatureToggle(false, "  宿舍电费系统升级中 ", AnnouncementSeverity::danger));
        QCOMPARE(
            bootstrap.feature(kFeatureAuthWechat), FeatureToggle(true, "", AnnouncementSeverity::warning));
        QCOMPARE(bootstrap.feature(kFeatureCampusCard), FeatureToggle());
        // A key the backend did not send is enabled with no notice.
        QCOMPARE(
            bootstrap.feature(kFeatureCampusGrades), FeatureToggle(true, "", AnnouncementSeverity::info));

        // Links fall back one by one: a refused address takes its built-in value while the
        // accepted ones beside it stay as sent.
        const OpsConfig &config = bootstrap.config();
        const OpsLinks fallback = OpsLinks::fallbacks();
        QCOMPARE(config.links().officialWebsite(), "https://qihe.example.org");
        QCOMPARE(config.links().iosInstallGuide(), "https://qihe.example.org/ios");
        QCOMPARE(config.links().activationUrl(), fallback.activationUrl()); // http is refused
        QCOMPARE(config.links().forgotPasswordUrl(), fallback.forgotPasswordUrl());
        QCOMPARE(config.links().privacyPolicy(), "https://qihe.example.org/privacy");
        QCOMPARE(config.links().aboutMore(), "");
        QCOMPARE(config.aboutDisclaimer(), "本应用由学生社团维护。");
        QCOMPARE(config.diagnosticsEnabled(), false);
        QCOMPARE(config.refreshCooldownSeconds(), 120);
    }

    void builtInBootstrap()
    {
        // An empty object must equal the default-constructed bootstrap. With that settled, the
        // checks on builtIn below pin the values for both ways of getting there.
        const OpsBootstrap builtIn;
        QCOMPARE(OpsBootstrap::fromJson(Json::object(), UpdateDecision()), builtIn);

        QCOMPARE(builtIn.maintenance().enabled(), false);
        QCOMPARE(builtIn.maintenance().bypassed(), false);
        QCOMPARE(builtIn.maintenance().allowNoticeCenter(), true);
        QCOMPARE(builtIn.maintenance().estimatedRecovery(), std::nullopt);
        QCOMPARE(builtIn.update().policy(), UpdatePolicy::none);
        QVERIFY(
            !builtIn.update().target() && !builtIn.update().currentLatest() && !builtIn.update().checkedAt());
        QVERIFY(builtIn.announcements().isEmpty());
        QVERIFY(builtIn.features().isEmpty());
        QCOMPARE(builtIn.config().links(), OpsLinks::fallbacks());
        QCOMPARE(builtIn.config().aboutDisclaimer(),
            "面向澜屿理工学院学生的民间校园服务应用。\n\n"
            "民间开发版本，不代表学校官方应用。数据来自学校相关系统，请以学校官方系统为准。");
        QCOMPARE(builtIn.config().diagnosticsEnabled(), true);
        QCOMPARE(builtIn.config().refreshCooldownSeconds(), 300);

        // OpsState extends OpsBootstrap. The cast to a base reference picks the comparison of the
        // shared part alone, without copying; the members OpsState adds are checked separately
        // below.
        const OpsState state;
        QCOMPARE(static_cast<const OpsBootstrap &>(state), builtIn);
        QCOMPARE(state.refreshing(), false);
        QCOMPARE(state.diagnosticsOptIn(), true);
        QCOMPARE(state.ignoredBuild(), std::nullopt);
        QVERIFY(state.readRevisionKeys().isEmpty() && state.dismissedRevisionKeys().isEmpty());
    }

    void fallbackLinks()
    {
        const OpsLinks links = OpsLinks::fallbacks();
        // The slash closes the host name. Without it, a longer host that merely begins with the
        // same characters would pass startsWith too.
        const QString sso = QStringLiteral("https://") + QString::fromUtf8(build::kSsoHost) + u'/';
        QVERIFY(links.activationUrl().startsWith(sso));
        QVERIFY(links.activationUrl().endsWith("?service="));
        QVERIFY(links.forgotPasswordUrl().startsWith(sso));
        QVERIFY(links.forgotPasswordUrl().endsWith("?service="));
        QVERIFY(links.officialWebsite().startsWith("https://"));
        QVERIFY(links.iosInstallGuide().startsWith("https://"));
        // These two have no built-in address; an empty text stands for that.
        QCOMPARE(links.privacyPolicy(), "");
        QCOMPARE(links.aboutMore(), "");
    }

    // Every member of the wrong type reads as its default; nothing throws.
    void wrongTypesReadAsDefaults()
    {
        // Each member has the wrong outer shape: an array where an object belongs, or an object or
        // a text where a list or an object belongs. The second check goes further and makes the
        // whole answer a text.
        const Json data = Json::parse(R"({"maintenance": [true], "announcements": {"id": "a"},)"
                                      R"("features": ["campus.card"], "config": "strict"})");
        QCOMPARE(OpsBootstrap::fromJson(data, UpdateDecision()), OpsBootstrap());
        QCOMPARE(OpsBootstrap::fromJson(Json("bootstrap"), UpdateDecision()), OpsBootstrap());

        // Nothing is converted: "true" and 1 are not booleans, and 503 is not a title. The empty
        // estimatedRecovery counts as absent, which is why the record still equals the default.
        const Json maintenance
            = Json::parse(R"({"enabled": "true", "bypassed": 1, "allowNoticeCenter": "false",)"
                          R"("title": 503, "message": ["系统维护"], "estimatedRecovery": ""})");
        QCOMPARE(MaintenanceState::fromJson(maintenance), MaintenanceState());

        // Only id and revision are usable here. The revision has to be valid, since the record
        // reader would otherwise throw before the defaults of the other members could be seen.
        const Json announcement = Json::parse(
            R"({"id": "a1", "revision": 1, "title": 7, "summary": null,)"
            R"("body": ["正文"], "confirmDelaySeconds": "5", "severity": 3, "placements": "home",)"
            R"("dismissible": "true", "pinned": 1, "requireConfirm": null, "actionType": 2, "actionLabel": "",)"
            R"("actionValue": 5, "startsAt": "soon", "endsAt": true, "publishedAt": {}})");
        AppAnnouncement::Fields bare;
        bare.id = "a1";
        bare.revision = 1;
        QCOMPARE(AppAnnouncement::fromJson(announcement), AppAnnouncement(bare));
        // Names of action types are matched with their case, so "URL" gives none rather than url.
        QCOMPARE(AppAnnouncement::fromJson(Json::parse(R"({"id": "a1", "revision": 1, "actionType": "URL"})"))
                     .actionType(),
            AnnouncementActionType::none);

        // The first three values are not objects, and the last is an object whose members are all
        // unusable.
        const Json features
            = Json::parse(R"({"campus.card": false, "campus.exams": "off", "auth.password": null,)"
                          R"("campus.grades": {"enabled": "no", "notice": 1, "severity": "fatal"}})");
        const OpsBootstrap withFeatures
            = OpsBootstrap::fromJson(Json {{"features", features}}, UpdateDecision());
        // All four keys stay in the collection although nothing in their values could be used; an
        // unreadable toggle is kept as a default one, unlike an unreadable announcement, which is
        // dropped.
        QCOMPARE(withFeatures.features().size(), 4);
        for (const FeatureToggle &toggle : withFeatures.features())
            QCOMPARE(toggle, FeatureToggle());

        // An empty disclaimer counts as not sent, so the default text stays, and the text "false"
        // does not switch diagnostics off.
        const Json config = Json::parse(R"({"links": ["https://qihe.example.org"], "aboutDisclaimer": "",)"
                                        R"("diagnosticsEnabled": "false", "refreshCooldownSeconds": "60"})");
        QCOMPARE(OpsConfig::fromJson(config), OpsConfig());
        const Json links
            = Json::parse(R"({"officialWebsite": 1, "iosInstallGuide": null, "privacyPolicy": {}})");
        QCOMPARE(OpsLinks::fromJson(links), OpsLinks::fallbacks());

        // buildNumber is the one member with a usable value, because a release without a valid one
        // is refused with FormatError. Numbers are not turned into texts (version 1.2), nor texts
        // into numbers (fileSize "1024").
        const Json release = Json::parse(
            R"({"id": 9, "platform": null, "channel": ["stable"], "version": 1.2,)"
            R"("title": false, "changelog": {}, "downloadUrl": 0, "buildNumber": 12, "mirrorUrl": "",)"
            R"("sha256": 1, "guideUrl": [], "fileSize": "1024"})");
        ReleaseArtifact::Fields plain;
        plain.buildNumber = 12;
        QCOMPARE(ReleaseArtifact::fromJson(release), ReleaseArtifact(plain));
    }

    // clang-format off
    void revisions_data()
    {
        QTest::addColumn<QString>("member");
        QTest::addColumn<bool>("listed");
        QTest::addColumn<QString>("recordFailure");
        const QString invalid = kInvalidRevisionMessage.toString();
        QTest::addRow("revision 1") << R"({"id": "a1", "revision": 1})" << true << "no failure";
        // 9223372036854775807 is 2^63 - 1, the largest signed 64-bit value. The row "revision
        // beyond 64 bits" adds one to it and must be refused instead of wrapping round to a
        // negative number.
        QTest::addRow("largest revision") << R"({"id": "a1", "revision": 9223372036854775807})" << true << "no failure";
        QTest::addRow("revision 0") << R"({"id": "a1", "revision": 0})" << false << invalid;
        QTest::addRow("revision -1") << R"({"id": "a1", "revision": -1})" << false << invalid;
        // 2.0 is a whole number in value, but JSON parsing yields a floating-point number for it,
        // and only integers count as revisions.
        QTest::addRow("revision 2.0") << R"({"id": "a1", "revision": 2.0})" << false << invalid;
        QTest::addRow("revision as text") << R"({"id": "a1", "revision": "3"})" << false << invalid;
        QTest::addRow("revision null") << R"({"id": "a1", "revision": null})" << false << invalid;
        QTest::addRow("no revision") << R"({"id": "a1"})" << false << invalid;
        QTest::addRow("revision beyond 64 bits") << R"({"id": "a1", "revision": 9223372036854775808})" << false << invalid;
        // The two readers part here: the record reader checks the revision but not the id, so it
        // returns, while the list reader still leaves the announcement out.
        QTest::addRow("empty id") << R"({"id": "", "revision": 1})" << false << "no failure";
        QTest::addRow("number id") << R"({"id": 7, "revision": 1})" << false << "no failure";
        QTest::addRow("no id") << R"({"revision": 1})" << false << "no failure";
    }
    // clang-format on

    // The list reader skips what the record reader would refuse, and more.
    void revisions()
    {
        QFETCH(QString, member);
        QFETCH(bool, listed);
        QFETCH(QString, recordFailure);
        const Json object = Json::parse(member.toStdString());
        // Json::array wraps the object explicitly, giving a list of one, so the size is 1 when the
        // announcement is accepted and 0 when it is skipped.
        QCOMPARE(OpsBootstrap::parseAnnouncements(Json::array({object})).size(), listed ? 1 : 0);
        // The record itself is discarded; what counts is whether reading it throws, and with which
        // message.
        QCOMPARE(failureOf([&] { AppAnnouncement::fromJson(object); }), recordFailure);
    }

    void announcementListOfOtherShapes()
    {
        // Anything but an array gives an empty list, even an object that holds an array under some
        // key.
        QVERIFY(OpsBootstrap::parseAnnouncements(Json()).isEmpty());
        QVERIFY(OpsBootstrap::parseAnnouncements(Json::parse(R"({"items": []})")).isEmpty());
        // null, 3 and [] are not objects and are skipped without disturbing their neighbours. The
        // rest arrives as b, a, b, so sorting by id or by revision would show up in the checks
        // below.
        const Json list
            = Json::parse(R"([null, 3, [], {"id": "b", "revision": 2}, {"id": "a", "revision": 1},)"
                          R"({"id": "b", "revision": 2}])");
        const QList<AppAnnouncement> read = OpsBootstrap::parseAnnouncements(list);
        QCOMPARE(read.size(), 3); // duplicates are the backend's business
        QCOMPARE(read.at(0).revisionKey(), "b:2");
        QCOMPARE(read.at(1).revisionKey(), "a:1");
    }

    void revisionKeys()
    {
        const auto keyOf
            = [](const char *json) { return AppAnnouncement::fromJson(Json::parse(json)).revisionKey(); };
        QCOMPARE(keyOf(R"({"id": "a1", "revision": 3})"), "a1:3");
        // The id is not escaped, so it may contain colons itself. The key stays unambiguous
        // because the revision is digits only: everything after the last colon is the revision.
        QCOMPARE(keyOf(R"({"id": "ops:notice", "revision": 12})"), "ops:notice:12");
        QCOMPARE(keyOf(R"({"id": "考试", "revision": 9223372036854775807})"), "考试:9223372036854775807");
        // A new revision is a new key, so read and dismissed marks do not carry over.
        QVERIFY(keyOf(R"({"id": "a1", "revision": 4})") != keyOf(R"({"id": "a1", "revision": 3})"));
    }

    // clang-format off
    void clampedIntegers_data()
    {
        // One JSON value is fed to two members with different limits: confirmDelaySeconds runs
        // from 0 to 2147483647 and defaults to 0, refreshCooldownSeconds runs from 0 to 86400 and
        // defaults to 300. An integer out of range is moved to the nearest limit; anything else
        // takes the default.
        QTest::addColumn<QString>("json");
        QTest::addColumn<int>("confirmDelaySeconds");
        QTest::addColumn<int>("refreshCooldownSeconds");
        QTest::addRow("plain") << "60" << 60 << 60;
        // The cooldown column separates clamping from defaulting: -5 is an integer and becomes 0,
        // while 2.5 further down is not one and becomes 300.
        QTest::addRow("negative") << "-5" << 0 << 0;
        QTest::addRow("minus one") << "-1" << 0 << 0;
        // The cooldown stops at 86400 seconds, which is one day; the delay still fits and is kept.
        QTest::addRow("100000") << "100000" << 100000 << 86400;
        QTest::addRow("beyond 32 bits") << "9999999999" << 2147483647 << 86400;
        // 18446744073709551615 is 2^64 - 1. Cast to a signed 64-bit integer it would turn into -1
        // and be clamped to 0; the row demands the upper limit, so large unsigned values need
        // their own handling.
        QTest::addRow("beyond 63 bits") << "18446744073709551615" << 2147483647 << 86400;
        QTest::addRow("fraction") << "2.5" << 0 << 300;
        QTest::addRow("fraction zero") << "60.0" << 0 << 300;
        QTest::addRow("text") << R"("60")" << 0 << 300;
        QTest::addRow("null") << "null" << 0 << 300;
    }
    // clang-format on

    void clampedIntegers()
    {
        QFETCH(QString, json);
        QFETCH(int, confirmDelaySeconds);
        QFETCH(int, refreshCooldownSeconds);
        const Json value = Json::parse(json.toStdString());
        // The id and revision are there so that the record can be read at all; without a valid
        // revision this call would throw.
        QCOMPARE(
            AppAnnouncement::fromJson(Json {{"id", "a1"}, {"revision", 1}, {"confirmDelaySeconds", value}})
                .confirmDelaySeconds(),
            confirmDelaySeconds);
        QCOMPARE(OpsConfig::fromJson(Json {{"refreshCooldownSeconds", value}}).refreshCooldownSeconds(),
            refreshCooldownSeconds);
    }

    // clang-format off
    void activeAt_data()
    {
        // Both bounds are JSON source, so a text carries its own quotes inside the raw string,
        // whereas null and numbers of seconds stand bare.
        QTest::addColumn<QString>("startsAt");
        QTest::addColumn<QString>("endsAt");
        QTest::addColumn<bool>("active");
        // now is 2025-06-20T04:00:00Z, that is 12:00 in Shanghai
        QTest::addRow("no bounds") << "null" << "null" << true;
        QTest::addRow("started, not ended") << R"("2025-06-16")" << R"("2025-06-30")" << true;
        // Without an offset, 12:00 is Shanghai time and equals 04:00Z, which is now. The start is
        // inclusive, so the announcement is already active.
        QTest::addRow("starts exactly now") << R"("2025-06-20T12:00:00")" << "null" << true;
        // One microsecond is enough to make it inactive, so bounds must not be rounded to seconds
        // or milliseconds.
        QTest::addRow("starts a microsecond later") << R"("2025-06-20T04:00:00.000001Z")" << "null" << false;
        // 1750392000 is 2025-06-20T04:00:00Z in seconds since 1970. The end is exclusive: at that
        // very instant the announcement is over, and one second more keeps it active.
        QTest::addRow("ends exactly now") << "null" << "1750392000" << false;
        QTest::addRow("ends a second later") << "null" << "1750392001" << true;
        QTest::addRow("ended") << R"("2025-06-01")" << R"("2025-06-19")" << false;
        // Read as seconds, -1 would be an end in 1969 and the announcement would be over. That it
        // is active shows that the value was dropped as a bound.
        QTest::addRow("unreadable bounds count as none") << R"("下周")" << "-1" << true;
    }
    // clang-format on

    void activeAt()
    {
        QFETCH(QString, startsAt);
        QFETCH(QString, endsAt);
        QFETCH(bool, active);
        const Json object {{"id", "a1"}, {"revision", 1}, {"startsAt", Json::parse(startsAt.toStdString())},
            {"endsAt", Json::parse(endsAt.toStdString())}};
        QCOMPARE(AppAnnouncement::fromJson(object).isActiveAt(at("2025-06-20T04:00:00Z")), active);
    }

    void maintenance_data()
    {
        // Blocking needs enabled to be true and bypassed not to be. A text in place of the boolean
        // leaves maintenance off, so a malformed answer does not lock users out.
        QTest::addColumn<QString>("json");
        QTest::addColumn<bool>("blocks");
        QTest::addRow("enabled") << R"({"enabled": true})" << true;
        QTest::addRow("enabled and bypassed") << R"({"enabled": true, "bypassed": true})" << false;
        QTest::addRow("enabled as text") << R"({"enabled": "true"})" << false;
        QTest::addRow("off") << R"({"enabled": false})" << false;
    }

    void maintenance()
    {
        QFETCH(QString, json);
        QFETCH(bool, blocks);
        QCOMPARE(MaintenanceState::fromJson(Json::parse(json.toStdString())).blocksApp(), blocks);
    }

    void maintenanceTexts()
    {
        const MaintenanceState state = MaintenanceState::fromJson(Json::parse(
            R"({"enabled": true,)"
            R"("allowNoticeCenter": false, "title": "系统维护中", "message": "教务系统升级，暂停服务。",)"
            R"("estimatedRecovery": "今晚 22:00 前"})"));
        QCOMPARE(state.allowNoticeCenter(), false);
        QCOMPARE(state.title(), "系统维护中");
        QCOMPARE(state.message(), "教务系统升级，暂停服务。");
        QCOMPARE(state.estimatedRecovery(), std::optional<QString>("今晚 22:00 前")); // never read as a date
    }

    // clang-format off
    void updateDecisions_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<QString>("read"); // policy/target build/latest build/checkedAt, or the failure
        // These are complete JSON objects, spliced into the rows below to form larger ones. Their
        // build numbers differ, 12 and 13, so swapping target and currentLatest would be noticed.
        const QString target = R"({"id": "r12", "platform": "ios", "channel": "stable", "version": "1.4.0", "buildNumber": 12})";
        const QString latest = R"({"id": "r13", "platform": "ios", "channel": "beta", "version": "1.5.0", "buildNumber": 13})";
        const QString missing = kMissingArtifactMessage.toString();
        const QString invalidPolicy = kInvalidPolicyMessage.toString();
        const QString invalidBuild = kInvalidRevisionMessage.toString();
        QTest::addRow("none") << R"({"policy": "none"})" << "none/-/-/absent";
        QTest::addRow("none with null members") << R"({"policy": "none", "target": null, "currentLatest": null})" << "none/-/-/absent";
        // A target is optional under this policy but is kept when sent. It still does not count as
        // an update, as updateDecisionBlocks checks with hasUpdate.
        QTest::addRow("none keeps a target it names") << R"({"policy": "none", "target": )" + target + "}" << "none/12/-/absent";
        // The seconds here and the local text in the next row name the same instant, 04:00Z or
        // 12:00 in Shanghai, so both forms of checkedAt must give one result.
        QTest::addRow("optional") << R"({"policy": "optional", "target": )" + target + R"(, "currentLatest": )" + latest + R"(, "checkedAt": 1750392000})" << "optional/12/13/2025-06-20T04:00:00.000Z";
        QTest::addRow("force") << R"({"policy": "force", "target": )" + target + R"(, "checkedAt": "2025-06-20T12:00:00"})" << "force/12/-/2025-06-20T04:00:00.000Z";
        QTest::addRow("optional, null target") << R"({"policy": "optional", "target": null})" << missing;
        // currentLatest does not stand in for the target: optional and force both need a target
        // that is an object.
        QTest::addRow("force, no target") << R"({"policy": "force", "currentLatest": )" + latest + "}" << missing;
        QTest::addRow("optional, target as text") << R"({"policy": "optional", "target": "r12"})" << missing;
        QTest::addRow("capital policy") << R"({"policy": "Optional", "target": )" + target + "}" << invalidPolicy;
        QTest::addRow("unknown policy") << R"({"policy": "recommended", "target": )" + target + "}" << invalidPolicy;
        QTest::addRow("policy number") << R"({"policy": 1})" << invalidPolicy;
        QTest::addRow("no policy") << R"({"target": )" + target + "}" << invalidPolicy;
        // Both members are bad, so the message reveals the order of reading: the policy is judged
        // before the target is looked at.
        QTest::addRow("policy is read first") << R"({"policy": "soon", "target": {"buildNumber": 0}})" << invalidPolicy;
        QTest::addRow("target build 0") << R"({"policy": "force", "target": {"id": "r0", "buildNumber": 0}})" << invalidBuild;
        QTest::addRow("target build as text") << R"({"policy": "optional", "target": {"buildNumber": "12"}})" << invalidBuild;
        QTest::addRow("target build 12.0") << R"({"policy": "optional", "target": {"buildNumber": 12.0}})" << invalidBuild;
        // The policy none excuses a missing release, not a malformed one; an artifact that is
        // present is read in full and its failure ends the whole decision.
        QTest::addRow("bad latest fails even for none") << R"({"policy": "none", "currentLatest": {"buildNumber": -3}})" << invalidBuild;
    }
    // clang-format on

    void updateDecisions()
    {
        QFETCH(QString, json);
        QFETCH(QString, read);
        const Json object = Json::parse(json.toStdString());
        QString shownRead;
        // shownRead is assigned only after fromJson has returned. If it throws, shownRead stays
        // empty and the message in failure is compared instead, so one column can hold either
        // outcome.
        const QString failure = failureOf([&] {
            const UpdateDecision decision = UpdateDecision::fromJson(object);
            const auto build = [](const std::optional<ReleaseArtifact> &release) {
                return release ? QString::number(release->buildNumber()) : QStringLiteral("-");
            };
            shownRead = nameOf(decision.policy()) + u'/' + build(decision.target()) + u'/'
                + build(decision.currentLatest()) + u'/' + shown(decision.checkedAt());
        });
        QCOMPARE(failure == QLatin1String("no failure") ? shownRead : failure, read);
    }

    void updateDecisionBlocks()
    {
        // The joined QByteArray temporaries passed to this lambda last until the end of the
        // calling expression, and parsing is finished by then, so the pointer stays valid
        // throughout.
        const auto decision = [](const char *json) { return UpdateDecision::fromJson(Json::parse(json)); };
        const char *release = R"({"buildNumber": 12})";
        const UpdateDecision force
            = decision(QByteArray(R"({"policy": "force", "target": )") + release + "}");
        const UpdateDecision optional
            = decision(QByteArray(R"({"policy": "optional", "target": )") + release + "}");
        const UpdateDecision none = decision(QByteArray(R"({"policy": "none", "target": )") + release + "}");
        QVERIFY(force.blocksApp() && force.hasUpdate());
        QVERIFY(!optional.blocksApp() && optional.hasUpdate());
        // The same target is present in all three decisions, so the policy alone decides: force
        // blocks and offers, optional only offers, none does neither.
        QVERIFY(!none.blocksApp() && !none.hasUpdate());
        QCOMPARE(decision(R"({"policy": "none"})"), UpdateDecision());
    }

    void releaseArtifact()
    {
        // forceUpdate, sourceCommit and publishedAt have no counterpart in the expected record and
        // must be passed over without failing. The empty guideUrl must read the same as one that
        // was never set.
        const Json json = Json::parse(
            R"({"id": "rel-2025-06-12", "platform": "ios", "channel": "stable",)"
            R"("version": "1.4.0", "title": "期末版", "changelog": "- 考试倒计时\n- 修复课表显示",)"
            R"("downloadUrl": "https://dl.example.org/qihe-1.4.0.ipa", "buildNumber": 42, "forceUpdate": true,)"
            R"("mirrorUrl": "https://mirror.example.org/qihe-1.4.0.ipa", "sha256": "9f86d081884c7d65",)"
            R"("guideUrl": "", "sourceCommit": "abc123", "fileSize": 73400320, "publishedAt": "2025-06-12"})");
        ReleaseArtifact::Fields expected;
        expected.id = "rel-2025-06-12";
        expected.platform = "ios";
        expected.channel = "stable";
        expected.version = "1.4.0";
        expected.title = "期末版";
        expected.changelog = "- 考试倒计时\n- 修复课表显示";
        expected.downloadUrl = "https://dl.example.org/qihe-1.4.0.ipa";
        expected.buildNumber = 42;
        expected.mirrorUrl = "https://mirror.example.org/qihe-1.4.0.ipa";
        expected.sha256 = "9f86d081884c7d65";
        expected.fileSize = 73400320;
        QCOMPARE(ReleaseArtifact::fromJson(json), ReleaseArtifact(expected));

        // The value goes in as JSON source and is parsed, so that 1024.0 arrives as a
        // floating-point number and null as a real null. The valid buildNumber keeps fromJson from
        // throwing.
        const auto fileSize = [](const char *value) {
            return ReleaseArtifact::fromJson(Json {{"buildNumber", 1}, {"fileSize", Json::parse(value)}})
                .fileSize();
        };
        // A size of 0 is a value of its own and must not be merged with a missing one.
        QCOMPARE(fileSize("0"), std::optional<qint64>(0));
        QCOMPARE(fileSize("-1"), std::optional<qint64>(-1)); // kept; screens show only sizes above 0
        // The fraction form makes an optional member absent, while the same form in buildNumber,
        // as in 12.0 above, refuses the whole release.
        QCOMPARE(fileSize("1024.0"), std::nullopt);
        QCOMPARE(fileSize("null"), std::nullopt);
    }

    // clang-format off
    void feedbackItems_data()
    {
        // Each row supplies only the members for the two times, which feedbackItems appends to a
        // fixed record. Both must be readable, and the same message is given whichever of them
        // fails.
        QTest::addColumn<QString>("times");
        QTest::addColumn<QString>("createdAt"); // or the failure
        const QString invalid = kInvalidFeedbackTimeMessage.toString();
        QTest::addRow("both as text") << R"("createdAt": "2025-06-18T21:05:00+08:00", "updatedAt": "2025-06-19T09:00:00+08:00")" << "2025-06-18T13:05:00.000Z";
        // 1750251900 seconds is 13:05Z on 18 June, the same instant as 21:05+08:00 in the row
        // above. updatedAt is a bare date here, which is accepted as local midnight.
        QTest::addRow("seconds and local text") << R"("createdAt": 1750251900, "updatedAt": "2025-06-19")" << "2025-06-18T13:05:00.000Z";
        QTest::addRow("no updatedAt") << R"("createdAt": "2025-06-18T21:05:00+08:00")" << invalid;
        QTest::addRow("null updatedAt") << R"("createdAt": 1750251900, "updatedAt": null)" << invalid;
        QTest::addRow("no createdAt") << R"("updatedAt": 1750251900)" << invalid;
        QTest::addRow("createdAt not a date") << R"("createdAt": "昨天", "updatedAt": 1750251900)" << invalid;
        // 253402300800 is 10000-01-01T00:00:00Z, the first second past year 9999, so this row
        // marks the upper limit for times given as seconds.
        QTest::addRow("createdAt past 9999") << R"("createdAt": 253402300800, "updatedAt": 1750251900)" << invalid;
        QTest::addRow("createdAt with fraction") << R"("createdAt": 1750251900.5, "updatedAt": 1750251900)" << invalid;
    }
    // clang-format on

    void feedbackItems()
    {
        QFETCH(QString, times);
        QFETCH(QString, createdAt);
        // The fixed part ends with a comma, so times must hold at least one member or the joined
        // text would not be valid JSON.
        const Json json = Json::parse(
            R"({"id": "fb-1", "receiptToken": "rt_1", "category": "schedule",)"
            R"("content": "课表周次显示错误", "status": "已回复", "adminReply": "已修复，请刷新。",)"
            R"("repliedAt": "2025-06-19T09:00:00+08:00", )"
            + times.toStdString() + "}");
        // Filled only when fromJson returns, so an empty item means a refusal and the message is
        // compared in place of the time.
        std::optional<FeedbackReceiptItem> item;
        const QString failure = failureOf([&] { item = FeedbackReceiptItem::fromJson(json); });
        QCOMPARE(item ? async::isoUtcText(item->createdAt()) : failure, createdAt);
        // Rows that expect a failure have no item to look into; the remaining members are checked
        // just for those that were read.
        if (item) {
            QCOMPARE(item->content(), "课表周次显示错误");
            QCOMPARE(item->status(), "已回复");
            QCOMPARE(item->adminReply(), std::optional<QString>("已修复，请刷新。"));
        }
    }
};

// The class with Q_OBJECT lives in this source file, not in a header, so its generated moc code
// has to be included here, after the class definition.
QIHE_TEST_GUILESS_MAIN(TestOpsModels)
#include "tst_ops_models.moc"
