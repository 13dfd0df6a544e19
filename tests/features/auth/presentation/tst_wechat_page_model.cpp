/*
 * Drives the WeChat sign-in page model from both sides: the tests script what the repository
 * answers, feed in what a web view would report (navigations, address changes, progress, taps),
 * and check the sign-in phase, the links opened, the signals and the displayed texts. The
 * navigation policy and the countdown are also tested directly as plain functions. Time is
 * virtual, so polling, expiry and the countdown move only when a test advances the fixture. A
 * handler has to be set before the call or the time step that triggers it, and events have to be
 * drained before an asynchronous result is checked.
 */
#include "auth_pages_fixture.h"
#include "core/async/detached.h"
#include "features/auth/presentation/wechat_countdown.h"
#include "features/auth/presentation/wechat_navigation.h"
#include "features/auth/presentation/wechat_page_model.h"
#include "shared/widgets/app_icons.h"
#include "support/test_main.h"

#include <QSignalSpy>
#include <QTest>

using namespace qihe;
using namespace qihe::auth;
using namespace qihe::testing;
using namespace std::chrono_literals;

// Lets the enum travel through a test table column as a QVariant. The macro has to stand outside
// any namespace, hence the full name.
Q_DECLARE_METATYPE(qihe::auth::WechatNavigationAction)

class TestWechatPageModel : public QObject
{
    Q_OBJECT

    std::unique_ptr<AuthPagesFixture> f;
    // Built from the fixture's controller, clock and timers. Declared after `f`, so it is also
    // destroyed first when the test object itself goes.
    std::unique_ptr<WechatPageModel> model;
    QStringList completions; // redirect addresses the backend was asked to complete

    // Brings the page to a shown challenge, the starting point of most tests. Both handlers are
    // set before open(), and the check answers pending so that polling alone does not change the
    // phase. A test that needs another poll answer replaces onCheckWechat after this call, since
    // this one would overwrite it.
    void openWith(const WechatChallenge &challenge)
    {
        f->repo->onStartWechat = [challenge] { return challenge; };
        f->repo->onCheckWechat = [](const WechatChallenge &) { return WechatResult(WechatStatus::pending); };
        model->open();
        drainEvents();
        QCOMPARE(f->auth->state().phase(), AuthPhase::wechatPending);
    }

    // Asks the model about one navigation and returns its immediate answer. The events are drained
    // afterwards so that work the decision set off, such as handing a ticket to the controller or
    // opening a link, has run before the caller checks it.
    bool allow(const QString &url, bool isMainFrame = true)
    {
        const bool allowed = model->shouldAllowNavigation({url, isMainFrame});
        drainEvents();
        return allowed;
    }

private slots:
    void init()
    {
        f = std::make_unique<AuthPagesFixture>();
        model = std::make_unique<WechatPageModel>(f->auth.get(), f->clock, f->timers);
        completions.clear();
        // Records each completion and answers pending, so a test can count the calls without being
        // signed in by them.
        f->repo->onCompleteWechat = [this](const WechatChallenge &, QString url) {
            completions.append(url);
            return WechatResult(WechatStatus::pending);
        };
    }

    void cleanup()
    {
        // The model goes before the fixture whose controller, clock and timers it was given.
        model.reset();
        f.reset();
    }

    // ---- the navigation policy ----

