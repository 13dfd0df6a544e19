/*
 * Checks how the login page's model turns auth state, feature switches and typed input into
 * labels, enabled flags, banners, focus requests and repository calls. A test scripts the
 * fixture's repository, usually puts the auth controller into some state, builds the model on top
 * and then calls it as the page would. Answers arrive through the event loop, so drainEvents()
 * stands between an action and its checks, while holdAnswers() freezes an attempt half-way. Time
 * comes from the fixture's clock and timers, which tests move by hand. The failure banner is also
 * tested alone, as a function of recovery and state.
 */
#include "auth_pages_fixture.h"
#include "core/async/detached.h"
#include "features/auth/domain/auth_recovery.h"
#include "features/auth/presentation/login_failure_banner.h"
#include "features/auth/presentation/login_page_model.h"
#include "features/ops/domain/feature_keys.h"
#include "support/test_main.h"

#include <QSignalSpy>
#include <QTest>

using namespace qihe;
using namespace qihe::auth;
using namespace qihe::testing;
using namespace std::chrono_literals;

using Focus = LoginPageModel::FocusTarget;

namespace {

// The arguments of one sign-in as they reached the repository. The optionals keep a sign-in
// without a captcha (nullopt) apart from one that sends an empty answer.
struct SignInCall
{
    QString username;
    QString password;
    std::optional<QString> challengeId;
    std::optional<QString> captcha;
};

// A feature switched off with no announcement text. Tests put it under keys such as auth.password;
// a key that is left out counts as on.
ops::FeatureToggle off()
{
    return ops::FeatureToggle(false, QString(), ops::AnnouncementSeverity::warning);
}

// Looks only at the latest request, so earlier focus moves do not matter. The empty spy needs its
// own branch because last() on an empty list is out of bounds.
Focus lastFocus(const QSignalSpy &spy)
{
    return spy.isEmpty() ? Focus(-1) : spy.last().at(0).value<Focus>();
}

} // namespace

// The fixture, the model and the recorded sign-ins are members so that the set-up helpers can
// share them. init() and cleanup() renew them around every test function and every data row, so no
// state carries over from one row to the next.
class TestLoginPageModel : public QObject
{
    Q_OBJECT

    std::unique_ptr<AuthPagesFixture> f;
    // Declared after the fixture because it holds raw pointers into it: members are destroyed in
    // reverse order, so the model goes first.
    std::unique_ptr<LoginPageModel> model;
    QList<SignInCall> signIns;

    // Not part of init(), because the moment of building matters. Some tests prepare switches or a
    // captcha first and check that the model picks up what is already there; others build it first
    // and check that it follows changes.
    void makeModel()
    {
        model = std::make_unique<LoginPageModel>(f->auth.get(), f->ops.get(), f->clock, f->timers);
    }

    // Sign-ins succeed unless a test says otherwise; every call is recorded.
    void recordSignIns()
    {
        // Replaces the handler set before. submit() therefore calls this after
        // signInRefusedWithCaptcha(), and the refused attempt that brought the captcha is not
        // among the recorded calls.
        f->repo->onSignIn
            = [this](QString u, QString p, std::optional<QString> id, std::optional<QString> c) {
                  signIns.append({u, p, id, c});
                  return f->session();
              };
    }

    // Brings the controller into a phase by real calls instead of setting a state. signedOut and
    // wechatPending are reached by running a call to its end and return early. The other phases
    // exist only while a call is under way, so there the answers are held, the call is started
    // detached and the events are drained until it waits.
    void enterPhase(AuthPhase phase)
    {
        f->repo->onSignIn = [this](auto, auto, auto, auto) { return f->session(); };
        f->repo->onStartWechat = [this] { return f->wechatChallenge(); };
        f->repo->onCheckWechat = [](const WechatChallenge &) { return WechatResult(WechatStatus::pending); };
        switch (phase) {
        case AuthPhase::signedOut:
            // The blank user name makes the sign-in fail and leaves the controller signed out with
            // a failure. Clearing that gives the plain signed-out page, and the state has changed
            // on the way, which pageState() relies on when it expects a changed signal.
            AuthPagesFixture::run(f->auth->signIn(QStringLiteral(" "), QStringLiteral("x")));
            f->auth->clearFailure();
            return;
        case AuthPhase::wechatPending:
            AuthPagesFixture::run(f->auth->startWechat());
            return;
        case AuthPhase::signingIn:
            // The hold has to come before the call. Otherwise the scripted answer would arrive
            // during drainEvents() and the phase would already be over.
            f->holdAnswers();
            async::runDetached(f->auth->signIn(QStringLiteral("2024010101"), QStringLiteral("pw")));
            break;
        case AuthPhase::restoring:
            f->holdAnswers();
            async::runDetached(f->auth->restore());
            break;
        case AuthPhase::wechatStarting:
            f->holdAnswers();
            async::runDetached(f->auth->startWechat());
            break;
        case AuthPhase::signingOut:
            f->holdAnswers();
            async::runDetached(f->auth->signOut());
            break;
        default:
            // QFAIL returns from this helper only. The calling test goes on, but it is already
            // marked as failed.
            QFAIL("no such set-up");
        }
        drainEvents();
    }

private slots:
    void init()
    {
        f = std::make_unique<AuthPagesFixture>();
        signIns.clear();
    }

    void cleanup()
    {
        // The model must go before the fixture whose controller and service operations it points
        // to.
        model.reset();
        f.reset();
    }

    // ---- what the page shows and enables ----

