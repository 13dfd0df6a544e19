/*
 * Checks how replies about a top-up are read into PaymentResult and PaymentOrder. Most tests build
 * a reply from JSON text or patch a fixture, run fromJson() inside replyOutcome() and compare the
 * outcome: empty for an accepted reply, otherwise the kind of refusal. The type and pay code of a
 * result decide which other members it may carry, and an order is refused along with its result.
 * Further tests read the accepted values back and check that the printed forms leave the payload
 * out.
 */
#include "features/campus/domain/payment_order.h"
#include "support/test_main.h"

#include "reply_outcome.h"

#include <qihe/build_settings.h>

#include <QTest>

using namespace qihe;
using namespace qihe::campus;
using namespace qihe::campus::testing;

// Lets the enum be a column of test data in resultType_data(); the macro has to stand outside any
// namespace and name the type in full.
Q_DECLARE_METATYPE(qihe::campus::PaymentResultType)

namespace {

// Passed to fromJson() explicitly, so these tests do not depend on the origin set for the build.
const QUrl cardOrigin(QStringLiteral("https://card.example.edu"));
// The page is the origin, the path "/" and a route inside the fragment; officialTransfer_data()
// varies these parts one at a time.
const QString transferPage
    = QStringLiteral("https://card.example.edu/#/pages_plugins/recharge/superTransfer");
// The length is part of the rule: the rows below cut off or add one character to get 42 and 44.
const QString checkoutKey = QStringLiteral("Zk3mQ8_rT2vX9pL4nB7cW1yH6sD0aF5gJ-eK3uN8oPq"); // 43

// Members without the outer braces, to be pasted into a larger reply; the rows that spoil one
// parameter replace text in a copy of it, so its spelling here must match theirs.
const QString wechat
    = QString::fromUtf8(R"("wechatJsapi": {"appId": "wx0a1b2c3d4e5f6a7b", "timeStamp": "1742269927",
    "nonceStr": "n8Rk2", "package": "prepay_id=wx1811520", "signType": "RSA", "paySign": "c2ln"})");

// Adds the braces that the rows leave out, so that they can join members with ", ".
Json resultReply(const QString &members)
{
    return parseJson(QLatin1Char('{') + members + QLatin1Char('}'));
}

// Dumping through Json adds the quotes and escapes what needs it, so the text can be pasted into a
// reply as a JSON string.
QString quoted(const QString &text)
{
    return QString::fromStdString(Json(text.toStdString()).dump());
}

// A result carrying the official transfer page, with `type` and `payCode`.
Json transferReply(const QString &type, const QString &payCode)
{
    Json reply = {{"type", type.toStdString()}, {"payCode", payCode.toStdString()},
        {"officialTransferUrl", transferPage.toStdString()}};
    // An h5 result is refused without its address and a balance result is refused with one.
    // Setting it just for h5 leaves the transfer page as the sole reason for a refusal.
    if (type == u"h5_url")
        reply["h5Url"] = "https://pay.example.edu/h5";
    return reply;
}

} // namespace

