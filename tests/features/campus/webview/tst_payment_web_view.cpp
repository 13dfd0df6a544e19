// The school's cashier page in the real web view, against the local backend's cashier: an h5 page
// and a posted form both load; payment-app links reach the platform once (or say what to do), and
// once per tap however often the page's script asks; a plain http link goes nowhere; the
// provider's page gets the order's Referer on its own request on the first visit only, a posted
// form keeps its body and a frame its place, an order page on another origin loads, and a form
// field that reads like a call of submit still posts; paying reaches the school's success address and closes the page; a WeChat in-app
// order shows its message; and a top-up of 50.00 goes from the sheet through the cashier to
// "充值已到账".
//
// Run under xvfb-run with QTWEBENGINE_DISABLE_SANDBOX=1 when root (see CMakeLists.txt); the test
// makes its own NSS database in a throw-away home that trusts the backend fixture's CA.

#include "core/network/platform_client.h"
#include "core/platform/app_lifecycle.h"
#include "features/auth/auth/auth_factory.h"
#include "features/auth/webview/auth_web_view.h"
#include "features/campus/application/campus_controller.h"
#include "features/campus/campus/campus_factory.h"
#include "features/campus/presentation/recharge/recharge_flow_model.h"
#include "features/campus/webview/payment_web_page_model.h"
#include "support/backend_fixture_client.h"
#include "support/memory_secure_storage.h"
#include "support/recording_link_opener.h"
#include "support/web_view_test.h"

#include <qihe/build_settings.h>

#include <QCoroTask>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTest>

using namespace qihe;
using namespace qihe::campus;
using namespace qihe::testing;
using namespace Qt::StringLiterals;

using Step = RechargeFlowModel::Step;


class TestPaymentWebView final : public QObject
{
    Q_OBJECT

    BackendFixtureClient m_backend;
    RecordingLinkOpener m_links;
    std::unique_ptr<auth::AuthController> m_auth;
    std::unique_ptr<CampusController> m_campus;
    platform::AppLifecycle m_lifecycle;
    QQmlEngine m_engine;
    std::unique_ptr<QQuickWindow> m_window;
    std::unique_ptr<RechargeFlowModel> m_flow;
    std::unique_ptr<PaymentWebPageModel> m_model;
    std::unique_ptr<auth::AuthWebView> m_view;
    std::unique_ptr<QSignalSpy> m_closes;

    std::shared_ptr<network::HttpClient> client() const
    {
        return network::platformClient(network::HttpClientOptions {
            .baseUrl = m_backend.origin().toString(), .extraCaFile = m_backend.folder() + u"/certs/ca.pem"_s});
    }

    QString backendOrigin() const { return u"https://localhost:%1"_s.arg(m_backend.port()); }

    // The school's card web host of the order, pointed at the local backend.
    QUrl local(const QUrl &url) const
    {
        if (url.host() != QUrl(QString::fromUtf8(build::kCardOrigin)).host())
            return url;
        QUrl moved = url;
        moved.setHost(u"localhost"_s);
        moved.setPort(m_backend.port());
        return moved;
    }

    PaymentResult localResult(const PaymentResult &result) const
    {
        PaymentResult::Fields fields {result.type(), result.payCode(), result.orderNo(), result.payTime(),
            result.form(), result.h5Url(), result.referer(), result.officialTransferUrl(),
            result.webCheckoutKey(), result.wechatJsapi()};
        if (fields.h5Url)
            fields.h5Url = local(*fields.h5Url);
        if (fields.referer)
            fields.referer = local(*fields.referer);
        if (fields.form)
            fields.form = PaymentHtmlForm(local(fields.form->action()), fields.form->fields());
        return PaymentResult(fields);
    }

    // A card top-up of 50.00 with the pay method `code`, confirmed: the sheet asks for the cashier.
    // False (the test has failed) when it did not get there.
    bool topUp(const QString &code)
    {
        topUpSteps(code);
        return !QTest::currentTestFailed();
    }