    void pageState_data()
    {
        QTest::addColumn<int>("phase");
        QTest::addColumn<QStringList>("switchedOff");
        QTest::addColumn<bool>("busy");
        QTest::addColumn<QString>("submitLabel");
        QTest::addColumn<bool>("submitEnabled");
        QTest::addColumn<bool>("submitLoading");
        QTest::addColumn<bool>("forgotEnabled");
        QTest::addColumn<QString>("wechatLabel");
        QTest::addColumn<bool>("wechatEnabled");

        const QString signIn = QStringLiteral("登录"), signInOff = QStringLiteral("账号登录暂时停用");
        const QString wechat = QStringLiteral("微信扫码登录"), wechatOff = QStringLiteral("微信扫码暂时停用");
        // The phase column holds an int, and the type streamed into a row has to match its column,
        // so each phase is converted here and cast back in pageState().
        const auto p = [](AuthPhase phase) { return int(phase); };
        QTest::addRow("signed out") << p(AuthPhase::signedOut) << QStringList() << false << signIn << true
                                    << false << true << wechat << true;
        // The one row with a loading submit button. The other busy phases disable the button as
        // well but show no progress on it, since the work under way is not a password sign-in.
        QTest::addRow("signing in") << p(AuthPhase::signingIn) << QStringList() << true << signIn << false
                                    << true << false << wechat << false;
        QTest::addRow("restoring") << p(AuthPhase::restoring) << QStringList() << true << signIn << false
                                   << false << false << wechat << false;
        QTest::addRow("wechat starting") << p(AuthPhase::wechatStarting) << QStringList() << true << signIn
                                         << false << false << false << wechat << false;
        // While the WeChat code waits to be scanned the form stays usable, so a student can change
        // their mind and sign in with a password. Only the phases in which a request is running
        // count as busy.
        QTest::addRow("wechat pending is not busy") << p(AuthPhase::wechatPending) << QStringList() << false
                                                    << signIn << true << false << true << wechat << true;
        QTest::addRow("signing out") << p(AuthPhase::signingOut) << QStringList() << true << signIn << false
                                     << false << false << wechat << false;
        // A switch changes the label and disables its own button, but does not make the page busy:
        // the WeChat and forgotten-password entries stay enabled, and so do the fields.
        QTest::addRow("password sign-in off")
            << p(AuthPhase::signedOut) << QStringList {"auth.password"} << false << signInOff << false
            << false << true << wechat << true;
        QTest::addRow("wechat off") << p(AuthPhase::signedOut) << QStringList {"auth.wechat"} << false
                                    << signIn << true << false << true << wechatOff << false;
        QTest::addRow("password reset off") << p(AuthPhase::signedOut) << QStringList {"auth.passwordReset"}
                                            << false << signIn << true << false << false << wechat << true;
        QTest::addRow("all off") << p(AuthPhase::signedOut)
                                 << QStringList {"auth.password", "auth.wechat", "auth.passwordReset"}
                                 << false << signInOff << false << false << false << wechatOff << false;
    }

    void pageState()
    {
        QFETCH(int, phase);
        QFETCH(QStringList, switchedOff);
        QFETCH(bool, busy);
        QFETCH(QString, submitLabel);
        QFETCH(bool, submitEnabled);
        QFETCH(bool, submitLoading);
        QFETCH(bool, forgotEnabled);
        QFETCH(QString, wechatLabel);
        QFETCH(bool, wechatEnabled);

        QMap<QString, ops::FeatureToggle> features;
        for (const QString &key : switchedOff)
            features.insert(key, off());
        // The switches are in place before the model exists, so the row also shows that the model
        // reads them when it is built.
        f->serveOps(features);
        makeModel();
        // The spy must be attached before enterPhase(), since the state changes it has to catch
        // happen in there.
        QSignalSpy changed(model.get(), &LoginPageModel::changed);
        enterPhase(AuthPhase(phase));
        QVERIFY(!changed.isEmpty());

        QCOMPARE(model->busy(), busy);
        // Fields and the activation link depend on busy alone. In the row with everything switched
        // off they are still enabled.
        QCOMPARE(model->fieldsEnabled(), !busy);
        QCOMPARE(model->activateEnabled(), !busy);
        QCOMPARE(model->submitLabel(), submitLabel);
        QCOMPARE(model->submitEnabled(), submitEnabled);
        QCOMPARE(model->submitLoading(), submitLoading);
        // The captcha field follows the submit button, so it is disabled both while busy and when
        // password sign-in is switched off.
        QCOMPARE(model->captchaEnabled(), submitEnabled);
        QCOMPARE(model->forgotPasswordEnabled(), forgotEnabled);
        QCOMPARE(model->wechatLabel(), wechatLabel);
        QCOMPARE(model->wechatEnabled(), wechatEnabled);
    }

    void switchesFollowTheServiceOperations()
    {
        makeModel();
        QVERIFY(model->passwordSignInOn()); // nothing sent yet: every key counts as on
        // Here the model is older than the switch, so the new value has to reach it by a signal.
        // Without changed the page would keep showing the old button.
        QSignalSpy changed(model.get(), &LoginPageModel::changed);
        f->serveOps({{QStringLiteral("auth.password"), off()}});
        QVERIFY(!changed.isEmpty());
        QVERIFY(!model->passwordSignInOn());
    }

    // ---- the failure area ----