// The top-up order and how to pay it: every member is checked before a screen sees any of it.
class TestPaymentOrder : public QObject
{
    Q_OBJECT

private slots:
    // clang-format off
    void result_data()
    {
        QTest::addColumn<QString>("members");
        // Empty means accepted. A text member holding another JSON type mostly gives malformed; an
        // absent member or a broken rule gives incomplete.
        QTest::addColumn<QString>("outcome");
        const QString form = R"("form": {"action": "https://pay.example.edu/submit", "fields": {"orderId": "7"}})";
        const QString h5 = R"("type": "h5_url", "payCode": "02", "h5Url": "https://pay.example.edu/h5")";
        const QString post = R"("type": "html_post", "payCode": "01", )" + form;
        const QString balance = R"("type": "balance_payment", "payCode": "06")";

        QTest::addRow("balance") << balance << "";
        QTest::addRow("balance with order number and time") << balance + R"(, "orderNo": "QH1", "payTime": "2025-03-18 11:52:07")" << "";
        // A null order number counts as absent, whereas a number in its place is malformed.
        QTest::addRow("balance with null order number") << balance + R"(, "orderNo": null)" << "";
        // A balance payment needs no further step, so the address, form or parameters of another
        // type make the reply contradictory and it is refused.
        QTest::addRow("balance with h5 address") << balance + R"(, "h5Url": "https://pay.example.edu/h5")" << incomplete;
        QTest::addRow("balance with form") << balance + ", " + form << incomplete;
        QTest::addRow("balance with WeChat") << balance + ", " + wechat << incomplete;
        QTest::addRow("order number as number") << balance + R"(, "orderNo": 20250318)" << malformed;
        QTest::addRow("pay time as flag") << balance + R"(, "payTime": true)" << malformed;
        QTest::addRow("type absent") << R"("payCode": "06")" << incomplete;
        QTest::addRow("pay code blank") << R"("type": "balance_payment", "payCode": " ")" << incomplete;
        // The pay code may come as a number, unlike the order number above.
        QTest::addRow("pay code number") << R"("type": "balance_payment", "payCode": 6)" << "";

        QTest::addRow("post") << post << "";
        QTest::addRow("post with checkout key") << post + R"(, "webCheckoutKey": )" + quoted(checkoutKey) << "";
        QTest::addRow("post without form") << R"("type": "html_post", "payCode": "01")" << incomplete;
        // The order number goes with a balance payment; on a form post, or on an unknown type
        // further down, it is refused.
        QTest::addRow("post with order number") << post + R"(, "orderNo": "QH1")" << incomplete;
        QTest::addRow("post with referer") << post + R"(, "referer": "https://card.example.edu/")" << incomplete;
        // An empty set of fields is refused just like a missing one.
        QTest::addRow("post with empty fields") << R"("type": "html_post", "payCode": "01", "form": {"action": "https://pay.example.edu/submit", "fields": {}})" << incomplete;
        QTest::addRow("post without fields") << R"("type": "html_post", "payCode": "01", "form": {"action": "https://pay.example.edu/submit"})" << incomplete;
        // Field values must already be text: 50 is not turned into "50".
        QTest::addRow("post field number") << R"("type": "html_post", "payCode": "01", "form": {"action": "https://pay.example.edu/submit", "fields": {"amount": 50}})" << malformed;
        QTest::addRow("post without action") << R"("type": "html_post", "payCode": "01", "form": {"fields": {"orderId": "7"}})" << incomplete;
        QTest::addRow("post with empty action") << R"("type": "html_post", "payCode": "01", "form": {"action": "", "fields": {"orderId": "7"}})" << incomplete;
        QTest::addRow("post with http action") << R"("type": "html_post", "payCode": "01", "form": {"action": "http://pay.example.edu/submit", "fields": {"orderId": "7"}})" << incomplete;
        QTest::addRow("post with form list") << R"("type": "html_post", "payCode": "01", "form": [])" << incomplete;
        QTest::addRow("checkout key 42") << post + R"(, "webCheckoutKey": )" + quoted(checkoutKey.chopped(1)) << incomplete;
        QTest::addRow("checkout key 44") << post + R"(, "webCheckoutKey": )" + quoted(checkoutKey + u'A') << incomplete;
        // Replacing the last character keeps the length at 43, so the row fails on the "=" and not
        // on the length.
        QTest::addRow("checkout key with =") << post + R"(, "webCheckoutKey": )" + quoted(checkoutKey.chopped(1) + u'=') << incomplete;
        QTest::addRow("checkout key empty") << post + R"(, "webCheckoutKey": "")" << incomplete;
        QTest::addRow("checkout key number") << post + R"(, "webCheckoutKey": 1)" << malformed;
        // Differs from the accepted row with a checkout key by the pay code alone, which shows
        // that the key is bound to the code and not just to the type.
        QTest::addRow("checkout key with pay code 02") << R"("type": "html_post", "payCode": "02", )" + form + R"(, "webCheckoutKey": )" + quoted(checkoutKey) << incomplete;
        QTest::addRow("checkout key on h5") << h5 + R"(, "webCheckoutKey": )" + quoted(checkoutKey) << incomplete;

        QTest::addRow("h5") << h5 << "";
        QTest::addRow("h5 with referer") << h5 + R"(, "referer": "https://card.example.edu/")" << "";
        // Schemes are case-insensitive, so this is still an https address.
        QTest::addRow("h5 upper-case scheme") << R"("type": "h5_url", "payCode": "02", "h5Url": "HTTPS://pay.example.edu/h5")" << "";
        QTest::addRow("h5 without address") << R"("type": "h5_url", "payCode": "02")" << incomplete;
        QTest::addRow("h5 with empty address") << R"("type": "h5_url", "payCode": "02", "h5Url": "")" << incomplete;
        QTest::addRow("h5 with http") << R"("type": "h5_url", "payCode": "02", "h5Url": "http://pay.example.edu/h5")" << incomplete;
        QTest::addRow("h5 with user information") << R"("type": "h5_url", "payCode": "02", "h5Url": "https://student@pay.example.edu/h5")" << incomplete;
        QTest::addRow("h5 without host") << R"("type": "h5_url", "payCode": "02", "h5Url": "https:///h5")" << incomplete;
        QTest::addRow("h5 relative") << R"("type": "h5_url", "payCode": "02", "h5Url": "/h5")" << incomplete;
        // Written with escapes because the text contains a closing parenthesis followed by a
        // quote, which would end a raw string early.
        QTest::addRow("h5 javascript") << "\"type\": \"h5_url\", \"payCode\": \"02\", \"h5Url\": \"javascript:alert(1)\"" << incomplete;
        // "%zz" is no valid percent escape. QUrl's default tolerant mode would repair it, so the
        // address has to be checked more strictly than that.
        QTest::addRow("h5 stray percent") << R"("type": "h5_url", "payCode": "02", "h5Url": "https://pay.example.edu/%zz")" << incomplete;
        // A flag or a number here counts as an unusable address and gives incomplete, not
        // malformed as it does for the order number or the checkout key.
        QTest::addRow("h5 address as flag") << R"("type": "h5_url", "payCode": "02", "h5Url": true)" << incomplete;
        QTest::addRow("h5 address as number") << R"("type": "h5_url", "payCode": "02", "h5Url": 443)" << incomplete;
        QTest::addRow("referer with http") << h5 + R"(, "referer": "http://card.example.edu/")" << incomplete;
        QTest::addRow("h5 with form") << h5 + ", " + form << incomplete;
        // The WeChat parameters are complete, so the stray address is the one thing wrong.
        QTest::addRow("address on wrong type") << R"("type": "wechat_jsapi", "payCode": "03", "h5Url": "https://pay.example.edu/h5", )" + wechat << incomplete;

        QTest::addRow("WeChat") << R"("type": "wechat_jsapi", "payCode": "03", )" + wechat << "";
        QTest::addRow("WeChat without parameters") << R"("type": "wechat_jsapi", "payCode": "03")" << incomplete;
        // The shared text is const, so the change is made on a copy.
        QTest::addRow("WeChat with empty paySign") << R"("type": "wechat_jsapi", "payCode": "03", )" + QString(wechat).replace(R"("c2ln")", R"("")") << incomplete;
        QTest::addRow("WeChat without paySign") << R"("type": "wechat_jsapi", "payCode": "03", )" + QString(wechat).replace(R"(, "paySign": "c2ln")", "") << incomplete;
        // The parameters are not trimmed: a single blank passes as paySign, while a blank pay code
        // is refused above.
        QTest::addRow("WeChat blank paySign counts") << R"("type": "wechat_jsapi", "payCode": "03", )" + QString(wechat).replace(R"("c2ln")", R"(" ")") << "";
        QTest::addRow("WeChat number parameter") << R"("type": "wechat_jsapi", "payCode": "03", )" + QString(wechat).replace(R"("1742269927")", "1742269927") << malformed;
        QTest::addRow("WeChat parameters list") << R"("type": "wechat_jsapi", "payCode": "03", "wechatJsapi": [])" << incomplete;

        // An unknown type is no error as long as it brings nothing else; it is read as
        // unsupported, as resultType_data() shows.
        QTest::addRow("unknown type, bare") << R"("type": "alipay", "payCode": "04")" << "";
        QTest::addRow("unknown type with order number") << R"("type": "alipay", "payCode": "04", "orderNo": "QH1")" << incomplete;
        // Wire texts are matched by case, so this is an unknown type, and an unknown type may not
        // carry an address.
        QTest::addRow("wire text in another case") << R"("type": "H5_URL", "payCode": "02", "h5Url": "https://pay.example.edu/h5")" << incomplete;
        // Every member is read before any rule: the type error of a late member wins.
        QTest::addRow("type error after breach") << R"("type": "balance_payment", "payCode": "06", "h5Url": "https://pay.example.edu/h5", "webCheckoutKey": 1)" << malformed;
    }
    // clang-format on

