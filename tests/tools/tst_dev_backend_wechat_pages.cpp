// The local backend's stand-in for the school's WeChat authorisation pages and the control that
// confirms a scan, with the WeChat round they complete through the app's own transport.

#include "core/network/platform_client.h"
#include "core/network/v2_transport.h"
#include "support/backend_fixture_client.h"
#include "support/json_compare.h"
#include "support/test_main.h"
#include "support/v2_outcome.h"

#include <qihe/build_settings.h>

#include <QDir>
#include <QFile>
#include <QTest>
#include <QUrl>
#include <QUrlQuery>

using namespace qihe;
using namespace qihe::network;

namespace {

// The state is percent-encoded so that characters such as & or # stay inside its value. One arg
// call fills both places and does not search inserted text for place markers, so a sequence like
// %22 stays as it is.
QString portalAddress(const QString &state)
{
    return QStringLiteral("https://%1/portal/wechat-callback?zvitApiState=%2")
        .arg(QString::fromUtf8(build::kPortalHost), QString::fromUtf8(QUrl::toPercentEncoding(state)));
}

// Encodes the whole address once more, so that its own ? and = do not split the outer query. A
// quote in the state, already %22, becomes %2522 here, and the receiver has to decode twice.
QString serviceQuery(const QString &service)
{
    return QStringLiteral("service=") + QString::fromUtf8(QUrl::toPercentEncoding(service))
        + QStringLiteral("&type=weixin");
}

} // namespace

// Works with two ports of one fixture: get() reads the pages on their own port, while confirm()
// and call() go to the backend itself. The backend remembers which states its pages have shown,
// and nothing resets that between slots, so their order matters.
class TestDevBackendWechatPages final : public QObject
{
    Q_OBJECT

    testing::BackendFixtureClient m_backend;
    // Zero until initTestCase has read the port file.
    quint16 m_pagesPort = 0;
    // Made in initTestCase, once the fixture's address is known. Declared after m_backend, so it
    // is destroyed before it.
    std::unique_ptr<V2Transport> m_transport;

    testing::HttpExchange get(const QString &path, const QString &query, const QByteArray &method = "GET")
    {
        QNetworkRequest request = m_backend.request(QStringLiteral("/"));
        QUrl url = request.url();
        url.setPort(m_pagesPort);
        url.setPath(path);
        // Callers pass the query already encoded. Strict mode takes it as such, without the
        // repairs that tolerant parsing makes.
        url.setQuery(query, QUrl::StrictMode);
        request.setUrl(url);
        return testing::BackendFixtureClient::finish(m_backend.network().sendCustomRequest(request, method));
    }

    // Gives null both for a refusal and for a reply that is not JSON, so a test for null does not
    // tell the two apart.
    Json confirm(const Json &command)
    {
        const auto exchange
            = m_backend.post(QStringLiteral("/__test/control"), QByteArray::fromStdString(command.dump()));
        if (exchange.status != 200)
            return nullptr;
        return exchange.json().value_or(nullptr);
    }

    Json call(const char *path, const Json &body, bool readOnly = false)
    {
        // Runs the event loop until the coroutine ends, so the tests read as plain sequential
        // code. A failure becomes null and its code is lost, which is enough here because these
        // tests expect success.
        const auto outcome = QCoro::waitFor(
            testing::outcomeOf(m_transport->post(QString::fromLatin1(path), body, readOnly)));
        if (const auto *data = std::get_if<Json>(&outcome))
            return *data;
        return nullptr;
    }

private slots:
    void initTestCase()
    {
        QVERIFY2(m_backend.isValid(), qPrintable(m_backend.errorString()));
        QFile portFile(QDir(m_backend.folder()).filePath(QStringLiteral("wechat-pages-port")));
        QVERIFY2(portFile.open(QIODevice::ReadOnly), "the fixture starts the pages with a port file");
        // toUInt gives 0 for text that is not a number, and the next line rejects that.
        m_pagesPort = quint16(portFile.readAll().trimmed().toUInt());
        QVERIFY(m_pagesPort != 0);
        // The app's own client, pointed at the fixture and given the fixture's certificate
        // authority file for its HTTPS connections.
        m_transport = std::make_unique<V2Transport>(platformClient(HttpClientOptions {
            .baseUrl = m_backend.origin().toString(), .extraCaFile = m_backend.folder() + "/certs/ca.pem"}));
    }