    void failureBanner_data()
    {
        QTest::addColumn<int>("recovery");
        QTest::addColumn<int>("phase");
        QTest::addColumn<QString>("message"); // empty: no failure
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("shown");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("shownMessage");
        QTest::addColumn<QString>("tone");
        QTest::addColumn<QString>("action");
        QTest::addColumn<bool>("closable");
        QTest::addColumn<bool>("busy");

        // Recovery and phase travel as int columns and are cast back in failureBanner().
        const int none = int(AuthRecovery::none), restore = int(AuthRecovery::restore),
                  signOut = int(AuthRecovery::signOut);
        const int signedOut = int(AuthPhase::signedOut), signingOut = int(AuthPhase::signingOut);
        // An empty message leaves the state without a failure. The hidden banner has the key none
        // and empty texts.
        QTest::addRow("nothing to show") << none << signedOut << ""
                                         << "" << false << "none"
                                         << ""
                                         << ""
                                         << ""
                                         << "" << false << false;
        QTest::addRow("plain failure") << none << signedOut << "学号或密码错误"
                                       << "invalid_credentials" << true << "login.error"
                                       << ""
                                       << "学号或密码错误"
                                       << "error"
                                       << "" << false << false;
        // Same shape as the plain failure, but the code captcha_required turns the tone from error
        // to info, because being asked for a captcha is a next step and not a fault.
        QTest::addRow("captcha asked for") << none << signedOut << "请输入图形验证码"
                                           << "captcha_required" << true << "login.error"
                                           << ""
                                           << "请输入图形验证码"
                                           << "info"
                                           << "" << false << false;
        // The recovery supplies the title, the action label and the warning tone, while the
        // failure supplies the message. This is the one banner in the table that can be closed.
        QTest::addRow("restore failed") << restore << signedOut << "网络连接失败"
                                        << "" << true << ""
                                        << "未能恢复登录"
                                        << "网络连接失败"
                                        << "warning"
                                        << "重试" << true << false;
        QTest::addRow("restore banner gone with its failure") << restore << signedOut << ""
                                                              << "" << false << "none"
                                                              << ""
                                                              << ""
                                                              << ""
                                                              << "" << false << false;
        // The shown message has two lines: the failure's own text, a line break, then a fixed
        // reminder that sign-in data may remain on this device. It cannot be closed, so the retry
        // stays in view.
        QTest::addRow("sign-out failed")
            << signOut << signedOut << "无法清除本地登录信息，请重试退出"
            << "" << true << ""
            << "退出未完成"
            << "无法清除本地登录信息，请重试退出\n本机可能仍保留登录信息，请重试退出。"
            << "error"
            << "重试退出" << false << false;
        // The retry itself removes the failure from the state, as the empty message models. The
        // banner must stay up all the same, now busy and with a progress text, or it would vanish
        // during the retry.
        QTest::addRow("sign-out retry under way") << signOut << signingOut << ""
                                                  << "" << true << ""
                                                  << "退出未完成"
                                                  << "正在重新清除本机登录信息…"
                                                  << "error"
                                                  << "重试退出" << false << true;
        // The same phase as the row above without the recovery shows nothing, so it is the
        // recovery that keeps the banner up and not the phase.
        QTest::addRow("plain page while signing out") << none << signingOut << ""
                                                      << "" << false << "none"
                                                      << ""
                                                      << ""
                                                      << ""
                                                      << "" << false << false;
    }

    void failureBanner()
    {
        QFETCH(int, recovery);
        QFETCH(int, phase);
        QFETCH(QString, message);
        QFETCH(QString, code);
        QFETCH(bool, shown);
        QFETCH(QString, key);
        QFETCH(QString, title);
        QFETCH(QString, shownMessage);
        QFETCH(QString, tone);
        QFETCH(QString, action);
        QFETCH(bool, closable);
        QFETCH(bool, busy);

        // The state is put together by hand, so combinations can be checked without steering a
        // controller into them. No model is needed either.
        AuthState::Fields fields;
        fields.phase = AuthPhase(phase);
        if (!message.isEmpty()) {
            AuthFailure::Extras extras;
            // The code is set only when the row has one, so an empty column stands for a failure
            // without a code and not for one with an empty code.
            if (!code.isEmpty())
                extras.code = code;
            fields.failure = AuthFailure(AuthFailureKind::rejected, message, extras);
        }
        const LoginFailureBanner banner = loginFailureBanner(AuthRecovery(recovery), AuthState(fields));
        QCOMPARE(banner.shown, shown);
        QCOMPARE(banner.key, key);
        QCOMPARE(banner.title, title);
        QCOMPARE(banner.message, shownMessage);
        QCOMPARE(banner.tone, tone);
        QCOMPARE(banner.actionLabel, action);
        QCOMPARE(banner.closable, closable);
        QCOMPARE(banner.busy, busy);
    }

    void bannerSwitchKeyFollowsRecoveryCodeAndMessage()
    {
        // Returns the switch key for a failure of fixed kind and phase, so that two calls differ
        // only in recovery, message or code. Equal input must give an equal key, and a change in
        // any one of the three must give another.
        const auto keyOf = [](AuthRecovery recovery, const QString &message, const char *code) {
            AuthState::Fields fields;
            fields.phase = AuthPhase::signedOut;
            AuthFailure::Extras extras;
            if (code)
                extras.code = QString::fromLatin1(code);
            fields.failure = AuthFailure(AuthFailureKind::rejected, message, extras);
            return loginFailureBanner(recovery, AuthState(fields)).switchKey;
        };
        const QString base = keyOf(AuthRecovery::none, QStringLiteral("a"), "x");
        QCOMPARE(keyOf(AuthRecovery::none, QStringLiteral("a"), "x"), base);
        QVERIFY(keyOf(AuthRecovery::restore, QStringLiteral("a"), "x") != base);
        QVERIFY(keyOf(AuthRecovery::none, QStringLiteral("b"), "x") != base);
        QVERIFY(keyOf(AuthRecovery::none, QStringLiteral("a"), "y") != base);
    }

    void recoveryBannerActions()
    {
        makeModel();
        // A failing read is what turns a restore into a failure with the recovery restore. The two
        // steps below depend on it: the retry needs something to repeat, the close button
        // something to clear.
        f->repo->onRead
            = [] { throw AuthFailure(AuthFailureKind::storage, QStringLiteral("无法读取安全存储，请重试")); };
        AuthPagesFixture::run(f->auth->restore());
        QCOMPARE(recoveryOf(f->auth->state()), AuthRecovery::restore);
        // The model does not work out the recovery from the state here; it is handed in. Note the
        // two enums: the domain's AuthRecovery and the model's own Recovery values.
        model->setRecovery(LoginPageModel::RecoveryRestore);
        QCOMPARE(model->failureBanner().title, QStringLiteral("未能恢复登录"));

        // "重试" restores again; the close button clears the failure.
        f->repo->onRead = nullptr;
        model->runFailureAction();
        drainEvents();
        // The failed read counts as well: one from the restore above and one from the retry make
        // 2.
        QCOMPARE(f->repo->count(QStringLiteral("read")), 2);
        QCOMPARE(f->auth->state().phase(), AuthPhase::signedOut);

        // The retry succeeded and left no failure, so another one is produced for closeFailure()
        // to remove.
        f->repo->onRead
            = [] { throw AuthFailure(AuthFailureKind::storage, QStringLiteral("无法读取安全存储，请重试")); };
        AuthPagesFixture::run(f->auth->restore());
        model->closeFailure();
        QVERIFY(!model->failureBanner().shown);

        // "重试退出" signs out again.
        model->setRecovery(LoginPageModel::RecoverySignOut);
        model->runFailureAction();
        drainEvents();
        // No sign-out ran earlier in this test, so the single clear comes from the banner's
        // action.
        QCOMPARE(f->repo->count(QStringLiteral("clear")), 1);
    }

