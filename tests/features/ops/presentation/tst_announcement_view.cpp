// What every announcement view shares: the look of each severity, whether an announcement offers
// an action, what running that action does (links only through the allow-listed opener, copies
// with their message, route words only to a route handler), and the map QML reads.

#include "features/ops/presentation/announcement_view.h"
#include "ops_fixture.h"
#include "shared/widgets/app_icons.h"
#include "support/test_main.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QTest>

using namespace qihe;
using namespace qihe::ops;
using namespace qihe::testing;

// Lets the enum be used as a column of test data. The macro specializes a Qt template, so it has
// to stand outside any other namespace, which is why the type is written with its full name.
Q_DECLARE_METATYPE(qihe::ops::AnnouncementActionType)

namespace {

using Kind = AnnouncementActionEffect::Kind;

// Label and value are optional so that the tests can tell a missing text from an empty one; both
// cases have rows of their own.
AppAnnouncement withAction(
    AnnouncementActionType type, std::optional<QString> label, std::optional<QString> value)
{
    AppAnnouncement::Fields fields = announcementFields(QStringLiteral("a1"), {QStringLiteral("center")});
    fields.actionType = type;
    fields.actionLabel = std::move(label);
    fields.actionValue = std::move(value);
    return AppAnnouncement(std::move(fields));
}

// Runs the action and records what reached the route handler and the message area.
struct ActionRun
{
    QStringList routes;
    QStringList messages;

    // Without a handler, an empty std::function is passed, so the code under test has to check it
    // before calling: calling an empty one throws std::bad_function_call.
    void run(const AppAnnouncement &announcement, bool withRouteHandler = true)
    {
        std::function<void(const QString &)> onRoute;
        if (withRouteHandler)
            onRoute = [this](const QString &route) { routes.append(route); };
        runAnnouncementAction(
            announcement, onRoute, [this](const QString &message) { messages.append(message); });
    }
};

} // namespace

// These tests call the shared functions directly, without a controller or repository. The
// data-driven ones keep the decision apart from its effect: actions() checks what an announcement
// would do, linkActions() what really reaches the platform.
class TestAnnouncementView : public QObject
{
    Q_OBJECT

private slots:
    // Two properties vary on their own: success and warning use the status roles while info and
    // danger do not, and info is the one severity whose banner is not fully opaque.
    void severityLooks_data()
    {
        QTest::addColumn<AnnouncementSeverity>("severity");
        QTest::addColumn<QString>("background");
        QTest::addColumn<QString>("foreground");
        QTest::addColumn<bool>("statusRoles");
        QTest::addColumn<QString>("icon");
        QTest::addColumn<QString>("pill");
        QTest::addColumn<double>("bannerOpacity");

        QTest::addRow("info") << AnnouncementSeverity::info << "primaryContainer"
                              << "onPrimaryContainer" << false << "megaphone"
                              << "通知" << 0.72;
        QTest::addRow("success") << AnnouncementSeverity::success << "successContainer"
                                 << "onSuccessContainer" << true << "checkCircle"
                                 << "恢复" << 1.0;
        QTest::addRow("warning") << AnnouncementSeverity::warning << "warningContainer"
                                 << "onWarningContainer" << true << "megaphoneFilled"
                                 << "维护" << 1.0;
        QTest::addRow("danger") << AnnouncementSeverity::danger << "errorContainer"
                                << "onErrorContainer" << false << "error"
                                << "紧急" << 1.0;
    }

    void severityLooks()
    {
        QFETCH(AnnouncementSeverity, severity);
        QFETCH(QString, background);
        QFETCH(QString, foreground);
        QFETCH(bool, statusRoles);
        QFETCH(QString, icon);
        QFETCH(QString, pill);
        QFETCH(double, bannerOpacity);

        const SeverityLook look = severityLook(severity);
        QCOMPARE(look.background, background);
        QCOMPARE(look.foreground, foreground);
        QCOMPARE(look.statusRoles, statusRoles);
        QCOMPARE(look.icon, icon);
        // The name alone could match the table and still have no icon behind it, so the icon set
        // is asked as well.
        QVERIFY(widgets::AppIcons::has(icon));
        QCOMPARE(look.pill, pill);
        QCOMPARE(look.bannerOpacity, bannerOpacity);

        // QML gets the look as a map, so a string, a bool and a double are read back through it to
        // catch a wrong key or a lost type.
        const QVariantMap map = look.toMap();
        QCOMPARE(map.value("background").toString(), background);
        QCOMPARE(map.value("statusRoles").toBool(), statusRoles);
        QCOMPARE(map.value("bannerOpacity").toDouble(), bannerOpacity);
    }