    void topUpSteps(const QString &code)
    {
        m_flow = std::make_unique<RechargeFlowModel>();
        m_flow->setCampus(m_campus.get());
        m_flow->setLifecycle(&m_lifecycle);
        m_flow->start();
        QTRY_COMPARE_WITH_TIMEOUT(m_flow->formView(), RechargeFlowModel::FormView::Ready, 60000);
        const QVariantList methods = m_flow->methods();
        int index = -1;
        for (int i = 0; i < methods.size(); ++i) {
            if (methods[i].toMap().value(u"code"_s).toString() == code)
                index = i;
        }
        QVERIFY(index >= 0);
        m_flow->chooseMethod(index);
        for (const QChar key : u"50"_s)
            m_flow->pressKey(RechargeFlowModel::Pad::Amount, QString(key));
        m_flow->next();
        QCOMPARE(m_flow->step(), Step::Confirm);
        QSignalSpy cashier(m_flow.get(), &RechargeFlowModel::paymentPageRequested);
        m_flow->confirm();
        QTRY_COMPARE_WITH_TIMEOUT(cashier.count(), 1, 60000);
        QCOMPARE(m_flow->step(), Step::Pending);
        QVERIFY(m_flow->paymentResult());
    }

    // The cashier page for the open order, shown in the window.
    bool openCashier()
    {
        openCashierSteps();
        return !QTest::currentTestFailed();
    }

    void openCashierSteps() { openCashierSteps(localResult(*m_flow->paymentResult())); }

    // The cashier page for `result`, shown in the window.
    bool openCashier(const PaymentResult &result)
    {
        openCashierSteps(result);
        return !QTest::currentTestFailed();
    }

    void openCashierSteps(const PaymentResult &result)
    {
        m_model = std::make_unique<PaymentWebPageModel>();
        m_model->setHosts({QUrl(QString::fromUtf8(build::kCardOrigin)).host(), u"127.0.0.1"_s});
        m_model->setResult(result);
        m_closes = std::make_unique<QSignalSpy>(m_model.get(), &PaymentWebPageModel::closeRequested);
        if (!m_model->hasWebView())
            return;
        m_view = showWebView(m_engine, m_window.get(),
            {
                {u"client"_s, QVariant::fromValue<QObject *>(m_model.get())},
                {u"initialUrl"_s, m_model->initialUrl()},
                {u"initialHeaders"_s, m_model->initialHeaders()},
                {u"initialHtml"_s, m_model->initialHtml()},
                {u"baseUrl"_s, m_model->baseUrl()},
            });
    }

    QVariant runScript(const QString &script) { return runPageScript(m_engine, m_view->engineView(), script); }

    QString textOf(const char *id)
    {
        return runScript(u"(function () { var e = document.getElementById('%1'); return e ? e.textContent : null; })()"_s
                             .arg(QLatin1String(id)))
            .toString();
    }

    // The cashier's order page has loaded.
    bool orderShown() { return m_view->progress() == 100 && textOf("amount") == u"¥50.00"; }

    bool clickOn(const char *id)
    {
        return clickAtPagePoint(m_window.get(),
            runScript(u"(function () { var t = document.getElementById('%1'); if (!t) return null; "
                      "t.scrollIntoView(); var r = t.getBoundingClientRect(); "
                      "return [r.left + r.width / 2, r.top + r.height / 2]; })()"_s.arg(QLatin1String(id))));
    }

    // The requests the backend's echo page got, and forgets them.
    QList<Json> echoes()
    {
        const HttpExchange exchange = m_backend.post(u"/__test/control"_s,
            QByteArray::fromStdString(Json {{"scenario", "web_echoes"}, {"clear", true}}.dump()));
        QList<Json> list;
        if (const auto json = exchange.json(); json && json->contains("echoes")) {
            for (const Json &echo : json->at("echoes"))
                list.append(echo);
        }
        return list;
    }

    static QString member(const Json &echo, const char *name)
    {
        return QString::fromStdString(echo.value(name, std::string()));
    }

    QString title() const { return m_view->engineView()->property("title").toString(); }

    QStringList referers(bool clear)
    {
        const HttpExchange exchange = m_backend.post(u"/__test/control"_s,
            QByteArray::fromStdString(Json {{"scenario", "cashier_referers"}, {"clear", clear}}.dump()));
        QStringList list;
        if (const auto json = exchange.json(); json && json->contains("referers")) {
            for (const Json &referer : json->at("referers"))
                list.append(QString::fromStdString(referer.get<std::string>()));
        }
        return list;
    }

private slots:
    void initTestCase()
    {
        QVERIFY2(m_backend.isValid(), qPrintable(m_backend.errorString()));
        QVERIFY(m_backend.control(Json {{"scenario", "campus_reset"}}));
        m_auth = auth::createAuthController(client(), std::make_shared<MemorySecureStorage>());
        QCoro::waitFor(m_auth->signIn(u"2024010101"_s, u"qihe-demo-2024"_s));
        QCOMPARE(m_auth->state().phase(), auth::AuthPhase::authenticated);
        m_campus = createCampusController(m_auth.get(), client(), std::make_shared<MemorySecureStorage>());
        m_engine.addImportPath(u"qrc:/qt/qml"_s);
        m_window = std::make_unique<QQuickWindow>();
        m_window->resize(420, 760);
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    }