    // ---- submitting ----

    void submit_data()
    {
        QTest::addColumn<bool>("withCaptcha");
        QTest::addColumn<QString>("username");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("sent");
        QTest::addColumn<int>("focus");
        QTest::addColumn<QString>("sentAnswer");

        // Both fields are empty, and the focus goes to the first of them.
        QTest::addRow("all empty") << false << ""
                                   << ""
                                   << "" << false << int(Focus::UsernameField) << "";
        // U+3000 is the wide space that Chinese input methods type. It counts as blank, as an
        // ordinary space does.
        QTest::addRow("blank user name") << false << " \u3000"
                                         << "pw"
                                         << "" << false << int(Focus::UsernameField) << "";
        QTest::addRow("empty password") << false << "2024010101"
                                        << ""
                                        << "" << false << int(Focus::PasswordField) << "";
        // Passwords are not trimmed, since spaces may belong to them. Only a password of length
        // zero is refused, and the three spaces reach the repository unchanged.
        QTest::addRow("password of spaces passes") << false << "2024010101"
                                                   << "   "
                                                   << "" << true << int(Focus::NoFocus) << "";
        QTest::addRow("user name with blanks") << false << " 2024010101 "
                                               << "pw"
                                               << "" << true << int(Focus::NoFocus) << "";
        QTest::addRow("captcha answer blank") << true << "2024010101"
                                              << "pw"
                                              << "  " << false << int(Focus::CaptchaField) << "";
        // The space in front and the tab behind are removed before sending, so " k7mp\t" goes out
        // as k7mp.
        QTest::addRow("captcha answer trimmed") << true << "2024010101"
                                                << "pw"
                                                << " k7mp\t" << true << int(Focus::NoFocus) << "k7mp";
        // User name and captcha answer are both missing. The focus goes to the field that comes
        // first on the page, not to the one checked last.
        QTest::addRow("user name at fault before captcha") << true << ""
                                                           << "pw"
                                                           << "" << false << int(Focus::UsernameField) << "";
    }

    void submit()
    {
        QFETCH(bool, withCaptcha);
        QFETCH(QString, username);
        QFETCH(QString, password);
        QFETCH(QString, answer);
        QFETCH(bool, sent);
        QFETCH(int, focus);
        QFETCH(QString, sentAnswer);

        // The refusal happens before the model is built, so the model has to find the captcha in a
        // state that already exists.
        if (withCaptcha)
            f->signInRefusedWithCaptcha(f->captcha(QStringLiteral("c-1")));
        makeModel();
        recordSignIns();
        QSignalSpy focusSpy(model.get(), &LoginPageModel::focusRequested);
        QSignalSpy errors(model.get(), &LoginPageModel::errorSignalled);
        // Fields are not marked as wrong before the first submit, although they are empty from the
        // start.
        QVERIFY(!model->showFieldErrors());

        model->submit(username, password, answer);
        drainEvents();

        QVERIFY(model->showFieldErrors());
        QCOMPARE(int(lastFocus(focusSpy)), focus);
        QCOMPARE(signIns.size(), sent ? 1 : 0);
        // A form refused on the page signals one error, which shakes it, and sends nothing. A form
        // that is sent signals none.
        QCOMPARE(errors.count(), sent ? 0 : 1);
        if (sent) {
            QCOMPARE(signIns[0].username, QStringLiteral("2024010101")); // trimmed by the controller
            QCOMPARE(signIns[0].password, password);
            // Without a captcha both values must be absent, not empty. With one, the id c-1 has to
            // go out together with the answer, because the answer belongs to that challenge.
            QCOMPARE(
                signIns[0].challengeId, withCaptcha ? std::optional(QStringLiteral("c-1")) : std::nullopt);
            QCOMPARE(signIns[0].captcha, withCaptcha ? std::optional(sentAnswer) : std::nullopt);
            QCOMPARE(f->auth->state().phase(), AuthPhase::authenticated);
        }
    }

    void fieldMessages()
    {
        // The message functions judge the text they are given, whether or not anything was
        // submitted; showFieldErrors() decides separately if the page shows the result. U+00A0,
        // the no-break space, is blank for the user name, while a single space is a valid
        // password.
        makeModel();
        QCOMPARE(model->usernameError(QStringLiteral(" \u00a0")), QStringLiteral("请输入学号"));
        QCOMPARE(model->usernameError(QStringLiteral("x")), QString());
        QCOMPARE(model->passwordError(QString()), QStringLiteral("请输入 CAS 密码"));
        QCOMPARE(model->passwordError(QStringLiteral(" ")), QString());
        QCOMPARE(model->captchaError(QStringLiteral("\t")), QStringLiteral("请输入图形验证码"));
        QCOMPARE(model->captchaError(QStringLiteral("ab")), QString());
    }

    void nothingSubmitsWhilePasswordSignInIsOff()
    {
        f->serveOps({{QStringLiteral("auth.password"), off()}});
        // The captcha is brought in through the controller, which gets past the switch because the
        // switch is checked in the model. It has to be there so that refreshCaptcha() has
        // something it could drop.
        f->signInRefusedWithCaptcha(f->captcha(QStringLiteral("c-1")));
        makeModel();
        recordSignIns();
        QSignalSpy focusSpy(model.get(), &LoginPageModel::focusRequested);
        // Three ways to start an attempt: the button, the return key and a tap on the captcha.
        // Each must stop before it marks fields, moves the focus or removes the captcha.
        model->submit(QStringLiteral("2024010101"), QStringLiteral("pw"), QStringLiteral("k7mp"));
        model->passwordReturnPressed(QStringLiteral("2024010101"), QStringLiteral("pw"));
        model->refreshCaptcha(QStringLiteral("2024010101"), QStringLiteral("pw"));
        drainEvents();
        QVERIFY(signIns.isEmpty());
        QVERIFY(focusSpy.isEmpty());
        QVERIFY(!model->showFieldErrors());
        QVERIFY(model->captchaShown());
    }