    void navigationDecision_data()
    {
        QTest::addColumn<bool>("withChallenge");
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("isMainFrame");
        QTest::addColumn<WechatNavigationAction>("action");
        // In every row below, `notice` is true exactly when the action is refuse and the page
        // itself navigates; a refusal in a frame stays silent.
        QTest::addColumn<bool>("notice");

        using A = WechatNavigationAction;
        // The host comes from the build's configuration, so the portal rows hold for whichever
        // portal is built in.
        const QString portal = QString::fromUtf8(build::kPortalHost);
        const QString ticket = AuthPagesFixture::ticketRedirect("S1", "ST-1");
        QTest::addRow("ticket redirect") << true << ticket << true << A::handToController << false;
        // A valid ticket counts from a frame too, unlike a weixin link, which a frame may not
        // open.
        QTest::addRow("ticket redirect in a frame")
            << true << ticket << false << A::handToController << false;
        // A ticket that is not the current challenge's is never loaded into the portal.
        QTest::addRow("ticket without a challenge") << false << ticket << true << A::refuse << true;
        // The challenge in these rows is S1, so a redirect carrying S2 belongs to another sign-in.
        QTest::addRow("ticket of another challenge")
            << true << AuthPagesFixture::ticketRedirect("S2") << true << A::refuse << true;
        QTest::addRow("ticket of another challenge in a frame")
            << true << AuthPagesFixture::ticketRedirect("S2") << false << A::refuse << false;
        // The ticket is right but the path is not the callback's, so it is neither handed on nor
        // loaded.
        QTest::addRow("ticket on another portal page")
            << true << QStringLiteral("https://%1/portal/home?ticket=ST-1").arg(portal) << true << A::refuse
            << true;
        // %FF is not valid UTF-8, so the ticket cannot be decoded. arg() replaces only a %
        // followed by a number, so the %FF reaches the address unchanged.
        QTest::addRow("ticket in an undecodable query")
            << true << QStringLiteral("https://%1/portal/wechat-callback?ticket=%FF").arg(portal) << true
            << A::refuse << true;
        // A member called ticket matters only on the portal's host; the school's own login page
        // may use that name and still load.
        QTest::addRow("ticket-named member on the school's own page")
            << true << "https://sso.example.edu/authserver/login?ticket=ST-1" << true << A::allow << false;
        // The callback address is an ordinary page as long as it carries no ticket.
        QTest::addRow("portal without ticket")
            << true << QStringLiteral("https://%1/portal/wechat-callback?zvitApiState=S1").arg(portal) << true
            << A::allow << false;
        // %20 decodes to a single space, which counts as no ticket, yet the address is refused
        // rather than loaded as a page without one.
        QTest::addRow("blank ticket")
            << true << AuthPagesFixture::ticketRedirect("S1", "%20") << true << A::refuse << true;
        // State and path match the challenge; http alone is enough to refuse it.
        QTest::addRow("ticket over http")
            << true << QStringLiteral("http://%1/portal/wechat-callback?zvitApiState=S1&ticket=T").arg(portal)
            << true << A::refuse << true;
        QTest::addRow("school page") << true << "https://sso.example.edu/authserver/login?type=weixin" << true
                                     << A::allow << false;
        QTest::addRow("scheme in capitals")
            << true << "HTTPS://open.weixin.qq.com/connect/qrconnect" << false << A::allow << false;
        // Of the about pages only blank and srcdoc load, both here in a frame; about:version below
        // is refused.
        QTest::addRow("about:blank") << true << "about:blank" << false << A::allow << false;
        QTest::addRow("about:srcdoc") << true << "about:srcdoc" << false << A::allow << false;
        QTest::addRow("other about page") << true << "about:version" << true << A::refuse << true;
        QTest::addRow("weixin") << true << "weixin://dl/scan" << true << A::openOutside << false;
        QTest::addRow("weixin from a frame") << true << "weixin://dl/scan" << false << A::refuse << false;
        QTest::addRow("weixin in capitals") << true << "WEIXIN://dl/scan" << true << A::openOutside << false;
        QTest::addRow("http page") << true << "http://sso.example.edu/" << true << A::refuse << true;
        QTest::addRow("http frame is refused silently")
            << true << "http://sso.example.edu/" << false << A::refuse << false;
        QTest::addRow("javascript") << true << "javascript:alert(1)" << true << A::refuse << true;
        QTest::addRow("file") << true << "file:///etc/passwd" << true << A::refuse << true;
        QTest::addRow("data") << true << "data:text/html,<b>x</b>" << false << A::refuse << false;
        QTest::addRow("other app") << true << "alipays://platformapi/startapp" << true << A::refuse << true;
        // The space in the host makes the address unparsable, and what cannot be parsed is
        // refused, as is the empty address in the next row.
        QTest::addRow("does not parse") << true << "https://exa mple.edu/%zz" << true << A::refuse << true;
        QTest::addRow("empty") << true << "" << true << A::refuse << true;
    }

    void navigationDecision()
    {
        QFETCH(bool, withChallenge);
        QFETCH(QString, url);
        QFETCH(bool, isMainFrame);
        QFETCH(WechatNavigationAction, action);
        QFETCH(bool, notice);
        std::optional<WechatChallenge> challenge;
        // Without this the challenge stays empty, as when no sign-in is under way.
        if (withChallenge)
            challenge = f->wechatChallenge("S1");
        const WechatNavigationDecision decision = decideWechatNavigation(url, isMainFrame, challenge);
        QCOMPARE(decision.action, action);
        QCOMPARE(decision.notice, notice);
        // Handing on a ticket and opening an outside app both stop the load; only `allow` lets the
        // web view go on.
        QCOMPARE(decision.allowsLoad(), action == WechatNavigationAction::allow);
    }

