// Links the app opens outside itself: only http and https, plus the schemes a page names for
// itself; whatever the opener does, the answer is a flag and never an exception.

#include "core/platform/link_opener.h"
#include "support/recording_link_opener.h"

#include <QTest>

using namespace qihe::platform;
using namespace qihe::testing;

class TestLinkOpener : public QObject
{
    Q_OBJECT

private slots:
    void onlyAllowedAddressesReachTheOpener_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QStringList>("extraSchemes");
        QTest::addColumn<bool>("opened");

        const QStringList none;
        const QStringList weixin {QStringLiteral("weixin")};
        QTest::addRow("https") << "https://card.example.edu/pay?id=1" << none << true;
        QTest::addRow("http") << "http://portal.example.edu/" << none << true;
        QTest::addRow("scheme in upper case") << "HTTPS://PORTAL.EXAMPLE.EDU/Activate" << none << true;
        QTest::addRow("weixin, not named") << "weixin://dl/business/?t=abc" << none << false;
        QTest::addRow("weixin, named") << "weixin://dl/business/?t=abc" << weixin << true;
        QTest::addRow("weixin, named in upper case")
            << "weixin://dl/business/?t=abc" << QStringList {QStringLiteral("WEIXIN")} << true;
        QTest::addRow("naming weixin allows nothing else")
            << "alipays://platformapi/startapp" << weixin << false;
        QTest::addRow("mailto, not named") << "mailto:help@example.edu" << none << false;
        QTest::addRow("mailto, named")
            << "mailto:help@example.edu" << QStringList {QStringLiteral("mailto")} << true;
        QTest::addRow("file") << "file:///etc/passwd" << none << false;
        QTest::addRow("file, even when named")
            << "file:///etc/passwd" << QStringList {QStringLiteral("file")} << false;
        QTest::addRow("javascript") << "javascript:alert(1)" << none << false;
        QTest::addRow("javascript, even when named")
            << "javascript:alert(1)" << QStringList {QStringLiteral("JavaScript")} << false;
        QTest::addRow("data, even when named")
            << "data:text/plain,hello" << QStringList {QStringLiteral("data")} << false;
        QTest::addRow("https without a host") << "https:/accounts/activate" << none << false;
        QTest::addRow("a scheme alone") << "https:" << none << false;
        QTest::addRow("relative path") << "/accounts/activate" << none << false;
        QTest::addRow("scheme-relative") << "//portal.example.edu/" << none << false;
        QTest::addRow("empty") << "" << none << false;
        QTest::addRow("space inside") << "https://portal.example.edu/a b" << none << false;
        QTest::addRow("space before") << " https://portal.example.edu/" << none << false;
        QTest::addRow("line feed after") << "https://portal.example.edu/\n" << none << false;
        QTest::addRow("broken escape") << "https://portal.example.edu/%zz" << none << false;
    }

    void onlyAllowedAddressesReachTheOpener()
    {
        QFETCH(QString, address);
        QFETCH(QStringList, extraSchemes);
        QFETCH(bool, opened);
        RecordingLinkOpener opener;
        QCOMPARE(launchExternalUrl(address, extraSchemes), opened);
        QCOMPARE(opener.opened.size(), opened ? 1 : 0);
        if (opened)
            QCOMPARE(opener.opened.first(), QUrl(address));
    }

    // The screens' opener trims and reads leniently, but still lets only web addresses out.
    void webLinks_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected"); // empty: nothing opened
        QTest::addRow("blanks around") << u"\u3000 https://portal.example.edu/notice \n"_qs
                                       << "https://portal.example.edu/notice";
        QTest::addRow("space inside") << "https://portal.example.edu/a b" << "https://portal.example.edu/a%20b";
        QTest::addRow("http") << "http://portal.example.edu/" << "http://portal.example.edu/";
        QTest::addRow("mail") << "mailto:help@example.edu" << "";
        QTest::addRow("telephone") << "tel:10086" << "";
        QTest::addRow("file") << "file:///etc/passwd" << "";
        QTest::addRow("not an address") << "请访问官网" << "";
        QTest::addRow("blank") << "  " << "";
    }

    void webLinks()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        RecordingLinkOpener opener;
        QCOMPARE(openWebLink(text), !expected.isEmpty());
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
        QCOMPARE(launchExternalUrl(wechat, {QStringLiteral("weixin")}), result);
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
            QCOMPARE(&currentLinkOpener(), &outer);
        }
        QVERIFY(dynamic_cast<DesktopLinkOpener *>(&currentLinkOpener()));
    }

    void withoutAGuiApplicationTheDesktopOpenerDeclines()
    {
        // This binary runs on a QCoreApplication: the platform is never asked.
        QVERIFY(!launchExternalUrl(QUrl(QStringLiteral("https://portal.example.edu/"))));
    }
};

QTEST_GUILESS_MAIN(TestLinkOpener)
#include "tst_link_opener.moc"