    void submitIsIgnoredWhileBusy()
    {
        makeModel();
        enterPhase(AuthPhase::signingIn);
        // Read after enterPhase(), whose own attempt may already be counted. Only a further one
        // would be wrong.
        const int before = f->repo->count(QStringLiteral("signIn"));
        model->submit(QStringLiteral("2024010101"), QStringLiteral("pw"), QString());
        drainEvents();
        QCOMPARE(f->repo->count(QStringLiteral("signIn")), before);
        QVERIFY(!model->showFieldErrors());
    }

    void passwordKeyboardAction()
    {
        makeModel();
        recordSignIns();
        QSignalSpy focusSpy(model.get(), &LoginPageModel::focusRequested);
        // Without a captcha the password is the last field, so the return key submits. Once a
        // captcha is shown, the same key moves on to the captcha field.
        QVERIFY(model->passwordSubmits());
        model->passwordReturnPressed(QStringLiteral("2024010101"), QStringLiteral("pw"));
        drainEvents();
        QCOMPARE(signIns.size(), 1);

        // The first attempt succeeded, so the controller has to be signed out again before it can
        // be refused with a captcha.
        AuthPagesFixture::run(f->auth->signOut());
        f->signInRefusedWithCaptcha(f->captcha(QStringLiteral("c-1")));
        QVERIFY(!model->passwordSubmits());
        // Earlier attempts in this test are in the count, so it is compared with its value just
        // before the key press.
        const int before = f->repo->count(QStringLiteral("signIn"));
        model->passwordReturnPressed(QStringLiteral("2024010101"), QStringLiteral("pw"));
        drainEvents();
        QCOMPARE(f->repo->count(QStringLiteral("signIn")), before);
        QCOMPARE(lastFocus(focusSpy), Focus::CaptchaField);
    }

    // ---- the captcha ----

    void captchaRounds()
    {
        // One long visit in which every step starts from the state the step before left behind, so
        // the order of the rounds matters. The three spies stand for what the page does:
        // errorSignalled shakes the form, captchaCleared empties the answer field, focusRequested
        // moves the cursor.
        makeModel();
        QSignalSpy focusSpy(model.get(), &LoginPageModel::focusRequested);
        QSignalSpy errors(model.get(), &LoginPageModel::errorSignalled);
        QSignalSpy cleared(model.get(), &LoginPageModel::captchaCleared);
        QVERIFY(!model->captchaShown());

        // The first captcha: shown, its field emptied and focused after the frame, no shake.
        f->repo->onSignIn = [this](auto, auto, auto, auto) -> AuthSession {
            // The lambda names AuthSession as its return type because a body that only throws
            // would otherwise be deduced as returning void, which the callback does not accept.
            throw f->captchaRefusal(f->captcha(QStringLiteral("c-1")));
        };
        model->submit(QStringLiteral("2024010101"), QStringLiteral("wrong"), QString());
        drainEvents();
        QVERIFY(model->captchaShown());
        QCOMPARE(model->captchaId(), QStringLiteral("c-1"));
        QVERIFY(model->captchaImageUrl().startsWith(QStringLiteral("data:image/png;base64,")));
        QCOMPARE(cleared.count(), 1);
        // The focus request comes on a later turn than the captcha, since the field must exist
        // before it can take the focus. QTRY_COMPARE keeps the event loop running until it
        // arrives.
        QTRY_COMPARE(lastFocus(focusSpy), Focus::CaptchaField);
        QCOMPARE(errors.count(), 0);
        QCOMPARE(model->failureBanner().tone, QStringLiteral("info"));
        // The field that just arrived is not marked before the student types or submits; a
        // submit with it blank marks it (and sends nothing).
        QVERIFY(model->showFieldErrors());
        QVERIFY(!model->showCaptchaError());
        model->submit(QStringLiteral("2024010101"), QStringLiteral("wrong"), QStringLiteral(" "));
        // Checked without draining events: a blank answer is refused inside submit() itself. That
        // refusal is the one shake counted here, and the spy is cleared so that later rounds start
        // from zero.
        QVERIFY(model->showCaptchaError());
        QCOMPARE(errors.count(), 1);
        errors.clear();

        // A wrong answer brings another captcha: the field is emptied and focused again. The form
        // does not shake: the captcha leaves the state while the attempt runs, so the new one
        // counts as shown for the first time.
        f->repo->onSignIn = [this](auto, auto, auto, auto) -> AuthSession {
            throw f->captchaRefusal(f->captcha(QStringLiteral("c-2")), "图形验证码错误，请重新输入");
        };
        focusSpy.clear();
        cleared.clear();
        model->submit(QStringLiteral("2024010101"), QStringLiteral("wrong"), QStringLiteral("abcd"));
        drainEvents();
        QCOMPARE(model->captchaId(), QStringLiteral("c-2"));
        // The blank submit above had marked the field. A new captcha takes the mark away again,
        // although showFieldErrors() was set long before.
        QVERIFY(!model->showCaptchaError());
        QVERIFY(!cleared.isEmpty());
        QTRY_COMPARE(lastFocus(focusSpy), Focus::CaptchaField);
        QCOMPARE(errors.count(), 0);

        // A tap on the picture with both fields filled is a fresh attempt without the captcha.
        f->repo->onSignIn = [this](auto, auto, std::optional<QString> id, auto) -> AuthSession {
            // A refresh must not send the id of the captcha it replaces. If it did, this exception
            // would take the place of the refusal and c-3 would not appear below.
            if (id)
                throw std::logic_error("a refresh sends no challenge");
            throw f->captchaRefusal(f->captcha(QStringLiteral("c-3")));
        };
        cleared.clear();
        model->refreshCaptcha(QStringLiteral("2024010101"), QStringLiteral("wrong"));
        // Checked before the events are drained, so the field is emptied by the tap itself and
        // does not wait for the reply.
        QVERIFY(!cleared.isEmpty());
        drainEvents();
        QCOMPARE(model->captchaId(), QStringLiteral("c-3"));

        // A failure without a captcha after an attempt shakes.
        f->repo->onSignIn = [](auto, auto, auto, auto) -> AuthSession {
            // This failure carries no captcha, so the old one is gone afterwards and the banner
            // returns to the error tone.
            throw AuthFailure(AuthFailureKind::rejected, QStringLiteral("学号或密码错误"));
        };
        model->submit(QStringLiteral("2024010101"), QStringLiteral("wrong"), QStringLiteral("abcd"));
        drainEvents();
        QVERIFY(!model->captchaShown());
        // The spy was last cleared after the blank submit, and the rounds with c-2 and c-3 may not
        // add to it, so this failure accounts for the 1.
        QCOMPARE(errors.count(), 1);
        QCOMPARE(model->failureBanner().tone, QStringLiteral("error"));

        // A tap with an empty password drops the captcha instead.
        f->signInRefusedWithCaptcha(f->captcha(QStringLiteral("c-4")));
        QVERIFY(model->captchaShown());
        // A fresh attempt needs a password. Without one the tap may only clear the captcha and its
        // failure, so the number of sign-ins must stay where it is now.
        const int attempts = f->repo->count(QStringLiteral("signIn"));
        model->refreshCaptcha(QStringLiteral("2024010101"), QString());
        drainEvents();
        QVERIFY(!model->captchaShown());
        QVERIFY(model->captchaImageUrl().isEmpty());
        QCOMPARE(f->repo->count(QStringLiteral("signIn")), attempts);
        QVERIFY(!model->failureBanner().shown);
    }

