/*
 * Serves a small school cashier as HTML pages and lets tests pay its orders without a browser. The
 * page handler picks a page by path and method, and the order page's form posts the order number
 * and return address on to the payment step. Two control scenarios work on the same state as the
 * pages: one pays an order at once or later, the other reads the recorded referers. The card
 * object holds orders and balance, so a payment from either side has the same effect.
 */
#include "cashier_pages.h"

#include "campus_operations.h"
#include "operations.h"

#include <QTimer>
#include <QUrlQuery>

#include <algorithm>
#include <string>
#include <vector>

namespace qihe::dev_backend {

namespace {

// Qt's escaping covers angle brackets, ampersands and double quotes; the single quote is added
// here. It has to come second, or the ampersand of "&#39;" would itself be escaped.
QString escaped(const QString &text)
{
    return text.toHtmlEscaped().replace(u'\'', QStringLiteral("&#39;"));
}

// Always two decimals: 1234 cents gives "12.34" and 5 cents gives "0.05".
QString money(qint64 cents)
{
    return QString::number(double(cents) / 100.0, 'f', 2);
}

// Escapes only the title. The body goes in as markup, so callers must escape every value they put
// into it.
QByteArray document(const QString &title, const QString &body)
{
    return (QStringLiteral("<!doctype html><html><head><meta charset=\"utf-8\">"
                           "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">"
                           "<title>")
        + escaped(title)
        + QStringLiteral("</title><style>"
                         "body{font-family:sans-serif;margin:0;padding:24px 20px;background:#f4f6fa;color:#1b1f27}"
                         "h1{font-size:20px;margin:0 0 4px}.amount{font-size:36px;font-weight:700;margin:16px 0}"
                         ".muted{color:#5b6472;font-size:14px}button{width:100%;padding:14px;font-size:17px;"
                         "border:0;border-radius:24px;background:#1d6fd8;color:#fff;margin:20px 0 12px}"
                         "a{display:block;padding:12px 0;color:#1d6fd8;font-size:16px;text-decoration:none;"
                         "border-top:1px solid #dde2ea}</style></head><body>")
        + body + QStringLiteral("</body></html>"))
        .toUtf8();
}

PageReply page(int status, QByteArray body)
{
    PageReply reply;
    reply.status = status;
    reply.body = std::move(body);
    return reply;
}

// A form body or a query, read the same way.
QUrlQuery formOf(const PageRequest &request)
{
    // Form encoding writes a space as "+", which QUrlQuery leaves alone. Replacing it before the
    // percent decoding in field() keeps real plus signs: "a+b%2Bc" reads as "a b+c". A GET query
    // gets no such step, so its "+" stays a plus.
    if (request.method == "POST")
        return QUrlQuery(QString::fromUtf8(request.body).replace(u'+', u' '));
    return QUrlQuery(request.url);
}

QString field(const QUrlQuery &form, const char *name)
{
    // A missing field reads as empty text, just like one sent without a value.
    return form.queryItemValue(QString::fromLatin1(name), QUrl::FullyDecoded);
}

struct Cashier
{
    std::shared_ptr<CardCashier> card;
    std::vector<std::string> referers;

    PageReply orderPage(const PageRequest &request) const
    {
        const QUrlQuery form = formOf(request);
        const QString orderNo = field(form, "orderNo");
        const std::optional<qint64> cents = card->orderCents(orderNo.toStdString());
        if (!cents)
            return page(404, document(QStringLiteral("订单不存在"), QStringLiteral("<h1>订单不存在</h1>")));
        const QString order = escaped(orderNo);
        // An address without a port means the https default, so the links below carry 443 then.
        const int port = request.url.port(443);
        // Encoded twice for two layers: percent encoding here keeps the order number one query
        // value, and escaped() later makes the whole address fit the href attribute.
        const QString provider = QStringLiteral("https://127.0.0.1:%1/cashier/provider?orderNo=").arg(port)
            + QString::fromUtf8(QUrl::toPercentEncoding(orderNo));
        const QString help = QStringLiteral("http://localhost:%1/cashier/help").arg(port);
        // The hidden fields hand orderNo and returnUrl to pay(), which has no other source for
        // them.
        QString body = QStringLiteral("<h1>校园卡充值</h1><div class=\"muted\">订单号 ") + order
            + QStringLiteral("</div><div class=\"amount\" id=\"amount\">¥") + money(*cents)
            + QStringLiteral("</div><form id=\"pay\" method=\"post\" action=\"/cashier/pay\">"
                             "<input type=\"hidden\" name=\"orderNo\" value=\"")
            + order + QStringLiteral("\"><input type=\"hidden\" name=\"returnUrl\" value=\"")
            + escaped(field(form, "returnUrl"))
            + QStringLiteral("\"><button id=\"confirm\" type=\"submit\">确认付款</button></form>"
                             "<a id=\"alipays\" href=\"alipays://platformapi/startapp?appId=20000067&amp;orderNo=")
            + order
            + QStringLiteral("\">打开支付宝付款</a><a id=\"intent\" href=\"intent://platformapi/startapp?orderNo=")
            + order
            + QStringLiteral("#Intent;scheme=alipays;package=com.eg.android.AlipayGphone;end\">安卓支付宝</a>"
                             "<a id=\"provider\" href=\"")
            + escaped(provider) + QStringLiteral("\">微信支付收银台</a><a id=\"http\" href=\"") + escaped(help)
            + QStringLiteral("\">支付帮助</a>");
        return page(200, document(QStringLiteral("学校收银台"), body));
    }

