// The embedded sign-in web view under QtWebEngine, on the local backend's WeChat authorisation
// page: the WeChat page's navigation policy acting on real clicks, WeChat opened once per tap and
// never from a frame, the page's dialogs, pickers, menus, credentials prompts and permission
// requests refused while the page goes on, the scan's portal redirect handed to the sign-in
// controller (never loaded), and a page that fails to load.
//
// Run under xvfb-run with QTWEBENGINE_DISABLE_SANDBOX=1 when root (see CMakeLists.txt); the test
// makes its own NSS database in a throw-away home that trusts the backend fixture's CA.

#include "core/network/platform_client.h"
#include "core/network/v2_transport.h"
#include "features/auth/application/auth_controller.h"
#include "features/auth/data/auth_api.h"
#include "features/auth/data/default_auth_repository.h"
#include "features/auth/data/secure_session_store.h"
#include "features/auth/presentation/wechat_page_model.h"
#include "features/auth/webview/auth_web_view.h"
#include "shared/web/web_view_client.h"
#include "support/backend_fixture_client.h"
#include "support/memory_secure_storage.h"
#include "support/recording_link_opener.h"
#include "support/web_view_test.h"

#include <qihe/build_settings.h>

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTest>

using namespace qihe;
using namespace qihe::auth;

namespace {

// What the stand-ins for the engine's own dialogs (engine_dialogs/) said: each one the engine made.
QStringList g_engineDialogs;
QtMessageHandler g_previousHandler = nullptr;

void noteEngineDialogs(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (message.contains(QStringLiteral("qihe-engine-dialog")))
        g_engineDialogs.append(message.section(u' ', -1));
    else if (g_previousHandler)
        g_previousHandler(type, context, message);
}

// The challenge's page lives on the school's single-sign-on host at port 443; the backend fixture
// serves it on a loopback port of its own, so the challenge is pointed there.
class LoopbackPagesRepository final : public AuthRepository
{
public:
    LoopbackPagesRepository(std::shared_ptr<AuthRepository> inner, quint16 pagesPort)
        : m_inner(std::move(inner))
        , m_port(pagesPort)
    { }

    QCoro::Task<std::optional<AuthSession>> readSession() override { return m_inner->readSession(); }
    QCoro::Task<> saveSession(AuthSession session) override
    {
        return m_inner->saveSession(std::move(session));
    }
    QCoro::Task<> clearSession() override { return m_inner->clearSession(); }
    QCoro::Task<AuthSession> signIn(QString username, QString password, std::optional<QString> challengeId,
        std::optional<QString> captcha) override
    {
        return m_inner->signIn(
            std::move(username), std::move(password), std::move(challengeId), std::move(captcha));
    }
    QCoro::Task<AuthSession> current(AuthSession session) override
    {
        return m_inner->current(std::move(session));
    }
    QCoro::Task<AuthSession> refresh(AuthSession session) override
    {
        return m_inner->refresh(std::move(session));
    }
    QCoro::Task<> revoke(AuthSession session) override { return m_inner->revoke(std::move(session)); }
    QCoro::Task<WechatChallenge> startWechat() override
    {
        auto starting = m_inner->startWechat();
        const WechatChallenge challenge = co_await std::move(starting);
        QUrl page = challenge.authUrl();
        page.setHost(QStringLiteral("localhost"));
        page.setPort(m_port);
        co_return WechatChallenge(challenge.state(), page, challenge.serviceUrl(), challenge.expiresAt());
    }
    QCoro::Task<WechatResult> checkWechat(WechatChallenge challenge) override
    {
        return m_inner->checkWechat(std::move(challenge));
    }
    QCoro::Task<WechatResult> completeWechat(WechatChallenge challenge, QString redirectUrl) override
    {
        return m_inner->completeWechat(std::move(challenge), std::move(redirectUrl));
    }
    QCoro::Task<HelpLinks> helpLinks() override { return m_inner->helpLinks(); }

private:
    std::shared_ptr<AuthRepository> m_inner;
    quint16 m_port;
};

} // namespace

/// Stands between the web view and the WeChat page's model and writes down what passed.
class RecordingClient final : public QObject, public web::WebViewClient
{
    Q_OBJECT
    Q_INTERFACES(qihe::web::WebViewClient)

public:
    struct Decision
    {
        QString url;
        bool isMainFrame;
        bool allowed;
    };

    explicit RecordingClient(WechatPageModel *model)
        : m_model(model)
    { }

    QList<Decision> decisions;
    QStringList urls;
    int failures = 0;

