// Links the app opens outside itself: only http and https, plus the schemes a page names for
// itself; whatever the opener does, the answer is a flag and never an exception.

#include "core/platform/link_opener.h"
#include "support/recording_link_opener.h"
#include "support/test_main.h"

#include <QTest>

using namespace qihe::platform;
using namespace qihe::testing;

// Runs openLink over tables of addresses and link rules while a RecordingLinkOpener stands in as
// the current opener, then checks both the returned flag and what reached the opener. A recorder
// takes over when constructed and gives way when destroyed, so each test holds it as a local and
// nothing carries over to the next. The last two tests use no recorder at their end and so
// exercise the DesktopLinkOpener that is current by default.
class TestLinkOpener : public QObject
{
    Q_OBJECT

private slots:
    // A link is trimmed and read leniently, and reaches the opener only when the page's rule lets
    // it through.
    void onlyAllowedAddressesReachTheOpener_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QStringList>("extraSchemes");
        QTest::addColumn<QString>("expected"); // what the opener is given; empty: nothing

        const QStringList none;
        const QStringList weixin {QStringLiteral("weixin")};
        // The name goes through "%s" because addRow takes a printf-style format, where a percent
        // sign in a name would be read as a directive.
        const auto row = [](const char *name, const QString &address, const QStringList &schemes,
                             const char *expected) {
            QTest::addRow("%s", name) << address << schemes << QString::fromUtf8(expected);
        };
        row("https", "https://card.example.edu/pay?id=1", none, "https://card.example.edu/pay?id=1");
        row("http", "http://portal.example.edu/", none, "http://portal.example.edu/");
        // Parsing lower-cases the scheme and the host but leaves the path alone, so "/Activate"
        // keeps its capital.
        row("scheme in upper case", "HTTPS://PORTAL.EXAMPLE.EDU/Activate", none,
            "https://portal.example.edu/Activate");
        row("weixin, not named", "weixin://dl/business/?t=abc", none, "");
        row("weixin, named", "weixin://dl/business/?t=abc", weixin, "weixin://dl/business/?t=abc");
        // The rule's "WEIXIN" has to match the parsed scheme "weixin", so the comparison ignores
        // case.
        row("weixin, named in upper case", "weixin://dl/business/?t=abc", {QStringLiteral("WEIXIN")},
            "weixin://dl/business/?t=abc");
        row("naming weixin allows nothing else", "alipays://platformapi/startapp", weixin, "");
        row("mailto, not named", "mailto:help@example.edu", none, "");
        row("mailto, named", "mailto:help@example.edu", {QStringLiteral("mailto")}, "mailto:help@example.edu");
        row("telephone", "tel:10086", none, "");
        row("file", "file:///etc/passwd", none, "");
        // Naming a scheme is not enough for file, javascript and data: these stay refused whatever
        // the page's rule says.
        row("file, even when named", "file:///etc/passwd", {QStringLiteral("file")}, "");
        row("javascript", "javascript:alert(1)", none, "");
        row("javascript, even when named", "javascript:alert(1)", {QStringLiteral("JavaScript")}, "");
        row("data, even when named", "data:text/plain,hello", {QStringLiteral("data")}, "");
        row("user and password", "https://user:pw@portal.example.edu/", none, "");
        // The host here is evil.example; the familiar name before the @ is only user info, which
        // is refused even without a password.
        row("user alone", "https://card.example.edu@evil.example/", none, "");
        row("user info, scheme named", "weixin://user@dl/scan", weixin, "");
        // With one slash the rest parses as a path, leaving the host empty.
        row("https without a host", "https:/accounts/activate", none, "");
        row("a scheme alone", "https:", none, "");
        row("relative path", "/accounts/activate", none, "");
        row("scheme-relative", "//portal.example.edu/", none, "");
        row("not an address", u"请访问官网"_qs, none, "");
        row("empty", "", none, "");
        row("blank", "  ", none, "");
        // U+3000, the ideographic space, has to be trimmed along with the ASCII blank and the
        // newline.
        row("blanks around", u"\u3000 https://portal.example.edu/notice \n"_qs, none,
            "https://portal.example.edu/notice");
        row("space inside", "https://portal.example.edu/a b", none, "https://portal.example.edu/a%20b");
        // A stray percent sign is refused, unlike the space in the row above, which is repaired to
        // %20.
        row("broken escape", "https://portal.example.edu/%zz", none, "");
    }

    void onlyAllowedAddressesReachTheOpener()
    {
        QFETCH(QString, address);
        QFETCH(QStringList, extraSchemes);
        QFETCH(QString, expected);
        RecordingLinkOpener opener;
        QCOMPARE(openLink(address, LinkRule {extraSchemes}), !expected.isEmpty());
        // Checked apart from the flag, so that an address handed over while false is returned
        // still fails the row.
        QCOMPARE(opener.opened.size(), expected.isEmpty() ? 0 : 1);
        if (!expected.isEmpty())
            QCOMPARE(opener.opened.first().toString(QUrl::FullyEncoded), expected);
    }

    void theAnswerIsTheOpenersAndNeverAnException_data()
    {
        QTest::addColumn<bool>("answer");
        QTest::addColumn<bool>("throws");
        QTest::addColumn<bool>("result");
        QTest::addRow("an application took it") << true << false << true;
        QTest::addRow("no application took it") << false << false << false;
        // The answer is set to true here so that the expected false can only come from the
        // exception.
        QTest::addRow("the platform failed") << true << true << false;
    }

    void theAnswerIsTheOpenersAndNeverAnException()
    {
        QFETCH(bool, answer);
        QFETCH(bool, throws);
        QFETCH(bool, result);
        RecordingLinkOpener opener;
        opener.answer = answer;
        opener.throws = throws;
        const QUrl wechat(QStringLiteral("weixin://dl/business/?t=abc"));
        QCOMPARE(openLink(wechat, LinkRule {{QStringLiteral("weixin")}}), result);
        // The link reaches the opener in all three rows, which shows that a false result comes
        // from the opener and not from the rule.
        QCOMPARE(opener.opened, QList<QUrl> {wechat});
    }

    void aRecordingOpenerPutsBackTheOneBeforeIt()
    {
        {
            RecordingLinkOpener outer;
            {
                RecordingLinkOpener inner;
                QCOMPARE(&currentLinkOpener(), &inner);
            }
            // Leaving the inner scope must bring back the outer recorder, not the desktop opener,
            // so recorders have to be destroyed in reverse order of creation.
            QCOMPARE(&currentLinkOpener(), &outer);
        }
        QVERIFY(dynamic_cast<DesktopLinkOpener *>(&currentLinkOpener()));
    }

    // An https address passes the default rule, so the false result comes from the desktop opener
    // itself.
    void withoutAGuiApplicationTheDesktopOpenerDeclines()
    {
        // This binary runs on a QCoreApplication: the platform is never asked.
        QVERIFY(!openLink(QUrl(QStringLiteral("https://portal.example.edu/"))));
    }
};

QIHE_TEST_GUILESS_MAIN(TestLinkOpener)
#include "tst_link_opener.moc"
