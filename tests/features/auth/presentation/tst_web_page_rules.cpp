// The rules of pages in the app's web view: when a page may open an outside app, and the Referer
// the engine sends for an order's address.

#include "features/auth/presentation/web_page_rules.h"
#include "support/test_main.h"

#include <QtTest>

using namespace qihe::auth;
using namespace Qt::StringLiterals;

// Each _data slot fills the table for the test slot of the same name, which Qt Test then runs once
// per row. The slots share no members, so rows can be added or reordered freely.
class WebPageRulesTest : public QObject
{
    Q_OBJECT

private slots:
    // `events`: L a page load begins, T a tap in the page, m / f an outside app asked for by the
    // page itself / by a frame; `opened`: 1 or 0 for each m and f in turn.
    void outsideApps_data()
    {
        QTest::addColumn<QString>("events");
        QTest::addColumn<QString>("opened");
        QTest::addRow("a fresh page opens one by itself") << u"m"_s << u"1"_s;
        // Only the first of the twenty requests is granted; without a tap or another load the rest
        // get 0.
        QTest::addRow("twenty launches by script, no tap") << u"Lmmmmmmmmmmmmmmmmmmmm"_s << u"10000000000000000000"_s;
        // Traced: the load pays for the first m, each T for one more, so the answers are 1 0, 1 0,
        // 1.
        QTest::addRow("one per tap") << u"LmmTmmTm"_s << u"10101"_s;
        // Permission is a yes or no, not a counter: three taps still buy a single launch.
        QTest::addRow("taps do not add up") << u"LTTTmmm"_s << u"100"_s;
        QTest::addRow("a load and a tap before it opens once") << u"LTmm"_s << u"10"_s;
        QTest::addRow("each page load may open one") << u"LmmLmm"_s << u"1010"_s;
        // Both frame requests get 0, and the tap between them is still unspent when the page
        // itself asks, hence the final 1.
        QTest::addRow("frames never") << u"LfTfm"_s << u"001"_s;
        QTest::addRow("a frame spends nothing") << u"Lfm"_s << u"01"_s;
    }

    void outsideApps()
    {
        QFETCH(QString, events);
        QFETCH(QString, opened);
        // A new gate for each row, so the row without an L tests the state before any load.
        OutsideAppGate gate;
        QString answers;
        for (const QChar event : events) {
            // L and T add no digit, so `answers` holds one digit per request and lines up with
            // `opened`.
            if (event == u'L')
                gate.pageLoadStarted();
            else if (event == u'T')
                gate.tapped();
            else
                answers += gate.take(event == u'm') ? u'1' : u'0';
        }
        QCOMPARE(answers, opened);
    }

    void referer_data()
    {
        QTest::addColumn<QString>("referer");
        QTest::addColumn<QString>("destination");
        QTest::addColumn<QString>("sent"); // "-": none
        const QString order = u"https://card.example.edu/pay/order?orderNo=R1&amount=50.00"_s;
        QTest::addRow("same origin: the whole address") << order << u"https://card.example.edu/cashier/h5"_s << order;
        // 443 is the default port of https, so naming it does not make another origin.
        QTest::addRow("same origin, default port named")
            << order << u"https://card.example.edu:443/cashier"_s << order;
        QTest::addRow("another origin: its origin") << order << u"https://wx.tenpay.com/checkmweb?prepay_id=1"_s
                                                    << u"https://card.example.edu/"_s;
        QTest::addRow("another port") << order << u"https://card.example.edu:8443/x"_s << u"https://card.example.edu/"_s;
        // The scheme alone makes another origin, even on the way up from http to https.
        QTest::addRow("another scheme") << u"http://card.example.edu/pay?x=1"_s << u"https://card.example.edu/pay"_s
                                        << u"http://card.example.edu/"_s;
        // The order number sits in the fragment here and must not leave; the port 8443 is not the
        // default and stays in the origin.
        QTest::addRow("origin with a port") << u"https://localhost:8443/#/pages/recharge?orderNo=R1"_s
                                            << u"https://127.0.0.1:8443/cashier"_s << u"https://localhost:8443/"_s;
        QTest::addRow("the origin alone stays") << u"https://card.example.edu/"_s << u"https://wx.tenpay.com/x"_s
                                                << u"https://card.example.edu/"_s;
        QTest::addRow("host in capitals") << u"https://CARD.example.edu/pay?x=1"_s << u"https://wx.tenpay.com/"_s
                                          << u"https://card.example.edu/"_s;
        QTest::addRow("fragment and user information dropped")
            << u"https://student:pw@card.example.edu/pay?x=1#/pages/recharge"_s << u"https://card.example.edu/x"_s
            << u"https://card.example.edu/pay?x=1"_s;
        // The address has 31 + 4100 = 4131 characters, so it is cut to its origin although the
        // destination has the same origin.
        QTest::addRow("too long: its origin") << u"https://card.example.edu/pay?x="_s + QString(4100, u'a')
                                              << u"https://card.example.edu/x"_s << u"https://card.example.edu/"_s;
        // Going down to http sends nothing, not even the origin.
        QTest::addRow("from https to http: none") << order << u"http://card.example.edu/x"_s << u"-"_s;
        QTest::addRow("not a web address: none") << u"weixin://dl/scan"_s << u"https://card.example.edu/"_s << u"-"_s;
        QTest::addRow("no host: none") << u"https:///pay"_s << u"https://card.example.edu/"_s << u"-"_s;
        // The space in the host makes the address invalid.
        QTest::addRow("not an address: none") << u"https://card example.edu/"_s << u"https://card.example.edu/"_s
                                              << u"-"_s;
    }

    void referer()
    {
        QFETCH(QString, referer);
        QFETCH(QString, destination);
        QFETCH(QString, sent);
        // An absent Referer becomes "-", which keeps it distinct from an empty one.
        QCOMPARE(refererFor(referer, QUrl(destination)).value_or(u"-"_s), sent);
    }
};

QIHE_TEST_GUILESS_MAIN(WebPageRulesTest)

#include "tst_web_page_rules.moc"