    std::optional<Decision> decisionFor(const QString &prefix) const
    {
        for (const Decision &decision : decisions) {
            if (decision.url.startsWith(prefix))
                return decision;
        }
        return std::nullopt;
    }

    bool shouldAllowNavigation(const web::NavigationRequest &request) override
    {
        const bool allowed = m_model->shouldAllowNavigation(request);
        decisions.append({request.url, request.isMainFrame, allowed});
        return allowed;
    }
    void onUrlChanged(const QString &url) override
    {
        urls.append(url);
        m_model->onUrlChanged(url);
    }
    void onProgress(int progress) override { m_model->onProgress(progress); }
    void onTap() override { m_model->onTap(); }
    void onLoadStarted() override { m_model->onLoadStarted(); }
    void onMainFrameError() override
    {
        ++failures;
        m_model->onMainFrameError();
    }

private:
    WechatPageModel *m_model;
};

class TestAuthWebView final : public QObject
{
    Q_OBJECT

    testing::BackendFixtureClient m_backend;
    testing::RecordingLinkOpener m_links;
    quint16 m_pagesPort = 0;
    std::unique_ptr<AuthController> m_auth;
    std::unique_ptr<WechatPageModel> m_model;
    std::unique_ptr<RecordingClient> m_client;
    QQmlEngine m_engine;
    std::unique_ptr<QQuickWindow> m_window;
    std::unique_ptr<AuthWebView> m_view;

    void showWebView(const QUrl &initialUrl)
    {
        m_view = testing::showWebView(m_engine, m_window.get(),
            {{QStringLiteral("client"), QVariant::fromValue<QObject *>(m_client.get())},
                {QStringLiteral("initialUrl"), initialUrl}});
    }

    QVariant runScript(const QString &script) { return testing::runPageScript(m_engine, m_view->engineView(), script); }

    // Clicks the middle of the element `id` of the page, or of its QR frame when `inFrame`.
    bool clickOn(const char *id, bool inFrame)
    {
        const QString element = inFrame
            ? QStringLiteral("document.getElementById('qr-frame').contentDocument.getElementById('%1')")
            : QStringLiteral("document.getElementById('%1')");
        const QString script = QStringLiteral(R"((function () {
              var offset = { left: 0, top: 0 };
              if (%1) offset = document.getElementById('qr-frame').getBoundingClientRect();
              var target = %2;
              if (!target) return null;
              var r = target.getBoundingClientRect();
              return [offset.left + r.left + r.width / 2, offset.top + r.top + r.height / 2];
            })())")
                                   .arg(inFrame ? QStringLiteral("true") : QStringLiteral("false"),
                                       element.arg(QLatin1String(id)));
        return testing::clickAtPagePoint(m_window.get(), runScript(script));
    }

    QString title() const { return m_view->engineView()->property("title").toString(); }

    // The middle of the element `id` of the page, as [x, y].
    QVariant pointOf(const char *id)
    {
        return runScript(QStringLiteral("(function () { var r = document.getElementById('%1').getBoundingClientRect(); "
                                        "return [r.left + r.width / 2, r.top + r.height / 2]; })()")
                             .arg(QLatin1String(id)));
    }

    // The page has settled: fully loaded and its QR frame shown.
    bool pageShown()
    {
        return m_view->progress() == 100
            && runScript(
                QStringLiteral("(function () { var f = document.getElementById('qr-frame'); return !!(f && "
                               "f.contentDocument && f.contentDocument.getElementById('open-wechat')); })()"))
                   .toBool();
    }