    void captchaFocusIsDroppedWhenTheCaptchaIsGoneFirst()
    {
        makeModel();
        QSignalSpy focusSpy(model.get(), &LoginPageModel::focusRequested);
        // The model sees the new captcha and puts off its focus request to a later turn. Clearing
        // the captcha before that turn tests that the request is checked again when it is due; the
        // page would otherwise focus a field that no longer exists.
        f->signInRefusedWithCaptcha(f->captcha(QStringLiteral("c-1")));
        f->auth->clearCaptcha(); // before the next turn
        drainEvents();
        QVERIFY(!focusSpy.contains(QVariantList {QVariant::fromValue(Focus::CaptchaField)}));
    }

    void lapsedCaptchaFailsWithoutAShake()
    {
        // The captcha lives for 120 seconds and the clock is moved by 121, so it has lapsed when
        // the answer is submitted.
        f->signInRefusedWithCaptcha(f->captcha(QStringLiteral("c-1"), samplePng(), 120s));
        makeModel();
        recordSignIns();
        QSignalSpy errors(model.get(), &LoginPageModel::errorSignalled);
        f->clock.advance(121s);
        model->submit(QStringLiteral("2024010101"), QStringLiteral("pw"), QStringLiteral("k7mp"));
        drainEvents();
        // The answer is dropped before it reaches the repository. The failure that results comes
        // without a shake, because the student typed nothing wrong.
        QVERIFY(signIns.isEmpty());
        QVERIFY(!model->captchaShown());
        QCOMPARE(model->failureBanner().message, QStringLiteral("验证码已失效，请重新登录"));
        QCOMPARE(errors.count(), 0);
    }

    void undecodableCaptchaPictureShowsNoImage()
    {
        // The bytes are text under an accepted media type, so the challenge itself is valid and
        // only decoding fails. The captcha stays shown with an empty address; hiding it would
        // leave the student no field to answer in and no tile to tap.
        f->signInRefusedWithCaptcha(f->captcha(QStringLiteral("c-1"), QByteArray("not a picture")));
        makeModel();
        QVERIFY(model->captchaShown());
        QVERIFY(model->captchaImageUrl().isEmpty());
    }

    // ---- editing ----

    void editing_data()
    {
        QTest::addColumn<int>("recovery");
        QTest::addColumn<bool>("withCaptcha");
        QTest::addColumn<bool>("username"); // else the password (or captcha) field
        QTest::addColumn<bool>("failureKept");
        QTest::addColumn<bool>("captchaKept");

        const int none = LoginPageModel::RecoveryNone, restore = LoginPageModel::RecoveryRestore,
                  signOut = LoginPageModel::RecoverySignOut;
        // With no recovery any edit clears the failure, whichever field it is made in.
        QTest::addRow("user name clears the failure") << none << false << true << false << false;
        QTest::addRow("password clears the failure") << none << false << false << false << false;
        QTest::addRow("user name drops the captcha") << none << true << true << false << false;
        // Typing the answer clears the message but must keep the captcha, or the answer would lose
        // the challenge it belongs to. A changed user name does drop it, since the challenge was
        // issued for the earlier attempt.
        QTest::addRow("captcha answer keeps the captcha") << none << true << false << false << true;
        // Under a recovery banner an edit leaves the failure alone, because the banner and its
        // retry button depend on it.
        QTest::addRow("restore banner stays") << restore << false << false << true << false;
        QTest::addRow("sign-out banner stays") << signOut << false << true << true << false;
        // The exception to the two rows above: dropping the captcha takes its failure along, even
        // under a recovery banner.
        QTest::addRow("user name drops the captcha under a banner")
            << restore << true << true << false << false;
    }

    void editing()
    {
        QFETCH(int, recovery);
        QFETCH(bool, withCaptcha);
        QFETCH(bool, username);
        QFETCH(bool, failureKept);
        QFETCH(bool, captchaKept);

        if (withCaptcha) {
            f->signInRefusedWithCaptcha(f->captcha(QStringLiteral("c-1")));
        } else {
            // The blank user name gives a failure without a captcha, the counterpart to the
            // refusal above.
            AuthPagesFixture::run(f->auth->signIn(QStringLiteral(" "), QStringLiteral("x")));
        }
        // Guards the set-up. Without a failure here, a row that expects it to be cleared would
        // pass for nothing.
        QVERIFY(f->auth->state().failure());
        makeModel();
        model->setRecovery(LoginPageModel::Recovery(recovery));
        if (username)
            model->usernameEdited();
        else
            model->fieldEdited();
        QCOMPARE(f->auth->state().failure().has_value(), failureKept);
        QCOMPARE(model->captchaShown(), captchaKept);
    }