    // First: nothing has been shown yet.
    void confirmingBeforeAnyPageIsRefused()
    {
        // With no state in the command the latest page shown would be confirmed; there is none
        // yet. Any slot moved above this one that opens a page would make it fail.
        QVERIFY(confirm(Json {{"scenario", "wechat_confirm"}}).is_null());
    }

    void authorisationPage_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<int>("status");
        const QString portal = QString::fromUtf8(build::kPortalHost);
        // The one accepted form: a single service on the portal host, over https and on the
        // default port, with exactly one state and no fragment.
        QTest::addRow("portal address") << serviceQuery(portalAddress(QStringLiteral("s-1"))) << 200;
        QTest::addRow("no service") << QStringLiteral("type=weixin") << 400;
        QTest::addRow("two services") << serviceQuery(portalAddress(QStringLiteral("s-1")))
                + QStringLiteral("&") + serviceQuery(portalAddress(QStringLiteral("s-2")))
                                      << 400;
        QTest::addRow("http portal") << serviceQuery(
            QStringLiteral("http://%1/portal/wechat-callback?zvitApiState=s").arg(portal))
                                     << 400;
        QTest::addRow("another host")
            << serviceQuery(QStringLiteral("https://evil.example/cb?zvitApiState=s")) << 400;
        QTest::addRow("another port")
            << serviceQuery(QStringLiteral("https://%1:8443/cb?zvitApiState=s").arg(portal)) << 400;
        QTest::addRow("no state") << serviceQuery(
            QStringLiteral("https://%1/portal/wechat-callback").arg(portal))
                                  << 400;
        QTest::addRow("two states") << serviceQuery(
            QStringLiteral("https://%1/cb?zvitApiState=a&zvitApiState=b").arg(portal))
                                    << 400;
        // serviceQuery encodes the # as %23, so the fragment reaches the server as part of the
        // service and is not cut off as the outer address's own.
        QTest::addRow("fragment") << serviceQuery(portalAddress(QStringLiteral("s")) + QStringLiteral("#x"))
                                  << 400;
    }

    void authorisationPage()
    {
        QFETCH(QString, query);
        QFETCH(int, status);
        const auto page = get(QStringLiteral("/authserver/login"), query);
        QCOMPARE(page.status, status);
        // Refusals are HTML pages as well.
        QVERIFY(page.contentType.startsWith("text/html"));
        if (status == 200) {
            // The 200 row uses the state s-1, which is why the expected link can be written out in
            // full.
            QVERIFY(page.body.contains("src=\"/authserver/wechat/qrcode?state=s-1\""));
            QVERIFY(page.body.contains("href=\"http://"));
        }
    }

    void stateIsEscapedInThePage()
    {
        // The quote would close the attribute that holds the state, and the rest would then be
        // read as markup. The page must carry it in its percent-encoded form.
        const QString state = QStringLiteral("\"><script>alert(1)</script>");
        const auto page = get(QStringLiteral("/authserver/login"), serviceQuery(portalAddress(state)));
        QCOMPARE(page.status, 200);
        QVERIFY(!page.body.contains("<script>alert"));
        QVERIFY(page.body.contains(QUrl::toPercentEncoding(state)));
    }

    void otherRequests()
    {
        QCOMPARE(get(QStringLiteral("/portal/wechat-callback"), QString()).status, 404);
        // Polling and the QR frame know only states that a login page has shown; both answer 404
        // for others.
        QCOMPARE(
            get(QStringLiteral("/authserver/wechat/poll"), QStringLiteral("state=never-shown")).status, 404);
        QCOMPARE(get(QStringLiteral("/authserver/wechat/qrcode"), QStringLiteral("state=never-shown")).status,
            404);
        // The query is a good one, so the 405 comes from the method alone.
        QCOMPARE(get(QStringLiteral("/authserver/login"), serviceQuery(portalAddress(QStringLiteral("s-1"))),
                     "POST")
                     .status,
            405);
        // A state that is named must be a known string. The command does not fall back to the
        // latest page when the name is wrong.
        QVERIFY(confirm(Json {{"scenario", "wechat_confirm"}, {"state", "never-shown"}}).is_null());
        QVERIFY(confirm(Json {{"scenario", "wechat_confirm"}, {"state", 7}}).is_null());
    }

    // The whole round as the app runs it: a challenge from the backend, its page, the scan confirmed,
    // the page's redirect with a ticket, and the completion that signs in.
    void wechatRoundThroughThePage()
    {
        const Json challenge = call("auth/wechat/start", Json::object());
        QVERIFY(challenge.is_object());
        const QUrl authUrl(QString::fromStdString(challenge.value("authUrl", "")));
        const QString state = QString::fromStdString(challenge.value("state", ""));
        QCOMPARE(authUrl.host(), QString::fromUtf8(build::kSsoHost));
        // port(443) gives 443 when the address names no port, so this accepts an implied or a
        // written 443 and refuses others.
        QCOMPARE(authUrl.port(443), 443);

        // The page at the challenge's address (here on the pages' own port).
        const auto page = get(authUrl.path(), authUrl.query(QUrl::FullyEncoded));
        QCOMPARE(page.status, 200);
        const QString stateQuery
            = QStringLiteral("state=") + QString::fromUtf8(QUrl::toPercentEncoding(state));
        // Works only after the login page above was fetched, since that is what makes the state
        // known to the pages.
        const auto frame = get(QStringLiteral("/authserver/wechat/qrcode"), stateQuery);
        QCOMPARE(frame.status, 200);
        QVERIFY(frame.body.contains("href=\"weixin://dl/scan\""));
        QVERIFY(frame.body.contains("<svg"));

        const auto pending = get(QStringLiteral("/authserver/wechat/poll"), stateQuery);
        QCOMPARE_JSON(pending.json().value_or(nullptr), (Json {{"status", "pending"}}));

        // The latest page's scan is confirmed; the page's poll now carries the redirect.
        const Json confirmed = confirm(Json {{"scenario", "wechat_confirm"}});
        // The command named no state, so this also proves that the latest page shown was the
        // challenge's.
        QCOMPARE(QString::fromStdString(confirmed.value("state", "")), state);
        const QString redirect = QString::fromStdString(confirmed.value("redirectUrl", ""));
        // The service address already has a query with the state, so the ticket is joined with &
        // and not with ?.
        QVERIFY(redirect.startsWith(
            QString::fromStdString(challenge.value("serviceUrl", "")) + QStringLiteral("&ticket=ST-")));
        const auto polled = get(QStringLiteral("/authserver/wechat/poll"), stateQuery);
        QCOMPARE_JSON(polled.json().value_or(nullptr),
            (Json {{"status", "confirmed"}, {"redirectUrl", redirect.toStdString()}}));

        // The backend's own status check does not know of it; the forwarded redirect signs in.
        const Json status = call("auth/wechat/status", {{"state", state.toStdString()}}, true);
        // Confirming the scan changes the pages' poll alone. The app has to hand the redirect,
        // with its ticket, to the complete step before the sign-in counts.
        QCOMPARE(QString::fromStdString(status.value("status", "")), QStringLiteral("pending"));
        const Json completed = call("auth/wechat/complete",
            {{"state", state.toStdString()}, {"redirectUrl", redirect.toStdString()}});
        QCOMPARE(QString::fromStdString(completed.value("status", "")), QStringLiteral("success"));
        QCOMPARE(QString::fromStdString(completed.value("source", "")), QStringLiteral("wechat"));
    }
};

QIHE_TEST_GUILESS_MAIN(TestDevBackendWechatPages)
#include "tst_dev_backend_wechat_pages.moc"