    PageReply pay(const PageRequest &request) const
    {
        const QUrlQuery form = formOf(request);
        // Payment comes before the return address is looked at, so an order stays paid even when
        // that address is then turned down.
        if (!card->pay(field(form, "orderNo").toStdString()))
            return page(404, document(QStringLiteral("订单不存在"), QStringLiteral("<h1>订单不存在</h1>")));
        // Redirects only to a strictly parsed https address with a host and no user info. An
        // empty, relative or plain http address gets the "支付完成" page instead.
        const QUrl back(field(form, "returnUrl"), QUrl::StrictMode);
        if (back.isValid() && back.scheme() == u"https" && !back.host().isEmpty() && back.userInfo().isEmpty()) {
            PageReply redirect;
            redirect.location = back.toString(QUrl::FullyEncoded).toUtf8();
            return redirect;
        }
        return page(200, document(QStringLiteral("支付完成"), QStringLiteral("<h1 id=\"paid\">支付完成</h1>")));
    }

    // Records before replying, and a request without the header adds an empty entry, so the list
    // has one entry per visit.
    PageReply provider(const PageRequest &request)
    {
        const std::string referer = request.referer.toStdString();
        referers.push_back(referer);
        const QString shown = referer.empty() ? QStringLiteral("（无）") : escaped(QString::fromStdString(referer));
        return page(200, document(QStringLiteral("微信支付"),
                         QStringLiteral("<h1>微信支付</h1><div class=\"muted\">Referer</div><div id=\"referer\">")
                             + shown + QStringLiteral("</div>")));
    }
};

} // namespace

void addCashierPages(OperationRegistry &registry, std::shared_ptr<CardCashier> card)
{
    // Each handler, and the delayed payment's timer, holds its own shared pointer, so the state
    // outlives this function and lasts as long as its last user.
    const auto cashier = std::make_shared<Cashier>();
    cashier->card = std::move(card);
    registry.addPages([cashier](const PageRequest &request) -> std::optional<PageReply> {
        const QString path = request.url.path();
        if (path == u"/cashier/h5" && request.method == "GET")
            return cashier->orderPage(request);
        if (path == u"/cashier/gateway" && request.method == "POST")
            return cashier->orderPage(request);
        if (path == u"/cashier/pay" && request.method == "POST")
            return cashier->pay(request);
        if (path == u"/cashier/provider" && request.method == "GET")
            return cashier->provider(request);
        if (path == u"/cashier/help")
            return page(200, document(QStringLiteral("支付帮助"), QStringLiteral("<h1>支付帮助</h1>")));
        // No value tells the registry to ask the next page handler; a known path with the wrong
        // method ends here too.
        return std::nullopt;
    });
    registry.addControl("cashier_pay", [cashier](const Json &body) -> ControlResult {
        const std::optional<std::string> order = cashier->card->latestUnpaid();
        if (!order)
            return ControlRefusal {"no card order waits for payment"};
        // A missing, non-integer, zero or negative delay pays at once. Longer ones are capped at
        // ten minutes: 900000 becomes 600000.
        const auto delay = body.find("delay_ms");
        if (delay != body.end() && delay->is_number_integer() && delay->get<qint64>() > 0) {
            // The order number is copied now, so an order created during the wait does not change
            // which one is paid. The reply has no balance because nothing has been paid yet.
            QTimer::singleShot(int(std::min<qint64>(delay->get<qint64>(), 600'000)),
                [cashier, number = *order] { cashier->card->pay(number); });
            return Json {{"orderNo", *order}};
        }
        cashier->card->pay(*order);
        // Read after the payment, so the balance already includes it.
        return Json {{"orderNo", *order}, {"balance", cashier->card->balanceText()}};
    });
    registry.addControl("cashier_referers", [cashier](const Json &body) -> ControlResult {
        Json list = Json::array();
        for (const std::string &referer : cashier->referers)
            list.push_back(referer);
        // The list was copied above, so the reply still holds the entries that "clear" removes.
        const auto clear = body.find("clear");
        if (clear != body.end() && clear->is_boolean() && clear->get<bool>())
            cashier->referers.clear();
        return Json {{"referers", list}};
    });
}

} // namespace qihe::dev_backend