    void ticketRedirectCompletesOnceAndIsNeverLoaded()
    {
        openWith(f->wechatChallenge("S1"));
        // Holding the answers keeps the completion unfinished, so the second report of the same
        // address arrives while the controller is still busy with the first.
        f->holdAnswers();
        const QString redirect = AuthPagesFixture::ticketRedirect("S1", "ST-9");
        QVERIFY(!allow(redirect));
        // The same redirect reported again by the address change finds the controller completing.
        model->onUrlChanged(redirect);
        drainEvents();
        QCOMPARE(f->auth->state().phase(), AuthPhase::wechatCompleting);
        QVERIFY(model->completing());
        QVERIFY(!model->progressVisible());
        // Far longer than the 2 s in which other tests see a poll; no timer in that span may send
        // the ticket again.
        f->advance(30s);
        QCOMPARE(completions, QStringList {redirect});
    }

    // The ticket also gets through when only the address change reports it, with no navigation
    // request before. The plain login address comes first to show that an address without a ticket
    // completes nothing.
    void addressChangeAloneHandsTheTicketOn()
    {
        openWith(f->wechatChallenge("S1"));
        model->onUrlChanged(QStringLiteral("https://sso.example.edu/authserver/login"));
        drainEvents();
        QVERIFY(completions.isEmpty());
        model->onUrlChanged(AuthPagesFixture::ticketRedirect("S1"));
        drainEvents();
        QCOMPARE(completions, QStringList {AuthPagesFixture::ticketRedirect("S1")});
    }

    void weixinOpensOutside_data()
    {
        QTest::addColumn<bool>("installed");
        QTest::addRow("WeChat installed") << true;
        QTest::addRow("no WeChat") << false;
    }

    void weixinOpensOutside()
    {
        QFETCH(bool, installed);
        openWith(f->wechatChallenge());
        // What the fake link opener reports back: true for opened, false for no app that takes the
        // link.
        f->links.answer = installed;
        QSignalSpy messages(model.get(), &WechatPageModel::messageRequested);
        QVERIFY(!allow(QStringLiteral("weixin://dl/scan?from=sso"), true));
        // The link is tried in both rows and keeps its query; only the opener's answer decides
        // whether a message follows.
        QCOMPARE(f->links.opened, QList<QUrl> {QUrl(QStringLiteral("weixin://dl/scan?from=sso"))});
        QCOMPARE(messages.count(), installed ? 0 : 1);
        if (!installed)
            QCOMPARE(messages[0][0].toString(),
                QStringLiteral("未能打开微信，请确认已安装微信，或使用另一台设备扫码"));
        QCOMPARE(model->bodyKind(), QStringLiteral("challenge")); // the page stays as it was
    }

    // A page that loads may open WeChat once by itself; after that only a tap in the page lets
    // it open again, and a frame never does.
    void weixinOpensOncePerTap()
    {
        openWith(f->wechatChallenge());
        const QString link = QStringLiteral("weixin://dl/scan");
        // The load is refused all five times, but only the first request opens WeChat.
        for (int i = 0; i < 5; ++i)
            QVERIFY(!allow(link, true));
        QCOMPARE(f->links.opened.size(), 1);
        // The tap allows one more launch. The frame's request neither opens anything nor uses the
        // tap up, so the next request by the page still opens WeChat and the one after it does
        // not: two in all.
        model->onTap();
        QVERIFY(!allow(link, false));
        QCOMPARE(f->links.opened.size(), 1);
        QVERIFY(!allow(link, true));
        QVERIFY(!allow(link, true));
        QCOMPARE(f->links.opened.size(), 2);
        // A new page load renews the permission without a tap, which makes three.
        model->onLoadStarted();
        QVERIFY(!allow(link, true));
        QCOMPARE(f->links.opened.size(), 3);
    }

