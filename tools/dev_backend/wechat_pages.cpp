/*
 * Serves the school's WeChat sign-in pages over HTTPS on the loopback addresses. The login page
 * checks the portal address it is given, takes the challenge's state from it and records the
 * challenge; its frame shows a picture for that state, and its script polls for the outcome. The
 * "wechat_confirm" control stands in for the phone: it stores a return address with a ticket,
 * which the next poll hands to the page. The login page must come first, because the picture, the
 * poll and the control accept recorded states only.
 */
#include "wechat_pages.h"

#include "backend_crypto.h"
#include "backend_json.h"
#include "operations.h"

#include <qihe/build_settings.h>

#include <QCommandLineParser>
#include <QCryptographicHash>
#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QSaveFile>
#include <QSslCertificate>
#include <QSslKey>
#include <QUrl>
#include <QUrlQuery>

#include <cstdio>
#include <optional>

namespace qihe::dev_backend {

namespace {

const QString loginPath = QStringLiteral("/authserver/login");
const QString qrPath = QStringLiteral("/authserver/wechat/qrcode");
const QString pollPath = QStringLiteral("/authserver/wechat/poll");

// One static object, so that the parser is filled and later asked with the same option.
const QCommandLineOption &portOption()
{
    static const QCommandLineOption option(QStringLiteral("wechat-pages-port"),
        QStringLiteral("Also serve the school's WeChat authorisation pages on 127.0.0.1 (and ::1) at this "
                       "port; 443 for the app; 0 picks a free one."),
        QStringLiteral("N"));
    return option;
}

const QCommandLineOption &portFileOption()
{
    static const QCommandLineOption option(QStringLiteral("wechat-pages-port-file"),
        QStringLiteral("Write the WeChat pages' port number here once listening."), QStringLiteral("F"));
    return option;
}

// The one value of `key` in the request's query, decoded; none when absent or repeated.
std::optional<QString> singleQueryValue(const QHttpServerRequest &request, const QString &key)
{
    const QStringList values = QUrlQuery(request.url()).allQueryItemValues(key, QUrl::FullyDecoded);
    // A repeated key is refused rather than settled by taking the first, as the two values could
    // disagree.
    if (values.size() != 1)
        return std::nullopt;
    return values.constFirst();
}

// The challenge's state when `service` is a portal address the school would return to: https on
// the portal host (port 443), no user info, no fragment, one non-empty "zvitApiState".
std::optional<std::string> stateOfService(const QString &service)
{
    const QUrl url(service, QUrl::StrictMode);
    if (!url.isValid() || url.scheme() != u"https"
        || url.host().compare(QString::fromUtf8(build::kPortalHost), Qt::CaseInsensitive) != 0
        || url.port(443) != 443 || !url.userInfo().isEmpty() || url.hasFragment())
        return std::nullopt;
    // Exactly one non-empty state is asked for. This also means that the address has a query, so
    // the ticket can later be appended with "&"; with no fragment allowed, it lands in that query.
    const QStringList states
        = QUrlQuery(url).allQueryItemValues(QStringLiteral("zvitApiState"), QUrl::FullyDecoded);
    if (states.size() != 1 || states.constFirst().isEmpty())
        return std::nullopt;
    return states.constFirst().toStdString();
}

// Percent-encoded: safe as it stands inside an HTML attribute, a JavaScript string and a query.
QByteArray encodedState(const std::string &state)
{
    return QUrl::toPercentEncoding(QString::fromStdString(state));
}

// Both texts go into the markup unescaped, so they must be literals and not request data.
QByteArray notice(const char *title, const char *message)
{
    return QByteArray("<!doctype html><html lang=\"zh-CN\"><head><meta charset=\"utf-8\"><title>") + title
        + "</title></head><body><h1>" + title + "</h1><p>" + message + "</p></body></html>";
}

// A square picture in the manner of a QR code, drawn from the state (it encodes nothing).
QByteArray qrPicture(const std::string &state)
{
    // The side of the picture in cells; the size of 189 units makes each cell 9 wide.
    constexpr int modules = 21;
    const QByteArray seed
        = QCryptographicHash::hash(QByteArray::fromStdString(state), QCryptographicHash::Sha256);
    QByteArray svg
        = "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 21 21\" width=\"189\" height=\"189\" "
          "shape-rendering=\"crispEdges\"><rect width=\"21\" height=\"21\" fill=\"#fff\"/>";
    // Draws a corner mark as three nested squares: 7 wide in the default black, 5 in white, 3 in
    // black, each set in by one cell.
    const auto finder = [&svg](int x, int y) {
        svg += QStringLiteral("<rect x=\"%1\" y=\"%2\" width=\"7\" height=\"7\"/>"
                              "<rect x=\"%3\" y=\"%4\" width=\"5\" height=\"5\" fill=\"#fff\"/>"
                              "<rect x=\"%5\" y=\"%6\" width=\"3\" height=\"3\"/>")
                   .arg(x)
                   .arg(y)
                   .arg(x + 1)
                   .arg(y + 1)
                   .arg(x + 2)
                   .arg(y + 2)
                   .toLatin1();
    };
    finder(0, 0);
    finder(14, 0);
    finder(0, 14);
    for (int y = 0; y < modules; ++y) {
        for (int x = 0; x < modules; ++x) {
            // Keeps the marks and a one-cell margin free: the right mark fills columns 14 to 20,
            // and column 13 stays blank.
            const bool inFinder = (x < 8 && y < 8) || (x > 12 && y < 8) || (x < 8 && y > 12);
            // The cells use the hash bit by bit: column 8 of row 0 is bit 8, the lowest bit of
            // byte 1. There are 441 cells but 256 bits, so from bit 256 (row 12, column 4) the
            // bytes repeat. The same state gives the same picture.
            const int bit = y * modules + x;
            if (!inFinder && (quint8(seed[(bit / 8) % seed.size()]) >> (bit % 8) & 1))
                svg += QStringLiteral("<rect x=\"%1\" y=\"%2\" width=\"1\" height=\"1\"/>")
                           .arg(x)
                           .arg(y)
                           .toLatin1();
        }
    }
    return svg + "</svg>";
}

} // namespace

WechatPages::WechatPages(OperationRegistry &registry, QObject *parent)
    : QAbstractHttpServer(parent)
{
    // The handler keeps a pointer to this object, so it must not be called once the object is
    // gone.
    registry.addControl("wechat_confirm", [this](const Json &body) -> ControlResult {
        // Without a "state" the page shown last is confirmed, which spares a test from reading the
        // state out of the page.
        std::string state = m_latestState;
        if (body.contains("state")) {
            if (!body["state"].is_string())
                return ControlRefusal {"\"state\" must be a text"};
            state = body["state"].get<std::string>();
        }
        // An empty state is not recorded by the login page, so a confirmation before any page was
        // shown ends in the refusal below.
        const auto found = m_challenges.find(state);
        if (found == m_challenges.end())
            return ControlRefusal {state.empty() ? "no WeChat authorisation page was shown"
                                                 : "no WeChat authorisation page was shown for that state"};
        // The school's ticket; the backend accepts any that is not blank.
        found->second.redirectUrl
            = found->second.serviceUrl + "&ticket=ST-" + encodeBase64Url(randomBytes(15)).toStdString();
        // Confirming again is allowed: it makes a new ticket and replaces the stored address.
        return Json {{"state", state}, {"redirectUrl", found->second.redirectUrl}};
    });
}

WechatPages::~WechatPages() = default;

void WechatPages::addOptions(QCommandLineParser &parser)
{
    parser.addOption(portOption());
    parser.addOption(portFileOption());
}

// False means that the options cannot be honoured; true also covers the cases where the pages are
// not served but the backend can go on.
bool WechatPages::start(
    const QCommandLineParser &parser, const QSslCertificate &certificate, const QSslKey &key)
{
    if (!parser.isSet(portOption()))
        return true;
    bool ok = false;
    const uint requested = parser.value(portOption()).toUInt(&ok);
    // The range is checked before the number is narrowed to 16 bits, where 65979 would turn into
    // 443. Port 0 needs the file because the caller cannot know the chosen port beforehand.
    if (!ok || requested > 65535 || (requested == 0 && !parser.isSet(portFileOption()))) {
        std::fprintf(
            stderr, "dev_backend: --wechat-pages-port N (0 to 65535; 0 needs --wechat-pages-port-file F)\n");
        return false;
    }
    // Has to come before `listen`, so that the sockets opened there speak TLS.
    sslSetup(certificate, key);
    const quint16 port = listen(QHostAddress::LocalHost, quint16(requested));
    if (port == 0) {
        std::fprintf(stdout,
            "dev_backend: cannot listen on 127.0.0.1:%u for the school's WeChat pages (in use, or binding it "
            "needs more rights: 443 needs root); WeChat sign-in in the app cannot finish without them\n",
            requested);
        std::fflush(stdout);
        // A fixed port that cannot be bound is tolerated, as the other parts of the backend do not
        // need these pages. With port 0 the caller waits for a port file, so that failure is
        // reported.
        return requested != 0;
    }
    // Uses the port just obtained, which matters when 0 was asked for. The result is not checked:
    // on a machine without IPv6 the IPv4 address is enough.
    listen(QHostAddress::LocalHostIPv6, port);
    if (parser.isSet(portFileOption())) {
        // The file appears under its name at `commit`, so a process waiting for it does not read a
        // half-written number. It is written after listening began, so the port can be used as
        // soon as the file is there.
        QSaveFile file(parser.value(portFileOption()));
        if (!file.open(QIODevice::WriteOnly) || file.write(QByteArray::number(port) + '\n') < 0
            || !file.commit()) {
            std::fprintf(stderr, "dev_backend: cannot write the WeChat pages' port file\n");
            return false;
        }
    }
    std::fprintf(stdout, "dev_backend: WeChat authorisation pages at https://localhost:%u%s\n",
        unsigned(port), qPrintable(loginPath));
    std::fflush(stdout);
    return true;
}

bool WechatPages::handleRequest(const QHttpServerRequest &request, QTcpSocket *socket)
{
    const QString path = request.url().path();
    // False passes the request on to `missingHandler`, which answers 404.
    if (path != loginPath && path != qrPath && path != pollPath)
        return false;
    Reply reply;
    // Checked after the path, so an unknown address gets 404 whatever its method, and a known one
    // gets 405 for anything but GET.
    if (request.method() != QHttpServerRequest::Method::Get) {
        reply.status = 405;
        reply.body = notice("方法不支持", "请使用 GET 打开此页面。");
    } else if (path == loginPath) {
        reply = loginPage(request);
    } else if (path == qrPath) {
        reply = qrFrame(request);
    } else {
        reply = pollReply(request);
    }
    send(request, socket, reply);
    return true;
}

void WechatPages::missingHandler(const QHttpServerRequest &request, QTcpSocket *socket)
{
    send(request, socket,
        Reply {404, "text/html; charset=utf-8", notice("页面不存在", "请检查地址是否正确。")});
}

WechatPages::Reply WechatPages::loginPage(const QHttpServerRequest &request)
{
    const auto service = singleQueryValue(request, QStringLiteral("service"));
    // A missing service and an unacceptable one both end without a state and get the same answer;
    // nothing is recorded for them.
    const auto state = service ? stateOfService(*service) : std::nullopt;
    if (!state)
        return Reply {400, "text/html; charset=utf-8", notice("服务地址无效", "请从应用中重新获取二维码。")};
    // Keeps an existing entry, so reloading the page does not undo a confirmation or change the
    // service address first given for that state.
    m_challenges.try_emplace(*state, Challenge {service->toStdString(), {}});
    // Set on a reload too: the control's default is the page shown last, not the challenge created
    // last.
    m_latestState = *state;

    const QByteArray encoded = encodedState(*state);
    // The script asks again one second after any answer other than "confirmed", and two seconds
    // after a failed request or unreadable answer. It moves on with `location.replace`, so the
    // back button does not return to the spent page.
    QByteArray page = R"(<!doctype html>
<html lang="zh-CN">
<head>
<meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1">
<title>统一身份认证 - 微信扫码登录</title>
<style>
body { margin: 0; font-family: sans-serif; background: #f4f6f8; color: #1f2d3d; text-align: center; }
header { padding: 14px; background: #0b5cad; color: #fff; font-size: 17px; }
main { padding: 12px; }
iframe { width: 220px; height: 260px; border: 0; background: #fff; }
p { margin: 10px 0; font-size: 14px; }
a { color: #0b5cad; }
</style>
</head>
<body>
<header>澜屿理工学院 统一身份认证</header>
<main>
<p>请使用微信扫描二维码登录</p>
<iframe id="qr-frame" title="微信二维码" src="@QR@?state=@STATE@"></iframe>
<p id="status">等待扫码…</p>
<p><a id="open-wechat-here" href="weixin://dl/scan">已在本机安装微信？打开微信</a></p>
<p><a id="help" href="http://@SSO@/authserver/help">使用帮助</a></p>
</main>
<script>
(function () {
  var query = "state=@STATE@";
  function poll() {
    fetch("@POLL@?" + query, { cache: "no-store" })
      .then(function (reply) { return reply.json(); })
      .then(function (answer) {
        if (answer.status === "confirmed") {
          document.getElementById("status").textContent = "已确认，正在跳转…";
          window.location.replace(answer.redirectUrl);
        } else {
          setTimeout(poll, 1000);
        }
      })
      .catch(function () { setTimeout(poll, 2000); });
  }
  poll();
})();
</script>
</body>
</html>
)";
    // The state goes in last and percent-encoded, so its text cannot be taken for another
    // placeholder; an "@" in it arrives as "%40".
    page.replace("@QR@", qrPath.toLatin1())
        .replace("@POLL@", pollPath.toLatin1())
        .replace("@SSO@", QByteArray(build::kSsoHost))
        .replace("@STATE@", encoded);
    return Reply {200, "text/html; charset=utf-8", page};
}

WechatPages::Reply WechatPages::qrFrame(const QHttpServerRequest &request) const
{
    const auto state = singleQueryValue(request, QStringLiteral("state"));
    // Unlike the login page this does not create a challenge, so a made-up or outdated state gets
    // no picture.
    if (!state || !m_challenges.count(state->toStdString()))
        return Reply {404, "text/html; charset=utf-8", notice("二维码不存在", "请刷新页面。")};
    QByteArray frame = R"(<!doctype html>
<html lang="zh-CN">
<head>
<meta charset="utf-8">
<style>
body { margin: 0; text-align: center; font-family: sans-serif; }
svg { margin-top: 8px; }
a { display: block; margin: 10px auto; padding: 10px 0; width: 180px; background: #07c160; color: #fff;
    text-decoration: none; border-radius: 4px; }
</style>
</head>
<body>
@QR@
<a id="open-wechat" href="weixin://dl/scan">打开微信扫一扫</a>
</body>
</html>
)";
    // The picture is drawn anew for each request; nothing about it needs storing, since it depends
    // on the state alone.
    frame.replace("@QR@", qrPicture(state->toStdString()));
    return Reply {200, "text/html; charset=utf-8", frame};
}

WechatPages::Reply WechatPages::pollReply(const QHttpServerRequest &request) const
{
    const auto state = singleQueryValue(request, QStringLiteral("state"));
    // A missing or repeated state is mapped to `end()`, so it is answered like one that was not
    // recorded.
    const auto found = state ? m_challenges.find(state->toStdString()) : m_challenges.end();
    if (found == m_challenges.end())
        return Reply {404, "application/json", compactJson(Json {{"status", "unknown"}})};
    // The empty address is what marks a challenge as waiting; there is no separate flag. Reading a
    // confirmed one does not use it up, so a poll whose answer was lost can be repeated.
    if (found->second.redirectUrl.empty())
        return Reply {200, "application/json", compactJson(Json {{"status", "pending"}})};
    return Reply {200, "application/json",
        compactJson(Json {{"status", "confirmed"}, {"redirectUrl", found->second.redirectUrl}})};
}

void WechatPages::send(const QHttpServerRequest &request, QTcpSocket *socket, const Reply &reply)
{
    // The path only: the query carries the challenge's state.
    std::fprintf(
        stdout, "dev_backend: wechat page %s -> %d\n", qPrintable(request.url().path()), reply.status);
    std::fflush(stdout);
    // Without "no-store" a cached "pending" could hide the confirmation, and a cached login page
    // would keep the challenge from being recorded after a restart.
    makeResponder(request, socket)
        .write(reply.body, {{"Content-Type", reply.contentType}, {"Cache-Control", "no-store"}},
            QHttpServerResponder::StatusCode(reply.status));
}

} // namespace qihe::dev_backend