    void result()
    {
        QFETCH(QString, members);
        QFETCH(QString, outcome);
        // Parsed outside the lambda, so the outcome below comes from fromJson() and not from
        // reading the JSON text.
        const Json reply = resultReply(members);
        QCOMPARE(replyOutcome([&] { PaymentResult::fromJson(reply, cardOrigin); }), outcome);
    }

    // clang-format off
    void officialTransfer_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("accepted");
        QTest::addRow("exact") << transferPage << true;
        // A "?" after the "#" belongs to the fragment, so parameters there are accepted; a query
        // before the "#" is refused further down, even an empty one.
        QTest::addRow("fragment parameters") << transferPage + "?orderNo=QH2&from=app" << true;
        // 443 is the default port of https, so writing it out names the same origin.
        QTest::addRow("default port written out") << "https://card.example.edu:443/#/pages_plugins/recharge/superTransfer" << true;
        QTest::addRow("host in capitals") << "https://CARD.example.edu/#/pages_plugins/recharge/superTransfer" << true;
        QTest::addRow("other port") << "https://card.example.edu:8443/#/pages_plugins/recharge/superTransfer" << false;
        // The host must match as a whole; one that merely begins with the expected name is
        // refused.
        QTest::addRow("other host") << "https://card.example.edu.evil.test/#/pages_plugins/recharge/superTransfer" << false;
        QTest::addRow("sub-domain") << "https://m.card.example.edu/#/pages_plugins/recharge/superTransfer" << false;
        QTest::addRow("query") << "https://card.example.edu/?a=1#/pages_plugins/recharge/superTransfer" << false;
        QTest::addRow("empty query") << "https://card.example.edu/?#/pages_plugins/recharge/superTransfer" << false;
        QTest::addRow("other path") << "https://card.example.edu/app/#/pages_plugins/recharge/superTransfer" << false;
        // Without the slash before the "#" the path is empty, which does not count as "/".
        QTest::addRow("no path") << "https://card.example.edu#/pages_plugins/recharge/superTransfer" << false;
        QTest::addRow("other fragment path") << "https://card.example.edu/#/pages_plugins/recharge/superTransferX" << false;
        QTest::addRow("fragment sub-path") << "https://card.example.edu/#/pages_plugins/recharge/superTransfer/x" << false;
        // The escaped slash is not decoded before the comparison.
        QTest::addRow("encoded fragment") << "https://card.example.edu/#%2Fpages_plugins/recharge/superTransfer" << false;
        QTest::addRow("no fragment") << "https://card.example.edu/" << false;
        QTest::addRow("http") << "http://card.example.edu/#/pages_plugins/recharge/superTransfer" << false;
    }
    // clang-format on

    void officialTransfer()
    {
        QFETCH(QString, address);
        QFETCH(bool, accepted);
        // Complete and acceptable by itself, so the transfer address alone decides the outcome.
        const QString h5 = R"("type": "h5_url", "payCode": "02", "h5Url": "https://pay.example.edu/h5", )";
        const Json reply = resultReply(h5 + R"("officialTransferUrl": )" + quoted(address));
        QCOMPARE(replyOutcome([&] { PaymentResult::fromJson(reply, cardOrigin); }),
            accepted ? QString() : incomplete);
    }

    void officialTransferBelongsToH5WithPayCode02()
    {
        // The first reply has the right type with the wrong pay code, the second the right pay
        // code with the wrong type; both conditions must hold.
        const Json payCode01 = transferReply(QStringLiteral("h5_url"), QStringLiteral("01"));
        const Json onBalance = transferReply(QStringLiteral("balance_payment"), QStringLiteral("02"));
        QCOMPARE(replyOutcome([&] { PaymentResult::fromJson(payCode01, cardOrigin); }), incomplete);
        QCOMPARE(replyOutcome([&] { PaymentResult::fromJson(onBalance, cardOrigin); }), incomplete);
    }

    void officialTransferUsesBuildOrigin()
    {
        const QUrl origin(QString::fromUtf8(build::kCardOrigin));
        QUrl page = origin;
        // The path is set because an origin may be written without one, and a page without the "/"
        // would be refused.
        page.setPath(QStringLiteral("/"));
        page.setFragment(QStringLiteral("/pages_plugins/recharge/superTransfer"));
        const Json reply = resultReply(
            R"("type": "h5_url", "payCode": "02", "h5Url": "https://pay.example.edu/h5", "officialTransferUrl": )"
            + quoted(page.toString()));
        // No origin is passed here, so fromJson() falls back on the one from the build settings.
        QCOMPARE(PaymentResult::fromJson(reply).officialTransferUrl(), std::optional(page));
        // The same reply is refused against a different origin, so an origin that is passed takes
        // the place of the build's.
        QCOMPARE(replyOutcome([&] {
            PaymentResult::fromJson(reply, QUrl(QStringLiteral("https://other.example.edu")));
        }),
            incomplete);
    }

    void resultType_data()
    {
        QTest::addColumn<QString>("wire");
        QTest::addColumn<PaymentResultType>("type");
        QTest::addColumn<QString>("text");
        QTest::addRow("balance") << "balance_payment" << PaymentResultType::balancePayment
                                 << "PaymentResultType.balancePayment";
        QTest::addRow("post") << "html_post" << PaymentResultType::htmlPost << "PaymentResultType.htmlPost";
        QTest::addRow("h5") << "h5_url" << PaymentResultType::h5 << "PaymentResultType.h5";
        QTest::addRow("WeChat") << "wechat_jsapi" << PaymentResultType::wechatJsapi
                                << "PaymentResultType.wechatJsapi";
        // "h5" is the name of the enum value and not its wire text "h5_url", so it is read as
        // unsupported.
        QTest::addRow("other") << "h5" << PaymentResultType::unsupported << "PaymentResultType.unsupported";
    }

    void resultType()
    {
        QFETCH(QString, wire);
        QFETCH(PaymentResultType, type);
        QFETCH(QString, text);
        QCOMPARE(paymentResultTypeOf(wire), type);
        QCOMPARE(textOf(type), text);
    }

    void readsOrderWithForm()
    {
        const auto order = PaymentOrder::fromJson(fixture("payment_order_html_post.json"), cardOrigin);
        QCOMPARE(order.amount(), QStringLiteral("50.00"));
        QCOMPARE(order.payMethod(),
            PayMethod(QStringLiteral("01"), QStringLiteral("网银支付"), QStringLiteral("NATIVE")));
        const PaymentResult &result = order.payResult();
        QCOMPARE(result.resultType(), PaymentResultType::htmlPost);
        QCOMPARE(result.webCheckoutKey(), std::optional(checkoutKey));
        // Must come before the form is dereferenced: a failed QVERIFY leaves the function.
        QVERIFY(result.form());
        QCOMPARE(result.form()->action(), QUrl(QStringLiteral("https://pay.example.edu/cashier/submit")));
        // The fields are posted in the order the school gave them.
        QCOMPARE(result.form()->fields().entries(),
            (QList<TextMap::Entry> {{QStringLiteral("orderId"), QStringLiteral("QH20250318115207001")},
                {QStringLiteral("amount"), QStringLiteral("50.00")},
                {QStringLiteral("sign"), QStringLiteral("c2FtcGxlLXNpZ25hdHVyZQ")}}));
        // The headers are meant for opening an h5 address, so a form post has none.
        QVERIFY(result.h5Headers().isEmpty());
    }

    void readsTransferResult()
    {
        const auto result = PaymentResult::fromJson(fixture("payment_result_transfer.json"), cardOrigin);
        QCOMPARE(result.resultType(), PaymentResultType::h5);
        QCOMPARE(result.h5Url(),
            std::optional(
                QUrl(QStringLiteral("https://pay.example.edu/h5/cashier?order=QH20250318115207002"))));
        // The referer of an h5 result comes out as a request header under the name "Referer".
        QCOMPARE(result.h5Headers().entries(),
            (QList<TextMap::Entry> {
                {QStringLiteral("Referer"), QStringLiteral("https://card.example.edu/")}}));
    }

    // clang-format off
    void order_data()
    {
        // A JSON pointer to the member to change, such as "/payMethod/code" for a member one level
        // down.
        QTest::addColumn<QString>("pointer");
        QTest::addColumn<QString>("value"); // JSON; empty removes the member
        QTest::addColumn<QString>("outcome");
        QTest::addRow("amount blank") << "/amount" << R"(" ")" << incomplete;
        // An amount sent as a number is accepted, while the partner journal number has to be text
        // or null.
        QTest::addRow("amount number") << "/amount" << "50" << "";
        QTest::addRow("pay method absent") << "/payMethod" << "" << incomplete;
        QTest::addRow("pay method code absent") << "/payMethod/code" << "" << incomplete;
        QTest::addRow("partner journal number absent") << "/partnerJourno" << "" << "";
        QTest::addRow("partner journal number null") << "/partnerJourno" << "null" << "";
        QTest::addRow("partner journal number as number") << "/partnerJourno" << "2025" << malformed;
        QTest::addRow("result absent") << "/payResult" << "" << incomplete;
        QTest::addRow("result text") << "/payResult" << R"("html_post")" << incomplete;
        // The fixture carries a checkout key, which pay code 02 does not allow; the refused result
        // takes the whole order with it.
        QTest::addRow("result breach") << "/payResult/payCode" << R"("02")" << incomplete;
        QTest::addRow("room null") << "/room" << "null" << "";
        QTest::addRow("room") << "/room" << R"({"query": "B3-0512", "roomName": "512"})" << "";
        QTest::addRow("room text") << "/room" << R"("512")" << incomplete;
        // A wrong type inside the room gives incomplete, not malformed as for the partner journal
        // number.
        QTest::addRow("room member flag") << "/room" << R"({"roomName": true})" << incomplete;
        QTest::addRow("account") << "/account" << R"({"utilityAccount": "E0051201"})" << "";
        QTest::addRow("account list") << "/account" << "[]" << incomplete;
    }
    // clang-format on

    void order()
    {
        QFETCH(QString, pointer);
        QFETCH(QString, value);
        QFETCH(QString, outcome);
        // Loaded afresh for each row, so the patches do not add up.
        Json reply = fixture("payment_order_html_post.json");
        // Erasing needs the enclosing object and the key, hence the split into parent_pointer()
        // and back(). Assigning through the pointer also adds a member that is not there yet.
        const Json::json_pointer at(pointer.toStdString());
        if (value.isEmpty())
            reply[at.parent_pointer()].erase(at.back());
        else
            reply[at] = parseJson(value);
        QCOMPARE(replyOutcome([&] { PaymentOrder::fromJson(reply, cardOrigin); }), outcome);
    }

    void textFormsHideThePayload()
    {
        const auto order = PaymentOrder::fromJson(fixture("payment_order_html_post.json"), cardOrigin);
        // No member shows in the printed order, not even the amount.
        QCOMPARE(order.toString(), QStringLiteral("PaymentOrder([redacted])"));
        // The result prints its type by wire text and nothing of the form, the address or the key.
        QCOMPARE(order.payResult().toString(),
            QStringLiteral("PaymentResult(type: html_post, payload: [redacted])"));
        const auto transfer = PaymentResult::fromJson(fixture("payment_result_transfer.json"), cardOrigin);
        QCOMPARE(transfer.toString(), QStringLiteral("PaymentResult(type: h5_url, payload: [redacted])"));
    }
};

QIHE_TEST_APPLESS_MAIN(TestPaymentOrder)
#include "tst_payment_order.moc"