private slots:
    void initTestCase()
    {
        QVERIFY2(m_backend.isValid(), qPrintable(m_backend.errorString()));
        QFile portFile(QDir(m_backend.folder()).filePath(QStringLiteral("wechat-pages-port")));
        QVERIFY(portFile.open(QIODevice::ReadOnly));
        m_pagesPort = quint16(portFile.readAll().trimmed().toUInt());
        QVERIFY(m_pagesPort != 0);

        auto client = network::platformClient(network::HttpClientOptions {
            .baseUrl = m_backend.origin().toString(), .extraCaFile = m_backend.folder() + "/certs/ca.pem"});
        auto transport = std::make_shared<network::V2Transport>(client);
        auto store = std::make_shared<SecureSessionStore>(
            std::make_shared<testing::MemorySecureStorage>(), m_backend.origin().toString());
        auto repository = std::make_shared<LoopbackPagesRepository>(
            std::make_shared<DefaultAuthRepository>(AuthApi(transport), store), m_pagesPort);
        m_auth = std::make_unique<AuthController>(repository, [client] { client->close(); });
        m_model = std::make_unique<WechatPageModel>(m_auth.get());
        QVERIFY(qobject_cast<web::WebViewClient *>(m_model.get()));

        // Stand-ins for the engine's own dialog module: the engine would show them, and a page
        // waiting on one would stop.
        m_engine.addImportPath(QStringLiteral(QIHE_ENGINE_DIALOGS_DIR));
        g_previousHandler = qInstallMessageHandler(noteEngineDialogs);

        m_window = std::make_unique<QQuickWindow>();
        m_window->resize(480, 720);
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    }

    void init()
    {
        m_links.opened.clear();
        m_links.answer = true;
        g_engineDialogs.clear();
        m_client = std::make_unique<RecordingClient>(m_model.get());
        m_model->open();
        QTRY_COMPARE_WITH_TIMEOUT(m_auth->state().phase(), AuthPhase::wechatPending, 10000);
        showWebView(m_model->authUrl());
        // Without the backend's CA in the NSS database the page never loads.
        QTRY_VERIFY_WITH_TIMEOUT(pageShown(), 20000);
    }

    void cleanup()
    {
        m_view.reset();
        m_model->popped();
        if (m_auth->state().phase() == AuthPhase::authenticated)
            QCoro::waitFor(m_auth->signOut());
        m_client.reset();
    }

    void cleanupTestCase() { m_auth->dispose(); }

    void showsTheSchoolsPage()
    {
        QCOMPARE(m_view->engineView()->property("title").toString(),
            QStringLiteral("统一身份认证 - 微信扫码登录"));
        const QString page = m_model->authUrl().toString(QUrl::FullyEncoded);
        QCOMPARE(m_view->url(), page);
        QVERIFY(!m_client->decisions.isEmpty());
        QCOMPARE(m_client->decisions[0].url, page);
        QVERIFY(m_client->decisions[0].isMainFrame);
        QVERIFY(m_client->decisions[0].allowed);
        // The QR code's frame loads through the policy too, as a frame.
        const auto frame = m_client->decisionFor(
            QStringLiteral("https://localhost:%1/authserver/wechat/qrcode").arg(m_pagesPort));
        QVERIFY(frame);
        QVERIFY(!frame->isMainFrame);
        QVERIFY(frame->allowed);
        // Each navigation is asked about once: the request guard takes the policy's answer.
        const auto askedAbout = [this](const QString &prefix) {
            return std::count_if(m_client->decisions.cbegin(), m_client->decisions.cend(),
                [&prefix](
                    const RecordingClient::Decision &decision) { return decision.url.startsWith(prefix); });
        };
        QCOMPARE(askedAbout(page), 1);
        QCOMPARE(askedAbout(frame->url), 1);
        QCOMPARE(m_model->progress(), 100);
        QVERIFY(!m_model->progressVisible());
        QCOMPARE(m_client->failures, 0);
    }

    void weixinLinkOpensWeChat_data()
    {
        QTest::addColumn<QByteArray>("link");
        QTest::addColumn<bool>("inFrame");
        QTest::addColumn<bool>("installed");
        QTest::addRow("on the page") << QByteArray("open-wechat-here") << false << true;
        QTest::addRow("on the page, no WeChat") << QByteArray("open-wechat-here") << false << false;
        // A frame never opens an outside app.
        QTest::addRow("in the QR frame") << QByteArray("open-wechat") << true << true;
    }

    // A link to an unknown scheme may reach the load callbacks before (or without) the navigation
    // request: real clicks show what the engine does.
    void weixinLinkOpensWeChat()
    {
        QFETCH(QByteArray, link);
        QFETCH(bool, inFrame);
        QFETCH(bool, installed);
        m_links.answer = installed;
        QSignalSpy messages(m_model.get(), &WechatPageModel::messageRequested);
        const QString page = m_view->url();

        QVERIFY(clickOn(link.constData(), inFrame));
        QTRY_VERIFY(m_client->decisionFor(QStringLiteral("weixin:")));
        const auto decision = m_client->decisionFor(QStringLiteral("weixin:"));
        QCOMPARE(decision->isMainFrame, !inFrame);
        QVERIFY(!decision->allowed);
        if (inFrame) {
            QTest::qWait(300);
            QVERIFY(m_links.opened.isEmpty());
        } else {
            QTRY_COMPARE(m_links.opened, QList<QUrl> {QUrl(QStringLiteral("weixin://dl/scan"))});
        }
        QCOMPARE(messages.count(), installed || inFrame ? 0 : 1);

        // The page stays as it was.
        QTRY_VERIFY(pageShown());
        QCOMPARE(m_view->url(), page);
        QCOMPARE(m_client->failures, 0);
        QVERIFY(!m_model->loadFailedVisible());
        QCOMPARE(m_auth->state().phase(), AuthPhase::wechatPending);
    }

    // The page's script asks for WeChat twenty times in 1.2 s: the page that loaded opens it
    // once; then each tap in the page lets one more through.
    void weChatOpensOncePerTap()
    {
        const QString burst = QStringLiteral(
            "(function () { var n = 0; var t = setInterval(function () { "
            "location.href = 'weixin://dl/scan?n=' + n; "
            "if (++n === 20) { clearInterval(t); document.title = 'burst ' + document.title; } "
            "}, 60); return 1; })()");
        runScript(burst);
        QTRY_VERIFY_WITH_TIMEOUT(title().startsWith(QStringLiteral("burst")), 10000);
        QTest::qWait(300);
        QCOMPARE(m_links.opened.size(), 1);

        QVERIFY(testing::clickAtPagePoint(m_window.get(), pointOf("status")));
        runScript(burst);
        QTRY_VERIFY_WITH_TIMEOUT(title().startsWith(QStringLiteral("burst burst")), 10000);
        QTest::qWait(300);
        QCOMPARE(m_links.opened.size(), 2);
        QVERIFY(pageShown());
        QCOMPARE(m_client->failures, 0);
    }

    // Each is answered at once as a student who said no: the page's script goes on (its title
    // tells), and the engine shows nothing of its own.
    void dialogsAndPermissionsAreRefused_data()
    {
        QTest::addColumn<QString>("script");
        QTest::addColumn<QString>("after");
        QTest::addRow("alert") << QStringLiteral("alert('请确认'); document.title = 'went on';")
                               << QStringLiteral("went on");
        QTest::addRow("confirm") << QStringLiteral("document.title = 'went on ' + confirm('确认付款？');")
                                 << QStringLiteral("went on false");
        QTest::addRow("prompt") << QStringLiteral("document.title = 'went on ' + prompt('请输入支付密码');")
                                << QStringLiteral("went on null");
        QTest::addRow("geolocation") << QStringLiteral(
            "navigator.geolocation.getCurrentPosition(function () { document.title = 'went on, located'; }, "
            "function (e) { document.title = 'went on ' + e.code; });")
                                     << QStringLiteral("went on 1"); // PERMISSION_DENIED
        QTest::addRow("notifications") << QStringLiteral(
            "Notification.requestPermission().then(function (p) { document.title = 'went on ' + p; });")
                                       << QStringLiteral("went on denied");
    }

    void dialogsAndPermissionsAreRefused()
    {
        QFETCH(QString, script);
        QFETCH(QString, after);
        runScript(QStringLiteral("setTimeout(function () { %1 }, 0); 1").arg(script));
        QTRY_COMPARE_WITH_TIMEOUT(title(), after, 10000);
        QVERIFY(pageShown());
        QCOMPARE(g_engineDialogs, QStringList());
    }

    // A file or colour picker, a context menu, a credentials prompt: none is shown, and a page
    // that asks for credentials shows what the server sent without them.
    void pickersMenusAndCredentialsAreRefused()
    {
        runScript(QStringLiteral("document.body.insertAdjacentHTML('afterbegin', "
                                 "'<input type=\"file\" id=\"file\"><input type=\"color\" id=\"colour\">'); 1"));
        QVERIFY(testing::clickAtPagePoint(m_window.get(), pointOf("file")));
        QVERIFY(testing::clickAtPagePoint(m_window.get(), pointOf("colour")));
        const QVariantList point = pointOf("status").toList();
        QCOMPARE(point.size(), 2);
        QTest::mouseClick(m_window.get(), Qt::RightButton, {}, QPoint(point[0].toInt(), point[1].toInt()));
        QTest::qWait(500);
        QCOMPARE(g_engineDialogs, QStringList());
        QVERIFY(pageShown());

        runScript(QStringLiteral("location.href = 'https://localhost:%1/__test/web/login'; 1").arg(m_backend.port()));
        QTRY_COMPARE_WITH_TIMEOUT(
            runScript(QStringLiteral("(function () { var e = document.getElementById('denied'); "
                                     "return e ? e.textContent : ''; })()"))
                .toString(),
            QStringLiteral("需要登录"), 20000);
        QCOMPARE(g_engineDialogs, QStringList());
    }

    void unencryptedLinkIsRefusedWithANotice()
    {
        QSignalSpy messages(m_model.get(), &WechatPageModel::messageRequested);
        const QString page = m_view->url();
        QVERIFY(clickOn("help", false));
        QTRY_VERIFY(m_client->decisionFor(QStringLiteral("http:")));
        const auto decision = m_client->decisionFor(QStringLiteral("http:"));
        QVERIFY(decision->isMainFrame);
        QVERIFY(!decision->allowed);
        QTRY_COMPARE(messages.count(), 1);
        QCOMPARE(messages[0][0].toString(), QStringLiteral("已阻止不受支持的页面跳转"));

        QTRY_VERIFY(pageShown());
        QCOMPARE(m_view->url(), page);
        QVERIFY(m_links.opened.isEmpty());
        QCOMPARE(m_client->failures, 0);
        QVERIFY(!m_model->loadFailedVisible());
    }

    void unreachablePageIsAFailure()
    {
        // A port that was just free: nothing answers there.
        QTcpServer probe;
        QVERIFY(probe.listen(QHostAddress::LocalHost));
        const quint16 closed = probe.serverPort();
        probe.close();

        m_view.reset();
        m_client->failures = 0;
        showWebView(QUrl(QStringLiteral("https://localhost:%1/authserver/login").arg(closed)));
        QSignalSpy failed(m_view.get(), &AuthWebView::mainFrameError);
        QTRY_COMPARE_WITH_TIMEOUT(failed.count(), 1, 20000);
        QCOMPARE(failed[0][0].toInt(), -102); // ERR_CONNECTION_REFUSED
        QCOMPARE(m_client->failures, 1);
        QVERIFY(m_model->loadFailedVisible());
    }

    // Last: it signs in.
    void confirmedScanRedirectSignsIn()
    {
        const QString state = m_auth->state().wechatChallenge()->state();
        QVERIFY(m_backend.control(Json {{"scenario", "wechat_confirm"}, {"state", state.toStdString()}}));

        // The page's script follows the confirmation to the portal with a ticket; the view hands it
        // to the controller, which completes the sign-in with the backend.
        QTRY_COMPARE_WITH_TIMEOUT(m_auth->state().phase(), AuthPhase::authenticated, 15000);
        QCOMPARE(m_auth->state().session()->source(), QStringLiteral("wechat"));
        const QString portal
            = QStringLiteral("https://%1/portal/").arg(QString::fromUtf8(build::kPortalHost));
        const auto decision = m_client->decisionFor(portal);
        QVERIFY(decision);
        QVERIFY(decision->isMainFrame);
        QVERIFY(!decision->allowed);
        QVERIFY(decision->url.contains(QStringLiteral("ticket=ST-")));
        // The portal page was never loaded.
        for (const QString &url : std::as_const(m_client->urls))
            QVERIFY2(!url.startsWith(portal), qPrintable(url));
        QVERIFY(!m_view->url().startsWith(portal));
        QCOMPARE(m_client->failures, 0);
    }
};