    void passwordToggle()
    {
        makeModel();
        // Hidden is the starting state. The tooltip names what the next tap will do, not what is
        // shown now, so it reads show while the password is hidden.
        QVERIFY(model->passwordHidden());
        QCOMPARE(model->togglePasswordTooltip(), QStringLiteral("显示密码"));
        model->togglePasswordVisibility();
        QVERIFY(!model->passwordHidden());
        QCOMPARE(model->togglePasswordTooltip(), QStringLiteral("隐藏密码"));
    }

    void inputLimits()
    {
        makeModel();
        // Three emoji of two UTF-16 units each plus two joiners make 8 units that are read as one
        // character.
        const QString family = QStringLiteral("\U0001F468\u200D\U0001F469\u200D\U0001F467"); // one character
        QCOMPARE(model->clipUsername(QString(70, u'1')), QString(64, u'1'));
        QCOMPARE(model->clipUsername(QString(64, u'1')), QString(64, u'1'));
        // The limit of 32 counts visible characters. 32 families are 256 units long, so a limit on
        // units would stop after 4 of them and could split a character elsewhere.
        QCOMPARE(model->clipCaptcha(family.repeated(40)), family.repeated(32));
        const QString accented = QStringLiteral("e\u0301"); // e and a combining accent: one character
        // Here a character is 2 units, so 33 of them are 66 units and the clipped text has 64. The
        // accent must stay with its letter.
        QCOMPARE(model->clipCaptcha(accented.repeated(33)), accented.repeated(32));
    }

    void layout_data()
    {
        QTest::addColumn<qreal>("height");
        QTest::addColumn<bool>("compact");
        QTest::addColumn<qreal>("topSpace");
        // Below 700 the layout is compact and has no space on top. From 700 on the rows fit 5 % of
        // the height: 700 gives 35, and 1200 would give 60 but is capped at 48.
        QTest::addRow("short screen") << 699.0 << true << 0.0;
        QTest::addRow("700 points") << 700.0 << false << 35.0;
        QTest::addRow("tall screen capped") << 1200.0 << false << 48.0;
    }

    void layout()
    {
        QFETCH(qreal, height);
        QFETCH(bool, compact);
        QFETCH(qreal, topSpace);
        makeModel();
        QCOMPARE(model->isCompact(height), compact);
        QCOMPARE(model->topSpace(height), topSpace);
    }

    void captchaLayout()
    {
        makeModel();
        // Either condition is enough to stack the captcha: a width below 340 or a second argument
        // above 22. The middle line has both values exactly on their limits and is still side by
        // side; the last one has width to spare but exceeds 22.
        QVERIFY(model->captchaStacked(339, 14));
        QVERIFY(!model->captchaStacked(340, 22));
        QVERIFY(model->captchaStacked(400, 22.5));
    }

    // ---- links and other pages ----

    void activationHelp_data()
    {
        QTest::addColumn<bool>("backendAnswers");
        QTest::addColumn<bool>("openerTakes");
        QTest::addColumn<QUrl>("opened");
        QTest::addColumn<bool>("message");

        const QUrl fromBackend(QStringLiteral("https://sso.example.edu/activation"));
        // The fallback is built from the host configured at build time, so the expected address
        // follows the build and is not tied to one host name.
        const QUrl fallback = QUrl(QStringLiteral("https://%1/cas/personal/activeYourAccount?service=")
                                       .arg(QString::fromUtf8(build::kSsoHost)));
        QTest::addRow("backend's address") << true << true << fromBackend << false;
        QTest::addRow("built-in address on failure") << false << true << fallback << false;
        // The message depends on the opener alone. In the row above the backend fails, but the
        // built-in address opens and the student is told nothing.
        QTest::addRow("nothing opens it") << true << false << fromBackend << true;
    }

    void activationHelp()
    {
        QFETCH(bool, backendAnswers);
        QFETCH(bool, openerTakes);
        QFETCH(QUrl, opened);
        QFETCH(bool, message);

        f->repo->onHelpLinks = [backendAnswers] {
            if (!backendAnswers)
                throw AuthFailure(AuthFailureKind::network, QStringLiteral("网络连接失败"));
            return HelpLinks(QUrl(QStringLiteral("https://sso.example.edu/activation")));
        };
        f->links.answer = openerTakes;
        makeModel();
        QSignalSpy messages(model.get(), &LoginPageModel::messageRequested);

        model->openActivationHelp();
        // The flag is set within the call, before any answer. That is what makes the second tap
        // below a no-op and keeps the helpLinks count at 1.
        QVERIFY(model->openingHelp());
        model->openActivationHelp(); // a second tap while resolving is ignored
        drainEvents();

        QVERIFY(!model->openingHelp());
        QCOMPARE(f->repo->count(QStringLiteral("helpLinks")), 1);
        QCOMPARE(f->links.opened, QList<QUrl> {opened});
        QCOMPARE(messages.count(), message ? 1 : 0);
        if (message)
            QCOMPARE(messages[0][0].toString(), QStringLiteral("无法打开学校认证页面，请稍后重试"));
    }

    void activationHelpOutlivesThePage()
    {
        // The reply takes 5 seconds, which leaves time to destroy the model in between.
        f->holdAnswers(5s);
        f->repo->onHelpLinks
            = [] { return HelpLinks(QUrl(QStringLiteral("https://sso.example.edu/activation"))); };
        // The opener refuses, so the finished lookup reaches the point where a message would be
        // requested. The model is gone by then and must not be touched.
        f->links.answer = false;
        makeModel();
        model->openActivationHelp();
        drainEvents();
        model.reset(); // the page closes while the address is resolved
        f->advance(5s);
        // The link is still handed to the opener once: the tap is honoured although its page has
        // closed.
        QCOMPARE(f->links.opened.size(), 1);
    }

