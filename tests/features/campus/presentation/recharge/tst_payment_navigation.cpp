// The cashier page's navigation rules as plain functions: which addresses leave the app for a
// payment app, which are refused, which close the page, which carry the order's Referer; and the
// page that posts a cashier form, with its escaping.

#include "features/campus/presentation/recharge/payment_navigation.h"
#include "support/test_main.h"

#include <QtTest>

using namespace qihe::campus;
using namespace Qt::StringLiterals;

using Action = PaymentNavigationAction;

namespace {

// The first host is the card system's own, where the success address counts; the second is the
// payment provider, whose pages may need the Referer.
const PaymentHosts kHosts {u"card.example.edu"_s, u"wx.tenpay.com"_s};
const QString kProviderPage = u"https://wx.tenpay.com/cgi-bin/mmpayweb-bin/checkmweb?prepay_id=wx1"_s;

} // namespace

class PaymentNavigationTest : public QObject
{
    Q_OBJECT

private slots:
    // Rows give the address, then whether it loads in the main frame, whether a Referer is known,
    // whether the address was visited and whether a launch is running. The external address is
    // filled only for OpenOutside.
    void decision_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("mainFrame");
        QTest::addColumn<bool>("referer");
        QTest::addColumn<bool>("visited");
        QTest::addColumn<bool>("launching");
        QTest::addColumn<Action>("action");
        QTest::addColumn<QString>("external");