/// The load errors that count as the page failing to load; needs no page.
class TestLoadErrorCodes final : public QObject
{
    Q_OBJECT

private slots:
    void loadErrorCodes_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<bool>("byGuard"); // the view's own guard blocked the request
        QTest::addColumn<bool>("failure");
        QTest::addRow("aborted") << -3 << false << false;
        QTest::addRow("blocked by the view") << -20 << true << false;
        // The engine refuses a request of its own accord (a cross-origin Referer with a path):
        // the page would stay blank.
        QTest::addRow("blocked by the engine") << -20 << false << true;
        QTest::addRow("connection refused") << -102 << false << true;
        QTest::addRow("name not resolved") << -105 << false << true;
        QTest::addRow("certificate authority invalid") << -202 << false << true;
        QTest::addRow("HTTP 404") << 404 << false << true;
    }

    void loadErrorCodes()
    {
        QFETCH(int, code);
        QFETCH(bool, byGuard);
        QFETCH(bool, failure);
        QCOMPARE(countsAsPageLoadFailure(code, byGuard), failure);
    }
};

// Makes a throw-away NSS database in `home` that trusts the backend fixture's CA: the web engine
// checks certificates through NSS, not through Qt.
int main(int argc, char *argv[])
{
    return testing::runWebEngineTest(argc, argv, [&] {
        TestLoadErrorCodes codes;
        TestAuthWebView view;
        const int failedCodes = QTest::qExec(&codes, argc, argv);
        return failedCodes | QTest::qExec(&view, argc, argv);
    });
}

#include "tst_auth_web_view.moc"