    void passwordResetRoundTrip()
    {
        // The captcha also puts a failure into the state, so both can be seen to stay or go below.
        f->signInRefusedWithCaptcha(f->captcha(QStringLiteral("c-1")));
        makeModel();
        QSignalSpy requested(model.get(), &LoginPageModel::passwordResetRequested);
        QSignalSpy reset(model.get(), &LoginPageModel::fieldsReset);
        QSignalSpy focusSpy(model.get(), &LoginPageModel::focusRequested);

        // The account name is trimmed before it is passed on to the reset page.
        model->openPasswordReset(QStringLiteral(" 2024010101 "));
        QCOMPARE(requested.count(), 1);
        QCOMPARE(requested[0][0].toString(), QStringLiteral("2024010101"));

        model->passwordResetClosed(QString()); // closed without an account name
        QVERIFY(reset.isEmpty());
        QVERIFY(model->captchaShown());

        // With an account name the reset went through. The page takes over the name, drops the
        // captcha and failure of the old attempt, and puts the focus on the password, which is the
        // field left to fill in.
        model->passwordResetClosed(QStringLiteral("2024010102"));
        QCOMPARE(reset.count(), 1);
        QCOMPARE(reset[0][0].toString(), QStringLiteral("2024010102"));
        QVERIFY(!model->captchaShown());
        QVERIFY(!f->auth->state().failure());
        QCOMPARE(lastFocus(focusSpy), Focus::PasswordField);
    }

    void otherPagesAreNotOpenedWhileBusy()
    {
        makeModel();
        // A sign-in is held half-way, so the page is busy while the three entries are tried.
        // openWechat() shows its refusal by returning a null pointer, which callers have to check.
        enterPhase(AuthPhase::signingIn);
        QSignalSpy reset(model.get(), &LoginPageModel::passwordResetRequested);
        model->openPasswordReset(QStringLiteral("2024010101"));
        QCOMPARE(model->openWechat(), nullptr);
        model->openActivationHelp();
        QVERIFY(reset.isEmpty());
        QVERIFY(!model->openingHelp());
    }

    void switchedOffEntriesOpenNothing()
    {
        f->serveOps({{QStringLiteral("auth.wechat"), off()}, {QStringLiteral("auth.passwordReset"), off()}});
        makeModel();
        QSignalSpy reset(model.get(), &LoginPageModel::passwordResetRequested);
        // The controller is idle here, so the switches alone must stop these entries. The count
        // below confirms that no WeChat attempt was started behind the null page.
        model->openPasswordReset(QStringLiteral("2024010101"));
        QCOMPARE(model->openWechat(), nullptr);
        drainEvents();
        QVERIFY(reset.isEmpty());
        QCOMPARE(f->repo->count(QStringLiteral("startWechat")), 0);
    }

    void wechatButtonOpensTheWechatPage()
    {
        // With the answer held the attempt stays in wechatStarting, so the page is seen before it
        // has a code to show.
        f->holdAnswers();
        f->repo->onStartWechat = [this] { return f->wechatChallenge(); };
        makeModel();
        WechatPageModel *const page = model->openWechat();
        drainEvents();
        QVERIFY(page);
        QCOMPARE(f->auth->state().phase(), AuthPhase::wechatStarting);
        QVERIFY(page->isShown());
        QCOMPARE(page->bodyKind(), QStringLiteral("starting"));
    }

    // The student closes the WeChat page and taps the button again while the old page still
    // slides out: the old page's end (when it is finally taken down) must not touch the new visit.
    void aPageSlidingOutLeavesTheNextVisitAlone()
    {
        // The check keeps answering pending, so neither attempt ends by itself and a change of
        // phase can only come from the pages.
        f->repo->onCheckWechat = [](const WechatChallenge &) { return WechatResult(WechatStatus::pending); };
        f->repo->onStartWechat = [this] { return f->wechatChallenge("S1"); };
        makeModel();
        WechatPageModel *const first = model->openWechat();
        drainEvents();
        QCOMPARE(f->auth->state().phase(), AuthPhase::wechatPending);
        // Ends the first attempt without waiting for events, so the button can be tapped again at
        // once.
        first->popped(); // the close button pops the page: the attempt ends at once
        QCOMPARE(f->auth->state().phase(), AuthPhase::signedOut);

        f->repo->onStartWechat = [this] { return f->wechatChallenge("S2", 90s); };
        WechatPageModel *const second = model->openWechat();
        // The second visit gets a page object of its own. The first must stay alive beside it,
        // because it still receives calls below.
        QVERIFY(second && second != first);
        drainEvents();
        // Late events from the old page: being popped a second time, a load error and full
        // progress. Passed on, they would end the new attempt, show its load failure or hide its
        // progress bar, which is what the checks after them look for.
        first->popped(); // the old page is taken down after its closing slide
        first->onMainFrameError();
        first->onProgress(100);
        drainEvents();

        QCOMPARE(f->auth->state().phase(), AuthPhase::wechatPending);
        QVERIFY(second->isShown());
        QCOMPARE(second->bodyKind(), QStringLiteral("challenge"));
        QVERIFY(second->progressVisible());
        QVERIFY(!second->loadFailedVisible());
        QSignalSpy ticks(second, &WechatPageModel::changed);
        // The second code lives for 90 seconds. One second later 89 are left, shown as 01:29, so
        // the countdown still runs after the old page was taken down.
        f->advance(1s);
        QVERIFY(!ticks.isEmpty());
        QCOMPARE(second->countdownText(), QStringLiteral("二维码 01:29 后失效"));
        // The same load error on the current page does show up. The silence above is therefore due
        // to the page it came from and not to errors being ignored.
        second->onMainFrameError();
        QVERIFY(second->loadFailedVisible());
    }
};

QIHE_TEST_MAIN(TestLoginPageModel)
#include "tst_login_page_model.moc"