    void refusedNavigationsTellOnlyForThePageItself()
    {
        openWith(f->wechatChallenge());
        QSignalSpy messages(model.get(), &WechatPageModel::messageRequested);
        QVERIFY(!allow(QStringLiteral("http://sso.example.edu/help"), true));
        QCOMPARE(messages.count(), 1);
        QCOMPARE(messages[0][0].toString(), QStringLiteral("已阻止不受支持的页面跳转"));
        // The same address from a frame is refused as well, but the message count stays at 1.
        QVERIFY(!allow(QStringLiteral("http://sso.example.edu/help"), false));
        QCOMPARE(messages.count(), 1);
        QVERIFY(f->links.opened.isEmpty());
        QVERIFY(allow(QStringLiteral("https://sso.example.edu/authserver/login")));

        // A closed page shows no notices.
        model->popped();
        // The policy still refuses after the page is closed; only the message is left out.
        QVERIFY(!allow(QStringLiteral("http://sso.example.edu/help"), true));
        QCOMPARE(messages.count(), 1);
    }

    // ---- the countdown ----

    void countdown_data()
    {
        // Milliseconds from now to expiry, negative once it has passed. The time is cut to whole
        // seconds and held between 0 and 86,400 s, and the warning starts below 60 s.
        QTest::addColumn<qint64>("leftMs");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("label");
        QTest::addColumn<bool>("warning");

        QTest::addRow("90 s") << qint64(90'000) << "二维码 01:30 后失效"
                              << "二维码剩余有效时间 1 分 30 秒" << false;
        QTest::addRow("60 s still calm") << qint64(60'000) << "二维码 01:00 后失效"
                                         << "二维码剩余有效时间 1 分 0 秒" << false;
        // 59,900 ms is cut to 59 s, not rounded up to 01:00, and so already warns.
        QTest::addRow("59.9 s truncated") << qint64(59'900) << "二维码 00:59 后失效"
                                          << "二维码剩余有效时间 0 分 59 秒" << true;
        QTest::addRow("just expired") << qint64(0) << "二维码 00:00 后失效"
                                      << "二维码剩余有效时间 0 分 0 秒" << true;
        QTest::addRow("past") << qint64(-5'000) << "二维码 00:00 后失效"
                              << "二维码剩余有效时间 0 分 0 秒" << true;
        // There is no hours field: 6,000 s shows as 100 minutes.
        QTest::addRow("100 minutes") << qint64(6'000'000) << "二维码 100:00 后失效"
                                     << "二维码剩余有效时间 100 分 0 秒" << false;
        QTest::addRow("a day") << qint64(86'400'000) << "二维码 1440:00 后失效"
                               << "二维码剩余有效时间 1440 分 0 秒" << false;
        // 200,000 s would be 3333 minutes and 20 seconds; the cap of one day shows 1440:00
        // instead.
        QTest::addRow("beyond a day") << qint64(200'000'000) << "二维码 1440:00 后失效"
                                      << "二维码剩余有效时间 1440 分 0 秒" << false;
    }

    void countdown()
    {
        QFETCH(qint64, leftMs);
        QFETCH(QString, text);
        QFETCH(QString, label);
        QFETCH(bool, warning);
        const async::Instant now = kPagesStart;
        // The expiry is built from the same fixed instant that is passed as now, so the real clock
        // plays no part.
        const WechatCountdown shown = wechatCountdown(now + std::chrono::milliseconds(leftMs), now);
        QCOMPARE(shown.text, text);
        QCOMPARE(shown.accessibleLabel, label);
        QCOMPARE(shown.warning, warning);
    }

    void countdownTicksOnVirtualTime()
    {
        // 61 s puts the first tick on the 60 s boundary, which is still calm, and the second on 59
        // s, which warns.
        openWith(f->wechatChallenge("S1", 61s));
        QCOMPARE(model->countdownText(), QStringLiteral("二维码 01:01 后失效"));
        QSignalSpy changed(model.get(), &WechatPageModel::changed);
        f->advance(1s);
        QVERIFY(!changed.isEmpty());
        QCOMPARE(model->countdownText(), QStringLiteral("二维码 01:00 后失效"));
        QVERIFY(!model->countdownWarning());
        f->advance(1s);
        QCOMPARE(model->countdownText(), QStringLiteral("二维码 00:59 后失效"));
        QVERIFY(model->countdownWarning());
        QCOMPARE(model->countdownLabel(), QStringLiteral("二维码剩余有效时间 0 分 59 秒"));

        // The ticker stops with the page.
        model->popped();
        // Drops the signals sent so far, including those of closing, so that only a tick after the
        // page has gone could fail the check.
        changed.clear();
        f->advance(3s);
        QVERIFY(changed.isEmpty());
    }

    // ---- the body ----

    void body_data()
    {
        // Names the steps that body() takes before it looks at the model. The panel columns are
        // compared only for the kinds idle and failure and stay blank in the other rows.
        QTest::addColumn<QString>("setup");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("icon");
        QTest::addColumn<QString>("tone");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("retry");

        QTest::addRow("before anything") << "idle"
                                         << "idle"
                                         << "扫码登录"
                                         << "qrCode"
                                         << "neutral"
                                         << "获取二维码后，请使用另一台设备上的微信扫码。"
                                         << "获取二维码";
        QTest::addRow("starting") << "starting"
                                  << "starting"
                                  << ""
                                  << ""
                                  << ""
                                  << ""
                                  << "";
        QTest::addRow("challenge shown") << "pending"
                                         << "challenge"
                                         << ""
                                         << ""
                                         << ""
                                         << ""
                                         << "";
        QTest::addRow("code expired") << "expired"
                                      << "failure"
                                      << "二维码已过期"
                                      << "timerOff"
                                      << "neutral"
                                      << "二维码已过期，请重新获取"
                                      << "重新获取二维码";
        QTest::addRow("scan refused") << "failed"
                                      << "failure"
                                      << "扫码登录未完成"
                                      << "error"
                                      << "error"
                                      << "扫码登录失败，请重新获取二维码"
                                      << "重新获取二维码";
        QTest::addRow("signed in") << "success"
                                   << "done"
                                   << ""
                                   << ""
                                   << ""
                                   << ""
                                   << "";
    }

    void body()
    {
        QFETCH(QString, setup);
        QFETCH(QString, kind);
        QFETCH(QString, title);
        QFETCH(QString, icon);
        QFETCH(QString, tone);
        QFETCH(QString, message);
        QFETCH(QString, retry);

        // openWith() cannot serve here because it requires the pending phase. The answers are held
        // before open(), so the request for a challenge stays unanswered.
        if (setup == u"starting") {
            f->holdAnswers();
            f->repo->onStartWechat = [this] { return f->wechatChallenge(); };
            model->open();
            drainEvents();
        } else if (setup != u"idle") {
            openWith(f->wechatChallenge("S1", 60s));
            if (setup == u"expired") {
                // Exactly the lifetime of the challenge: expiry counts from the moment when no
                // time is left.
                f->advance(60s);
            } else if (setup == u"failed" || setup == u"success") {
                const bool success = setup == u"success";
                // Set after openWith(), which installs its own pending answer; the poll within the
                // next 2 s picks this one up.
                f->repo->onCheckWechat = [this, success](const WechatChallenge &) {
                    return success ? WechatResult(WechatStatus::success, f->session())
                                   : WechatResult(WechatStatus::failed);
                };
                f->advance(2s);
            }
        }
        QCOMPARE(model->bodyKind(), kind);
        // The starting, challenge and done bodies have no panel, so its texts are not checked for
        // them.
        if (kind == u"idle" || kind == u"failure") {
            QCOMPARE(model->panelTitle(), title);
            QCOMPARE(model->panelIcon(), icon);
            // Comparing the names is not enough: the table and the model could agree on an icon
            // the app does not have.
            QVERIFY2(widgets::AppIcons::has(icon), qPrintable(icon));
            QCOMPARE(model->panelTone(), tone);
            QCOMPARE(model->panelMessage(), message);
            QCOMPARE(model->retryLabel(), retry);
        }
    }

    // A poll that fails does not end the sign-in: the code stays on screen with the failure's own
    // message beside it, and the next poll that gets through takes the notice away.
    void pollFailuresShowTheRetryNotice()
    {
        openWith(f->wechatChallenge());
        QVERIFY(!model->retryNoticeVisible());
        f->repo->onCheckWechat = [](const WechatChallenge &) -> WechatResult {
            throw AuthFailure(AuthFailureKind::network, QStringLiteral("网络连接失败，请检查网络后重试"));
        };
        f->advance(2s);
        QCOMPARE(model->bodyKind(), QStringLiteral("challenge"));
        QVERIFY(model->retryNoticeVisible());
        QCOMPARE(model->retryNoticeMessage(), QStringLiteral("网络连接失败，请检查网络后重试"));
        f->repo->onCheckWechat = [](const WechatChallenge &) { return WechatResult(WechatStatus::pending); };
        f->advance(2s);
        QVERIFY(!model->retryNoticeVisible());
    }

    // ---- the web view's load ----

    void loadProgressFailureAndReload()
    {
        openWith(f->wechatChallenge());
        const QString firstKey = model->webViewKey();
        QCOMPARE(model->authUrl(), f->wechatChallenge().authUrl());
        // Before the first report the bar shows without a value; 40 gives it one, and 100 hides
        // it.
        QVERIFY(model->progressVisible());
        QVERIFY(model->progressIndeterminate());
        model->onProgress(40);
        QCOMPARE(model->progress(), 40);
        QVERIFY(!model->progressIndeterminate());
        model->onProgress(100);
        QVERIFY(!model->progressVisible());

        model->onMainFrameError();
        QVERIFY(model->loadFailedVisible());
        QVERIFY(!model->progressVisible());

        // "重新加载": a fresh web view from the start; the countdown goes on.
        const QString countdown = model->countdownText();
        model->reloadPage();
        QVERIFY(!model->loadFailedVisible());
        QCOMPARE(model->progress(), 0);
        QVERIFY(model->progressIndeterminate());
        // The key stands for one web view, so a changed key is how the model asks for a fresh one.
        QVERIFY(model->webViewKey() != firstKey);
        // Virtual time has not moved, so an equal text means the reload kept the challenge and its
        // expiry.
        QCOMPARE(model->countdownText(), countdown);

        // A new challenge also resets the view.
        model->onMainFrameError();
        const QString reloadedKey = model->webViewKey();
        // Another state makes this a different challenge from the one opened at the start.
        f->repo->onStartWechat = [this] { return f->wechatChallenge("S2"); };
        model->retry();
        drainEvents();
        QCOMPARE(model->bodyKind(), QStringLiteral("challenge"));
        QVERIFY(!model->loadFailedVisible());
        QCOMPARE(model->progress(), 0);
        QVERIFY(model->webViewKey() != reloadedKey);
    }

    void loadErrorsCountOnlyWhilePending()
    {
        openWith(f->wechatChallenge());
        // Keeps the model completing once the ticket is handed on; with an answer the phase could
        // move on before the load error arrives.
        f->holdAnswers();
        model->onUrlChanged(AuthPagesFixture::ticketRedirect());
        drainEvents();
        QVERIFY(model->completing());
        model->onMainFrameError();
        QVERIFY(!model->loadFailedVisible());
    }

    // ---- leaving the page ----

    void closing_data()
    {
        QTest::addColumn<QString>("setup");
        // The phase travels as an int, since only the navigation action is declared as a metatype
        // here.
        QTest::addColumn<int>("phase");
        QTest::addColumn<bool>("failure");
        QTest::addRow("pending") << "pending" << int(AuthPhase::signedOut) << false;
        // Expiry leaves a failure in the state, and leaving the page has to clear it so that it
        // does not follow the user out.
        QTest::addRow("after expiry") << "expired" << int(AuthPhase::signedOut) << false;
        // Leaving must not undo a sign-in that has already succeeded.
        QTest::addRow("signed in") << "success" << int(AuthPhase::authenticated) << false;
    }

    void closing()
    {
        QFETCH(QString, setup);
        QFETCH(int, phase);
        QFETCH(bool, failure);
        QSignalSpy close(model.get(), &WechatPageModel::closeRequested);
        // Choosing the password only asks for the page to be closed, and does so even before it
        // was opened; the leaving itself is popped() below.
        model->usePassword();
        QCOMPARE(close.count(), 1);

        // Short enough to expire in one step, yet longer than the 2 s the success row needs for
        // its poll.
        openWith(f->wechatChallenge("S1", 10s));
        if (setup == u"expired") {
            f->advance(10s);
            // Makes sure there is a failure to clear, or the final check would prove nothing for
            // this row.
            QVERIFY(f->auth->state().failure());
        } else if (setup == u"success") {
            f->repo->onCheckWechat = [this](const WechatChallenge &) {
                return WechatResult(WechatStatus::success, f->session());
            };
            f->advance(2s);
        }
        // Called directly, as if the page had been removed. It ends a pending or expired sign-in
        // as signed out.
        model->popped();
        drainEvents();
        QVERIFY(!model->isShown());
        QCOMPARE(int(f->auth->state().phase()), phase);
        QCOMPARE(f->auth->state().failure().has_value(), failure);
    }

    void sideInset()
    {
        // 360 is the first width that gets the wide margin; 359 is the last with the narrow one.
        QCOMPARE(model->sideInset(359), 16.0);
        QCOMPARE(model->sideInset(360), 24.0);
    }
};

QIHE_TEST_MAIN(TestWechatPageModel)
#include "tst_wechat_page_model.moc"