    void init()
    {
        m_links.opened.clear();
        m_links.answer = true;
        referers(true);
        echoes();
    }

    void cleanup()
    {
        if (m_model)
            m_model->popped();
        m_view.reset();
        m_model.reset();
        m_flow.reset();
        m_campus->payments().beginNewPayment(true);
    }

    void cleanupTestCase()
    {
        m_campus->dispose();
        if (m_auth->state().phase() == auth::AuthPhase::authenticated)
            QCoro::waitFor(m_auth->signOut());
        m_auth->dispose();
    }

    void bothPageKindsLoad_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addRow("h5 address with its Referer") << u"02"_s;
        QTest::addRow("posted form") << u"01"_s;
    }

    void bothPageKindsLoad()
    {
        QFETCH(QString, code);
        QVERIFY(topUp(code));
        QVERIFY(openCashier());
        QVERIFY(m_model->hasWebView());
        QTRY_VERIFY_WITH_TIMEOUT(orderShown(), 20000);
        QTRY_VERIFY(!m_model->loading());
        QCOMPARE(m_model->errorMessage(), QString());
        QVERIFY(m_view->url().contains(code == u"02" ? u"/cashier/h5"_s : u"/cashier/gateway"_s));
    }

    void paymentAppLinks_data()
    {
        QTest::addColumn<QByteArray>("link");
        QTest::addColumn<bool>("installed");
        QTest::addColumn<QString>("opened");
        QTest::addColumn<bool>("byScript"); // the page's script goes there, no tap
        const QString alipays = u"alipays://platformapi/startapp?appId=20000067&orderNo="_s;
        QTest::addRow("alipays") << QByteArray("alipays") << true << alipays << false;
        QTest::addRow("alipays, no app") << QByteArray("alipays") << false << alipays << false;
        QTest::addRow("Android intent") << QByteArray("intent") << true << u"alipays://platformapi/startapp?orderNo="_s
                                        << false;
        QTest::addRow("alipays from the page's script") << QByteArray("alipays") << true << alipays << true;
    }

    // Real clicks: a link of an unknown scheme may skip the policy, which only clicks show. Cashier
    // pages also send the student on by script, without a tap.
    void paymentAppLinks()
    {
        QFETCH(QByteArray, link);
        QFETCH(bool, installed);
        QFETCH(QString, opened);
        QFETCH(bool, byScript);
        QVERIFY(topUp(u"02"_s));
        QVERIFY(openCashier());
        QTRY_VERIFY_WITH_TIMEOUT(orderShown(), 20000);
        m_links.answer = installed;
        const QString page = m_view->url();

        if (byScript)
            runScript(u"location.href = document.getElementById('%1').href"_s.arg(QLatin1String(link)));
        else
            QVERIFY(clickOn(link.constData()));
        QTRY_COMPARE(m_links.opened.size(), 1);
        QVERIFY2(m_links.opened[0].toString(QUrl::FullyEncoded).startsWith(opened),
            qPrintable(m_links.opened[0].toString()));
        QTRY_VERIFY(!m_model->launching());
        QCOMPARE(m_model->errorMessage(),
            installed ? QString() : u"未能打开支付应用，请确认已安装微信或支付宝"_s);
        // The page stays, and nothing else was opened.
        QTest::qWait(300);
        QCOMPARE(m_links.opened.size(), 1);
        QCOMPARE(m_view->url(), page);
        QCOMPARE(m_closes->count(), 0);
    }

    void plainHttpGoesNowhere()
    {
        QVERIFY(topUp(u"02"_s));
        QVERIFY(openCashier());
        QTRY_VERIFY_WITH_TIMEOUT(orderShown(), 20000);
        const QString page = m_view->url();
        QVERIFY(clickOn("http"));
        QTest::qWait(500);
        QVERIFY(orderShown());
        QCOMPARE(m_view->url(), page);
        QVERIFY(m_links.opened.isEmpty());
        QCOMPARE(m_model->errorMessage(), QString());
    }

    void providerGetsTheRefererOnTheFirstVisit()
    {
        QVERIFY(topUp(u"02"_s));
        QVERIFY(openCashier());
        QTRY_VERIFY_WITH_TIMEOUT(orderShown(), 20000);
        const QString referer = m_model->initialHeaders().value(u"Referer"_s).toString();
        QCOMPARE(referer, backendOrigin() + u'/');

        QVERIFY(clickOn("provider"));
        QTRY_COMPARE_WITH_TIMEOUT(textOf("referer"), referer, 20000);
        QVERIFY(m_view->url().startsWith(u"https://127.0.0.1:"_s));
        // One visit, carrying the Referer on its own request.
        QCOMPARE(referers(true), QStringList {referer});
        QCOMPARE(m_model->errorMessage(), QString());

        // Visited: the same address again goes as it is, with the engine's own Referer.
        runScript(u"location.href = location.href"_s);
        QTRY_COMPARE_WITH_TIMEOUT(referers(false).size(), 1, 20000);
        QVERIFY(referers(false).constFirst() != referer);
    }

    // The order's Referer goes on the request itself: a posted form keeps its method and body,
    // and an order whose Referer names a page of another origin loads, with what the engine lets
    // through (the origin; the whole address without its fragment on the same origin).
    void cashierGetsTheOrdersRefererOnItsOwnRequest_data()
    {
        QTest::addColumn<bool>("form");
        QTest::addColumn<QString>("host"); // of the cashier's page
        QTest::addColumn<QString>("referer"); // the order's, %1 the backend's port
        QTest::addColumn<QString>("sent"); // the Referer the cashier got
        const QString order = u"https://localhost:%1/pay/order?orderNo=R1&amount=50.00#/pages/recharge"_s;
        QTest::addRow("a form posted to the cashier") << true << u"127.0.0.1"_s << order << u"https://localhost:%1/"_s;
        QTest::addRow("an order page on another origin") << false << u"127.0.0.1"_s << order
                                                         << u"https://localhost:%1/"_s;
        QTest::addRow("an order page on the order's origin")
            << false << u"localhost"_s << order << u"https://localhost:%1/pay/order?orderNo=R1&amount=50.00"_s;
    }

    void cashierGetsTheOrdersRefererOnItsOwnRequest()
    {
        QFETCH(bool, form);
        QFETCH(QString, host);
        QFETCH(QString, referer);
        QFETCH(QString, sent);
        const QString port = QString::number(m_backend.port());
        const QUrl cashier(u"https://%1:%2/__test/web/echo?orderNo=R1"_s.arg(host, port));
        PaymentResult::Fields fields {form ? u"html_post"_s : u"h5_url"_s, form ? u"01"_s : u"02"_s};
        fields.referer = QUrl(referer.arg(port));
        if (form)
            fields.form = PaymentHtmlForm(cashier, TextMap({{u"orderNo"_s, u"R1"_s}, {u"amount"_s, u"50.00"_s}}));
        else
            fields.h5Url = cashier;
        QVERIFY(openCashier(PaymentResult(fields)));

        QTRY_COMPARE_WITH_TIMEOUT(textOf("method"), form ? u"POST"_s : u"GET"_s, 20000);
        QTRY_VERIFY(!m_model->loading());
        QCOMPARE(m_model->errorMessage(), QString());
        const QList<Json> got = echoes();
        QCOMPARE(got.size(), 1);
        QCOMPARE(member(got[0], "method"), form ? u"POST"_s : u"GET"_s);
        QCOMPARE(member(got[0], "host"), host);
        QCOMPARE(member(got[0], "body"), form ? u"orderNo=R1&amount=50.00"_s : QString());
        QCOMPARE(member(got[0], "referer"), sent.arg(port));
    }

    // A frame of the order page going to the provider's cashier stays in its frame: the page
    // stays as it was.
    void cashierInAFrameStaysInItsFrame()
    {
        QVERIFY(topUp(u"02"_s));
        QVERIFY(openCashier());
        QTRY_VERIFY_WITH_TIMEOUT(orderShown(), 20000);
        const QString page = m_view->url();
        runScript(u"var f = document.createElement('iframe'); f.id = 'cashier'; "
                  "f.src = 'https://127.0.0.1:%1/__test/web/echo?frame=1'; document.body.appendChild(f); 1"_s.arg(
            m_backend.port()));
        QList<Json> got;
        QTRY_VERIFY_WITH_TIMEOUT((got += echoes(), !got.isEmpty()), 20000);
        QCOMPARE(member(got[0], "target"), u"/__test/web/echo?frame=1"_s);
        QTest::qWait(500);
        QCOMPARE(m_view->url(), page);
        QVERIFY(orderShown());
        QVERIFY(runScript(u"!!document.getElementById('cashier')"_s).toBool());
        QCOMPARE(m_model->errorMessage(), QString());
    }

    // The school's form posts itself even when a field's value reads like a call of submit.
    void formWhoseFieldReadsLikeACallPosts()
    {
        QVERIFY(topUp(u"01"_s));
        const PaymentResult school = localResult(*m_flow->paymentResult());
        QVERIFY(school.form());
        QList<TextMap::Entry> fields = school.form()->fields().entries();
        fields.append({u"remark"_s, u"form.submit()"_s});
        PaymentResult::Fields changed {school.type(), school.payCode()};
        changed.form = PaymentHtmlForm(school.form()->action(), TextMap(fields));
        QVERIFY(openCashier(PaymentResult(changed)));
        QTRY_VERIFY_WITH_TIMEOUT(orderShown(), 20000);
        QCOMPARE(m_model->errorMessage(), QString());
    }

    // The page's script asks for a payment app twenty times in 1.2 s: the page that loaded opens
    // one; then each tap in the page lets one more through.
    void oneOutsideAppPerTap()
    {
        QVERIFY(topUp(u"02"_s));
        QVERIFY(openCashier());
        QTRY_VERIFY_WITH_TIMEOUT(orderShown(), 20000);
        const QString burst = u"(function () { var n = 0; var t = setInterval(function () { "
                              "location.href = 'alipays://platformapi/startapp?n=' + n; "
                              "if (++n === 20) { clearInterval(t); document.title = 'burst ' + document.title; } "
                              "}, 60); return 1; })()"_s;
        runScript(burst);
        QTRY_VERIFY_WITH_TIMEOUT(title().startsWith(u"burst"_s), 10000);
        QTest::qWait(300);
        QCOMPARE(m_links.opened.size(), 1);

        QVERIFY(clickOn("amount"));
        runScript(burst);
        QTRY_VERIFY_WITH_TIMEOUT(title().startsWith(u"burst burst"_s), 10000);
        QTest::qWait(300);
        QCOMPARE(m_links.opened.size(), 2);
        QVERIFY(orderShown());
        QCOMPARE(m_model->errorMessage(), QString());
    }

    void payingClosesThePage()
    {
        QVERIFY(topUp(u"02"_s));
        QVERIFY(openCashier());
        QTRY_VERIFY_WITH_TIMEOUT(orderShown(), 20000);
        QVERIFY(clickOn("confirm"));
        QTRY_COMPARE_WITH_TIMEOUT(m_closes->count(), 1, 20000);
        // The school's success address was never loaded: the redirect to it was refused, and the
        // order page is still the document shown (the view's address may show the refused
        // redirect's for a moment).
        QTest::qWait(300);
        const QString shown = runScript(u"location.href"_s).toString();
        QVERIFY2(shown.contains(u"/cashier/h5"_s), qPrintable(shown));
        QCOMPARE(textOf("amount"), u"¥50.00"_s);
        QCOMPARE(m_model->errorMessage(), QString());
    }

    void weChatInAppOrderSaysWhatToDo()
    {
        QVERIFY(topUp(u"04"_s));
        QVERIFY(openCashier());
        QVERIFY(!m_model->hasWebView());
        QVERIFY(!m_model->loading());
        QCOMPARE(m_model->errorMessage(),
            u"学校返回的是微信内支付入口，本应用无法直接打开。请返回核对，并通过学校微信服务完成支付。"_s);
    }

    // The page as the student sees it, photographed when QIHE_SCREENSHOT_DIR names a folder: over
    // the backend's order page and the posted form, and with each of its panels.
    void photographs_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("dark");
        for (const char *kind : {"cashier_h5", "cashier_form", "cashier_error_wechat", "cashier_error_app",
                 "cashier_error_load", "cashier_error_nothing"}) {
            QTest::addRow("%s light", kind) << QString::fromLatin1(kind) << false;
            QTest::addRow("%s dark", kind) << QString::fromLatin1(kind) << true;
        }
    }

    void photographs()
    {
        QFETCH(QString, kind);
        QFETCH(bool, dark);
        const QString folder = qEnvironmentVariable("QIHE_SCREENSHOT_DIR");
        if (folder.isEmpty())
            QSKIP("photographs only with QIHE_SCREENSHOT_DIR");
        QVERIFY(topUp(kind == u"cashier_form" ? u"01"_s : kind == u"cashier_error_wechat" ? u"04"_s : u"02"_s));
        m_model = std::make_unique<PaymentWebPageModel>();
        m_model->setHosts({QUrl(QString::fromUtf8(build::kCardOrigin)).host(), u"127.0.0.1"_s});
        PaymentResult result = localResult(*m_flow->paymentResult());
        if (kind == u"cashier_error_load") {
            // A port that was just free: nothing answers there.
            QTcpServer probe;
            QVERIFY(probe.listen(QHostAddress::LocalHost));
            const quint16 closed = probe.serverPort();
            probe.close();
            PaymentResult::Fields fields {result.type(), result.payCode()};
            fields.h5Url = QUrl(u"https://localhost:%1/cashier/h5"_s.arg(closed));
            result = PaymentResult(fields);
        } else if (kind == u"cashier_error_nothing") {
            result = PaymentResult(PaymentResult::Fields {u"balance_payment"_s, u"06"_s});
        }
        m_model->setResult(result);

        // The page under a theme of its own, light or dark.
        QQmlComponent component(&m_engine);
        component.setData("import QtQuick\nimport Qihe.Theme\nimport Qihe.CampusWeb\n"
                          "Item {\n"
                          "    id: box\n"
                          "    required property QtObject flow\n"
                          "    required property QtObject pageModel\n"
                          "    required property int mode\n"
                          "    ThemeSettings { id: settings }\n"
                          "    ThemeScope.settings: settings\n"
                          "    Component.onCompleted: settings.setModeIndex(box.mode)\n"
                          "    PaymentWebViewPage { anchors.fill: parent; flow: box.flow; model: box.pageModel }\n"
                          "}\n",
            QUrl());
        std::unique_ptr<QQuickItem> page(qobject_cast<QQuickItem *>(component.createWithInitialProperties(
            {{u"flow"_s, QVariant::fromValue<QObject *>(m_flow.get())},
                {u"pageModel"_s, QVariant::fromValue<QObject *>(m_model.get())}, {u"mode"_s, dark ? 2 : 1}})));
        QVERIFY2(page, qPrintable(component.errorString()));
        QQmlEngine::setObjectOwnership(page.get(), QQmlEngine::CppOwnership);
        page->setSize(QSizeF(390, 760));
        page->setParentItem(m_window->contentItem());

        if (kind == u"cashier_error_app") {
            QTRY_VERIFY_WITH_TIMEOUT(!m_model->loading(), 20000);
            m_links.answer = false;
            QVERIFY(!m_model->shouldAllowNavigation({u"alipays://platformapi/startapp?appId=20000067"_s, true}));
            QTRY_VERIFY(!m_model->launching());
        }
        QTRY_VERIFY_WITH_TIMEOUT(!m_model->loading(), 20000);
        const bool panel = kind.startsWith(u"cashier_error");
        QTRY_COMPARE_WITH_TIMEOUT(m_model->errorMessage().isEmpty(), !panel, 20000);
        QTest::qWait(1500); // the page paints
        const QImage shot = m_window->grabWindow().copy(0, 0, 390 * m_window->devicePixelRatio(),
            760 * m_window->devicePixelRatio());
        QVERIFY(shot.save(QDir(folder).filePath(kind + (dark ? u"_dark.png"_s : u"_light.png"_s))));
        m_model->popped();
    }

    // Last: it pays.
    void topUpArrivesAfterTheCashier()
    {
        QVERIFY(topUp(u"02"_s));
        QVERIFY(openCashier());
        QTRY_VERIFY_WITH_TIMEOUT(orderShown(), 20000);
        QVERIFY(clickOn("confirm"));
        QTRY_COMPARE_WITH_TIMEOUT(m_closes->count(), 1, 20000);
        m_model->popped();
        m_view.reset();
        m_flow->paymentPageClosed();
        QTRY_COMPARE_WITH_TIMEOUT(m_flow->step(), Step::Done, 20000);
        QCOMPARE(m_flow->doneTitle(), u"充值已到账"_s);
        QCOMPARE(m_flow->donePrefix(), u"+¥"_s);
        QCOMPARE(m_flow->doneAmount(), 50.0);
        QCOMPARE(m_campus->payments().phase(), PaymentPhase::idle);
    }
};

int main(int argc, char *argv[])
{
    return runWebEngineTest(argc, argv, [&] {
        TestPaymentWebView test;
        return QTest::qExec(&test, argc, argv);
    });
}

#include "tst_payment_web_view.moc"