        const QString none;
        QTest::addRow("alipays, page") << u"alipays://platformapi/startapp?appId=20000067"_s << true << false << false
                                       << false << Action::OpenOutside
                                       << u"alipays://platformapi/startapp?appId=20000067"_s;
        // Leaving the app takes a main-frame navigation; the same scheme in a frame is refused.
        QTest::addRow("alipays, frame") << u"alipays://platformapi/startapp"_s << false << false << false << false
                                        << Action::Refuse << none;
        // While one launch is running a second is refused, so repeated redirects cannot open the
        // payment app twice.
        QTest::addRow("alipays while a launch runs") << u"alipays://platformapi/startapp"_s << true << false << false
                                                     << true << Action::Refuse << none;
        QTest::addRow("weixin") << u"weixin://wap/pay?prepayid=wx1"_s << true << false << false << false
                                << Action::OpenOutside << u"weixin://wap/pay?prepayid=wx1"_s;
        // Schemes compare without regard to case, and QUrl writes them in lower case, hence the
        // expected address.
        QTest::addRow("alipayqr in capitals") << u"ALIPAYQR://platformapi/startapp"_s << true << false << false
                                              << false << Action::OpenOutside
                                              << u"alipayqr://platformapi/startapp"_s;
        // An intent address names its real scheme in the fragment. The external address takes that
        // scheme, keeps host and query and drops the fragment.
        QTest::addRow("intent for alipays") << u"intent://pay?x=1#Intent;scheme=alipays;end"_s << true << false
                                            << false << false << Action::OpenOutside << u"alipays://pay?x=1"_s;
        // When the scheme is given twice the last one decides, so reading must not stop at the
        // first, which would refuse this address.
        QTest::addRow("intent, the later scheme wins")
            << u"intent://pay#Intent;scheme=market;package=x;scheme=weixin;end"_s << true << false << false << false
            << Action::OpenOutside << u"weixin://pay"_s;
        // Naming a scheme is not enough; it must be one of the payment apps', and the market is
        // not.
        QTest::addRow("intent for the market") << u"intent://details?id=x#Intent;scheme=market;end"_s << true << false
                                               << false << false << Action::Refuse << none;
        // Neither entry counts as a scheme: one has no key before its equals sign, the other has
        // no value.
        QTest::addRow("intent without a scheme") << u"intent://pay#Intent;=alipays;scheme;end"_s << true << false
                                                 << false << false << Action::Refuse << none;
        // Even the card host is refused without https.
        QTest::addRow("plain http") << u"http://card.example.edu/cashier"_s << true << false << false << false
                                    << Action::Refuse << none;
        // Everything before the @ is user information, so the host really addressed is the one
        // after it, although the text begins like the card host.
        QTest::addRow("https with user information") << u"https://card.example.edu@evil.example/"_s << true << false
                                                      << false << false << Action::Refuse << none;
        QTest::addRow("file") << u"file:///etc/passwd"_s << true << false << false << false << Action::Refuse << none;
        QTest::addRow("javascript") << u"javascript:alert(1)"_s << true << false << false << false << Action::Refuse
                                    << none;
        QTest::addRow("about:blank, page") << u"about:blank"_s << true << false << false << false << Action::Allow << none;
        // The running launch makes no difference here, as a blank page opens nothing outside.
        QTest::addRow("about:blank, frame") << u"about:blank"_s << false << false << false << true << Action::Allow
                                            << none;
        QTest::addRow("not an address") << u"https://exa mple.edu/"_s << true << false << false << false
                                        << Action::Refuse << none;
        // The path sits behind the #, so it belongs to the fragment and not to the URL's path.
        // Closing needs the card host, this route and the main frame together, as the rows below
        // show one by one.
        QTest::addRow("success address") << u"https://card.example.edu/#/pages_plugins/recharge/webSuccess"_s << true
                                         << false << false << false << Action::CloseAfterFrame << none;
        QTest::addRow("success address with a query")
            << u"https://card.example.edu/#/pages_plugins/recharge/webSuccess?orderNo=R1&status=ok"_s << true << false
            << false << false << Action::CloseAfterFrame << none;
        QTest::addRow("success address in a frame")
            << u"https://card.example.edu/#/pages_plugins/recharge/webSuccess"_s << false << false << false << false
            << Action::Allow << none;
        // Hosts are compared whole: one extra letter makes it an ordinary https page, which is
        // allowed but closes nothing.
        QTest::addRow("success path on another host")
            << u"https://cards.example.edu/#/pages_plugins/recharge/webSuccess"_s << true << false << false << false
            << Action::Allow << none;
        QTest::addRow("another page of the card host") << u"https://card.example.edu/#/pages_plugins/recharge/index"_s
                                                       << true << false << false << false << Action::Allow << none;
        // The headers need three things at once: the main frame, a known Referer and a first
        // visit. Each of the next three rows takes one away and falls back to Allow.
        QTest::addRow("provider, first visit") << kProviderPage << true << true << false << false
                                               << Action::AllowWithHeaders << none;
        QTest::addRow("provider, visited") << kProviderPage << true << true << true << false << Action::Allow << none;
        QTest::addRow("provider in a frame") << kProviderPage << false << true << false << false << Action::Allow
                                             << none;
        QTest::addRow("provider without a referer") << kProviderPage << true << false << false << false
                                                    << Action::Allow << none;
        // A subdomain counts as the provider because a dot stands before the provider's host.
        QTest::addRow("provider's subdomain") << u"https://pay.wx.tenpay.com/x"_s << true << true << false << false
                                              << Action::AllowWithHeaders << none;
        // Without that dot the ending proves nothing, so a plain suffix comparison would wrongly
        // send the Referer here.
        QTest::addRow("a host that only ends like the provider") << u"https://evilwx.tenpay.com/x"_s << true << true
                                                                 << false << false << Action::Allow << none;
        QTest::addRow("any other https page") << u"https://pay.example.com/x"_s << false << true << false << false
                                              << Action::Allow << none;
    }

    void decision()
    {
        QFETCH(QString, url);
        QFETCH(bool, mainFrame);
        QFETCH(bool, referer);
        QFETCH(bool, visited);
        QFETCH(bool, launching);
        QFETCH(Action, action);
        QFETCH(QString, external);

        // The third member, the set of visited addresses, starts empty; only rows marked visited
        // put their own address into it.
        PaymentNavigationContext context {kHosts, referer, {}, launching};
        if (visited)
            context.visited.insert(url);
        const PaymentNavigationDecision decision = decidePaymentNavigation(url, mainFrame, context);
        QCOMPARE(decision.action, action);
        // A decision without an external address holds an empty QUrl, whose text is empty and so
        // equals none.
        QCOMPARE(decision.external.toString(QUrl::FullyEncoded), external);
    }

    void formDocument_data()
    {
        QTest::addColumn<QString>("form");
        // True when the document must add its own submitting script, which is when the form does
        // not submit itself. With both, the order would be posted twice; with neither, the page
        // would just stand there.
        QTest::addColumn<bool>("script");
        QTest::addRow("a plain form") << u"<form method=\"post\"></form>"_s << true;
        QTest::addRow("a form that submits itself") << u"<form id=\"f\"></form><script>f.submit()</script>"_s << false;
        // JavaScript allows white space between a function's name and its parenthesis, U+3000 and
        // line breaks included, so this is still a call.
        QTest::addRow("white space before the parenthesis")
            << u"<form></form><script>document.forms[0].submit \u3000\n(); </script>"_s << false;
        QTest::addRow("submit without a call") << u"<form><input type=\"submit\"></form><script>x.submit;</script>"_s
                                               << true;
        // The name must match as a whole word; resubmit is another function and leaves the form
        // unsent.
        QTest::addRow("a word that merely ends in submit") << u"<form></form><script>x.resubmit()</script>"_s << true;
        // HTML tag names ignore case, so the search for scripts has to as well.
        QTest::addRow("a script in capitals") << u"<form></form><SCRIPT type=\"text/javascript\">f.submit()</SCRIPT>"_s
                                              << false;
        // An event attribute holds code just as a script element does, so a call in it counts.
        QTest::addRow("an event handler") << u"<form></form><img src=\"x\" onerror=\"document.forms[0].submit()\">"_s
                                          << false;
        QTest::addRow("an unquoted event handler") << u"<form></form><body onload=f.submit()>"_s << false;
        // Data is no code: the call in a field's value, in text or in a comment submits nothing.
        QTest::addRow("a field's value") << u"<form><input type=\"hidden\" name=\"note\" value=\"a.submit()\"></form>"_s
                                         << true;
        // Inside the single quotes the double quote, the bracket and the script tag are all part
        // of the value. Telling this needs quotes followed across the tag, not a search for the
        // next bracket.
        QTest::addRow("a value in single quotes") << u"<form><input value='x\"><script>f.submit()</script>'></form>"_s
                                                  << true;
        QTest::addRow("text") << u"<form><p>call form.submit() to pay</p></form>"_s << true;
        QTest::addRow("a comment") << u"<form></form><!-- <script>f.submit()</script> -->"_s << true;
    }

    void formDocument()
    {
        QFETCH(QString, form);
        QFETCH(bool, script);
        const QString document = paymentFormDocument(form);
        // The form goes in unchanged directly after the body tag, so whatever needs escaping must
        // be escaped before it gets here.
        QVERIFY(document.startsWith(u"<!doctype html><html><head><meta name=\"viewport\" "
                                    u"content=\"width=device-width, initial-scale=1\"></head><body>"_s + form));
        QVERIFY(document.endsWith(u"</body></html>"_s));
        // The load listener marks the added script; it occurs in none of the forms above, so
        // finding it means that the document brought it.
        QCOMPARE(document.contains(u"window.addEventListener('load'"_s), script);
    }

    void formTextEscapesEveryNameAndValue()
    {
        // The second name and value would end the attribute or the form if written as they are.
        // That name also sorts before orderNo, so the expected text shows that fields keep the
        // order given.
        const PaymentHtmlForm form(QUrl(u"https://card.example.edu/cashier/gateway?a=1&b=2"_s),
            TextMap({{u"orderNo"_s, u"R1"_s}, {u"\"><script>alert('x')</script>"_s, u"a&b</form>"_s}}));
        // The action address is escaped like the fields: & becomes &amp; and each slash its
        // numeric form, which the browser turns back before posting.
        QCOMPARE(paymentFormText(form),
            u"<form method=\"post\" action=\"https:&#x2F;&#x2F;card.example.edu&#x2F;cashier&#x2F;gateway?a=1&amp;b=2\">"
            u"<input type=\"hidden\" name=\"orderNo\" value=\"R1\">"
            u"<input type=\"hidden\" name=\"&quot;&gt;&lt;script&gt;alert(&#39;x&#39;)&lt;&#x2F;script&gt;\" "
            u"value=\"a&amp;b&lt;&#x2F;form&gt;\"></form>"_s);
        // The escaped form cannot call submit itself, so the document adds its script.
        QVERIFY(paymentFormDocument(paymentFormText(form)).contains(u"<script>window"_s));
        // Nor can a field whose value reads like a call.
        const PaymentHtmlForm calling(QUrl(u"https://card.example.edu/cashier/gateway"_s),
            TextMap({{u"orderNo"_s, u"R1"_s}, {u"note"_s, u"form.submit ()"_s}}));
        // The call stands inside a quoted value and is therefore data. Taking it for code would
        // leave out the script, and the form would never be sent.
        QVERIFY(paymentFormDocument(paymentFormText(calling)).contains(u"<script>window"_s));
    }
};

QIHE_TEST_GUILESS_MAIN(PaymentNavigationTest)

#include "tst_payment_navigation.moc"