    // Which announcements offer an action, and what the action does: the offer does not trim,
    // the action does.
    void actions_data()
    {
        // The columns actionable and kind are independent: an announcement can be offered and do
        // nothing, or not be offered and still have an effect.
        QTest::addColumn<AnnouncementActionType>("type");
        QTest::addColumn<std::optional<QString>>("label");
        QTest::addColumn<std::optional<QString>>("value");
        QTest::addColumn<bool>("actionable");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("effectValue");

        const std::optional<QString> none;
        const auto text = [](const char *value) { return std::optional<QString>(QString::fromUtf8(value)); };

        QTest::addRow("link") << AnnouncementActionType::url << text("打开") << text("https://a.example/x")
                              << true << int(Kind::openLink) << "https://a.example/x";
        // The value ends in U+3000, the full-width space common in Chinese text. It has to be
        // trimmed like the ordinary blanks in front.
        QTest::addRow("link with blanks around it")
            << AnnouncementActionType::url << text("打开") << text("  https://a.example/x\u3000") << true
            << int(Kind::openLink) << "https://a.example/x";
        QTest::addRow("copy") << AnnouncementActionType::copy << text("复制") << text("QH-2025") << true
                              << int(Kind::copy) << "QH-2025";
        QTest::addRow("route") << AnnouncementActionType::route << text("去更新") << text("updates") << true
                               << int(Kind::route) << "updates";
        // Three blanks are not an empty text, so the button is offered; trimming then leaves
        // nothing, and the effect is nothing with an empty value.
        QTest::addRow("blank value is offered, does nothing")
            << AnnouncementActionType::copy << text("复制") << text("   ") << true << int(Kind::nothing)
            << "";
        QTest::addRow("type none, whatever it carries")
            << AnnouncementActionType::none << text("打开") << text("https://a.example") << false
            << int(Kind::nothing) << "";
        // The label decides whether a button is offered, not what the action does. The effect is
        // still openLink here, so a caller that must respect the offer has to ask isActionable()
        // itself.
        QTest::addRow("no label") << AnnouncementActionType::url << none << text("https://a.example") << false
                                  << int(Kind::openLink) << "https://a.example";
        QTest::addRow("empty label") << AnnouncementActionType::url << text("") << text("https://a.example")
                                     << false << int(Kind::openLink) << "https://a.example";
        // A missing value takes away both the offer and the effect, unlike the blank one above,
        // which keeps its offer.
        QTest::addRow("no value") << AnnouncementActionType::route << text("去更新") << none << false
                                  << int(Kind::nothing) << "";
        QTest::addRow("empty value") << AnnouncementActionType::route << text("去更新") << text("") << false
                                     << int(Kind::nothing) << "";
    }

    void actions()
    {
        QFETCH(AnnouncementActionType, type);
        QFETCH(std::optional<QString>, label);
        QFETCH(std::optional<QString>, value);
        QFETCH(bool, actionable);
        QFETCH(int, kind);
        QFETCH(QString, effectValue);

        const AppAnnouncement announcement = withAction(type, label, value);
        QCOMPARE(isActionable(announcement), actionable);
        const AnnouncementActionEffect effect = announcementActionEffect(announcement);
        QCOMPARE(int(effect.kind), kind);
        QCOMPARE(effect.value, effectValue);
        // The map must give the same answer as isActionable(), or QML would show a button that the
        // C++ side does not count as offered, or hide one that it does.
        QCOMPARE(announcementMap(announcement, QTimeZone::utc()).value("actionable").toBool(), actionable);
    }

    // Links go through the allow-list: only http and https reach the platform, trimmed; a
    // refused or failed link shows nothing and changes nothing.
    void linkActions_data()
    {
        // An empty "opened" means that the platform must not be asked at all. That differs from a
        // refusal, where the request is made and answered with false.
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("openerAnswers");
        QTest::addColumn<QString>("opened");

        QTest::addRow("https") << "https://a.example/notice?id=1" << true << "https://a.example/notice?id=1";
        QTest::addRow("http, trimmed") << " http://a.example/x " << true << "http://a.example/x";
        // QUrl turns the scheme into lower case, so capitals pass the allow-list and the recorded
        // link starts with "https".
        QTest::addRow("scheme in capitals") << "HTTPS://a.example/" << true << "https://a.example/";
        QTest::addRow("the platform refuses") << "https://a.example/" << false << "https://a.example/";
        QTest::addRow("mail") << "mailto:office@example.edu" << true << "";
        QTest::addRow("telephone") << "tel:10086" << true << "";
        QTest::addRow("local file") << "file:///etc/passwd" << true << "";
        QTest::addRow("script") << "javascript:alert(1)" << true << "";
        QTest::addRow("not a link") << "请访问官网" << true << "";
        // An allowed scheme is not enough: a link without a host is stopped before it reaches the
        // platform.
        QTest::addRow("no host") << "https:///path" << true << "";
    }

    void linkActions()
    {
        QFETCH(QString, value);
        QFETCH(bool, openerAnswers);
        QFETCH(QString, opened);

        // The opener is not passed to the action anywhere, so it has to exist before the action
        // runs and stay alive until the checks are done.
        RecordingLinkOpener links;
        links.answer = openerAnswers;
        // A known text on the clipboard shows whether a refused link falls back to being copied:
        // it must still be there at the end.
        QGuiApplication::clipboard()->setText(QStringLiteral("before"));
        ActionRun run;
        run.run(withAction(AnnouncementActionType::url, QStringLiteral("打开"), value));

        QCOMPARE(links.opened.size(), opened.isEmpty() ? 0 : 1);
        if (!opened.isEmpty())
            QCOMPARE(links.opened.first(), QUrl(opened));
        QVERIFY(run.messages.isEmpty());
        QVERIFY(run.routes.isEmpty());
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("before"));
    }

    // The opener records the request and then throws. The exception must not leave
    // runAnnouncementAction(), which would fail this test, and it must not turn into a message
    // either.
    void linkThatThrowsDoesNothingMore()
    {
        RecordingLinkOpener links;
        links.throws = true;
        ActionRun run;
        run.run(withAction(
            AnnouncementActionType::url, QStringLiteral("打开"), QStringLiteral("https://a.example")));
        QCOMPARE(links.opened.size(), 1);
        QVERIFY(run.messages.isEmpty());
    }

    // The value loses its blanks and its trailing newline before it reaches the clipboard, so that
    // pasting gives the bare code. The message is reported exactly once.
    void copyPutsTrimmedValueOnClipboardAndSaysSo()
    {
        RecordingLinkOpener links;
        ActionRun run;
        run.run(
            withAction(AnnouncementActionType::copy, QStringLiteral("复制"), QStringLiteral(" QH-2025 \n")));
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("QH-2025"));
        QCOMPARE(run.messages, QStringList {QStringLiteral("已复制到剪贴板")});
        QVERIFY(links.opened.isEmpty());
    }

    // The same announcement runs twice. With a handler the trimmed word arrives there; without one
    // nothing happens, and the word is neither treated as a link nor reported as a message.
    void routeGoesOnlyToRouteHandler()
    {
        RecordingLinkOpener links;
        const AppAnnouncement announcement = withAction(
            AnnouncementActionType::route, QStringLiteral("去课表"), QStringLiteral(" schedule "));

        ActionRun handled;
        handled.run(announcement);
        QCOMPARE(handled.routes, QStringList {QStringLiteral("schedule")});

        ActionRun unhandled;
        unhandled.run(announcement, false);
        QVERIFY(unhandled.routes.isEmpty());
        QVERIFY(unhandled.messages.isEmpty());
        QVERIFY(links.opened.isEmpty());
    }

    // Builds two maps from one set of fields, first without a summary and with a time, then the
    // other way round, so both fallbacks are seen next to their normal case.
    void mapForQml()
    {
        AppAnnouncement::Fields fields = announcementFields(QStringLiteral("a1"), {QStringLiteral("home")});
        fields.revision = 3;
        fields.title = QStringLiteral("停电通知");
        fields.body = QStringLiteral("正文");
        fields.severity = AnnouncementSeverity::warning;
        fields.publishedAt = kNow;
        const QVariantMap noSummary = announcementMap(AppAnnouncement(fields), QTimeZone(8 * 3600));
        QCOMPARE(noSummary.value("revisionKey").toString(), QStringLiteral("a1:3"));
        QCOMPARE(noSummary.value("hasSummary").toBool(), false);
        // With no summary, the preview falls back to the body; once a summary is set below, it
        // takes precedence although the body is still there.
        QCOMPARE(noSummary.value("preview").toString(), QStringLiteral("正文"));
        QCOMPARE(noSummary.value("pill").toString(), QStringLiteral("维护"));
        QCOMPARE(noSummary.value("severity").toString(), QStringLiteral("warning"));
        QCOMPARE(noSummary.value("look").toMap().value("icon").toString(), QStringLiteral("megaphoneFilled"));
        QCOMPARE(noSummary.value("hasTime").toBool(), true);
        // The zone passed in decides the text: kNow is 02:00 UTC and reads 10:00 at an offset of
        // eight hours.
        QCOMPARE(noSummary.value("time").toString(), QStringLiteral("2025-03-23 10:00"));
        QCOMPARE(noSummary.value("accessibleName").toString(), QStringLiteral("公告：停电通知"));

        fields.summary = QStringLiteral("摘要");
        // Without a publishing time the map still has to give usable values: hasTime is false and
        // the time is an empty string, not a formatted invalid date.
        fields.publishedAt.reset();
        const QVariantMap withSummary = announcementMap(AppAnnouncement(fields), QTimeZone::utc());
        QCOMPARE(withSummary.value("preview").toString(), QStringLiteral("摘要"));
        QCOMPARE(withSummary.value("hasTime").toBool(), false);
        QCOMPARE(withSummary.value("time").toString(), QString());
    }
};

QIHE_TEST_MAIN(TestAnnouncementView)
#include "tst_announcement_view.moc"
