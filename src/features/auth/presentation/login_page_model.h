#pragma once

#include "core/async/clock.h"
#include "core/async/life.h"
#include "core/async/timer_source.h"
#include "features/auth/domain/auth_phase.h"
#include "features/auth/domain/auth_recovery.h"
#include "features/auth/presentation/login_failure_banner.h"
#include "features/auth/presentation/wechat_page_model.h"

#include <QCoroTask>

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace qihe::ops {
class OpsController;
}

namespace qihe::auth {

class AuthController;

/// The fixed texts of the login page.
struct LoginPageTexts
{
    Q_GADGET
    QML_ANONYMOUS
    Q_PROPERTY(QString welcome MEMBER welcome CONSTANT)
    Q_PROPERTY(QString productName MEMBER productName CONSTANT)
    Q_PROPERTY(QString heading MEMBER heading CONSTANT)
    Q_PROPERTY(QString subtitle MEMBER subtitle CONSTANT)
    Q_PROPERTY(QString usernameLabel MEMBER usernameLabel CONSTANT)
    Q_PROPERTY(QString passwordLabel MEMBER passwordLabel CONSTANT)
    Q_PROPERTY(QString captchaLabel MEMBER captchaLabel CONSTANT)
    Q_PROPERTY(QString captchaImageTooltip MEMBER captchaImageTooltip CONSTANT)
    Q_PROPERTY(QString captchaImageLabel MEMBER captchaImageLabel CONSTANT)
    Q_PROPERTY(QString submitLoading MEMBER submitLoading CONSTANT)
    Q_PROPERTY(QString activate MEMBER activate CONSTANT)
    Q_PROPERTY(QString forgotPassword MEMBER forgotPassword CONSTANT)
    Q_PROPERTY(QString otherWays MEMBER otherWays CONSTANT)
    Q_PROPERTY(QString disclaimer MEMBER disclaimer CONSTANT)
    Q_PROPERTY(QString disclaimerDetail MEMBER disclaimerDetail CONSTANT)

public:
    /// The heading's two pieces (they may wrap onto two lines)...
    QString welcome = QStringLiteral("欢迎使用");
    QString productName = QStringLiteral("栖禾Duvu");
    /// ...announced to accessibility as this one header.
    QString heading = QStringLiteral("欢迎使用栖禾Duvu");
    QString subtitle = QStringLiteral("使用澜屿理工学院统一身份认证账号登录");
    QString usernameLabel = QStringLiteral("学号");
    QString passwordLabel = QStringLiteral("CAS 密码");
    QString captchaLabel = QStringLiteral("图形验证码");
    QString captchaImageTooltip = QStringLiteral("点击刷新图形验证码");
    /// The captcha picture's accessibility label.
    QString captchaImageLabel = QStringLiteral("刷新图形验证码");
    /// The submit button's label while it loads.
    QString submitLoading = QStringLiteral("正在登录…");
    QString activate = QStringLiteral("激活账号");
    QString forgotPassword = QStringLiteral("忘记密码");
    QString otherWays = QStringLiteral("其他登录方式");
    QString disclaimer = QStringLiteral("民间开发版本，不代表学校官方应用");
    QString disclaimerDetail = QStringLiteral("密码经服务端转交学校认证，客户端仅保存登录令牌");
};

/// The login page: sign-in with the school's user name and password (and the picture captcha when
/// the last attempt brought one), its failures and the recovery banners of an unfinished restore
/// or sign-out, the switched-off sign-in features, and the ways to the WeChat page, the password-reset page and the school's account-activation page.
///
/// The page's text fields keep their own text; the actions take what they need as arguments, and
/// the model keeps no field text (the password in particular goes to the sign-in call and nowhere
/// else). The model tells the page what to do with its fields by signals: move the focus, empty
/// the captcha field, take over an account name. It calls the controllers without waiting and
/// follows both: everything a binding reads notifies through changed().
class LoginPageModel final : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("the login page's model is given to it by the sign-in gate")
    Q_DISABLE_COPY_MOVE(LoginPageModel)

public:
    /// The recovery banner the sign-in gate chose for the page (see AuthRecovery).
    enum Recovery { RecoveryNone, RecoveryRestore, RecoverySignOut };
    Q_ENUM(Recovery)

    /// Where the page moves the keyboard focus; NoFocus removes it.
    enum FocusTarget { NoFocus, UsernameField, PasswordField, CaptchaField };
    Q_ENUM(FocusTarget)

private:
    Q_PROPERTY(qihe::auth::LoginPageTexts texts READ texts CONSTANT)
    /// Set by the sign-in gate. It picks the failure banner, and whether typing clears a failure.
    Q_PROPERTY(Recovery recovery READ recovery WRITE setRecovery NOTIFY changed)

    /// A sign-in operation runs (restoring, signing in, starting or completing WeChat, signing out,
    /// renewing); a pending WeChat challenge is not busy.
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    /// The user-name and password fields and the password toggle are enabled.
    Q_PROPERTY(bool fieldsEnabled READ fieldsEnabled NOTIFY changed)
    /// "auth.password" is on (a key the backend does not send counts as on).
    Q_PROPERTY(bool passwordSignInOn READ passwordSignInOn NOTIFY changed)

    /// "登录", or "账号登录暂时停用" while "auth.password" is off.
    Q_PROPERTY(QString submitLabel READ submitLabel NOTIFY changed)
    Q_PROPERTY(bool submitEnabled READ submitEnabled NOTIFY changed)
    /// The submit button spins with texts.submitLoading while signing in.
    Q_PROPERTY(bool submitLoading READ submitLoading NOTIFY changed)
    /// The password field's keyboard action is "done" (submits) rather than "next" (to the
    /// captcha): no captcha is shown.
    Q_PROPERTY(bool passwordSubmits READ passwordSubmits NOTIFY changed)

    /// The password is hidden; starts true.
    Q_PROPERTY(bool passwordHidden READ passwordHidden NOTIFY changed)
    /// "显示密码" while hidden, "隐藏密码" while shown.
    Q_PROPERTY(QString togglePasswordTooltip READ togglePasswordTooltip NOTIFY changed)

    /// After the first submit, the fields show their messages (usernameError() ...) while the
    /// student types; before it, none. Never switches back.
    Q_PROPERTY(bool showFieldErrors READ showFieldErrors NOTIFY changed)
    /// The captcha field shows its message: a submit was tried while this captcha was shown (a
    /// captcha that just arrived stays unmarked until the student types or submits).
    Q_PROPERTY(bool showCaptchaError READ showCaptchaError NOTIFY changed)

    Q_PROPERTY(bool captchaShown READ captchaShown NOTIFY changed)
    /// The shown challenge's id; keys the captcha section so that a new challenge animates in.
    Q_PROPERTY(QString captchaId READ captchaId NOTIFY changed)
    /// The decoded picture as a PNG data URL, empty when the bytes do not decode (the page then
    /// shows a refresh icon in the tile).
    Q_PROPERTY(QString captchaImageUrl READ captchaImageUrl NOTIFY changed)
    /// The captcha field and picture are enabled: not busy and "auth.password" on.
    Q_PROPERTY(bool captchaEnabled READ captchaEnabled NOTIFY changed)

    Q_PROPERTY(qihe::auth::LoginFailureBanner failureBanner READ failureBanner NOTIFY changed)

    Q_PROPERTY(bool activateEnabled READ activateEnabled NOTIFY changed)
    /// The activation address is being resolved; "激活账号" ignores taps meanwhile.
    Q_PROPERTY(bool openingHelp READ openingHelp NOTIFY changed)
    Q_PROPERTY(bool forgotPasswordEnabled READ forgotPasswordEnabled NOTIFY changed)
    /// "微信扫码登录", or "微信扫码暂时停用" while "auth.wechat" is off.
    Q_PROPERTY(QString wechatLabel READ wechatLabel NOTIFY changed)
    Q_PROPERTY(bool wechatEnabled READ wechatEnabled NOTIFY changed)

public:
    /// `auth`, `ops`, `clock` and `timers` must outlive the model.
    LoginPageModel(AuthController *auth, ops::OpsController *ops,
        const async::Clock &clock = async::systemClock(), async::TimerSource &timers = async::systemTimers(),
        QObject *parent = nullptr);
    ~LoginPageModel() override;

    /// The school's account-activation page, used when the backend's help links are unavailable.
    static QUrl fallbackActivationUrl();

    LoginPageTexts texts() const { return {}; }
    Recovery recovery() const { return m_recovery; }
    void setRecovery(Recovery recovery);

    bool busy() const;
    bool fieldsEnabled() const { return !busy(); }
    bool passwordSignInOn() const;
    QString submitLabel() const;
    bool submitEnabled() const;
    bool submitLoading() const;
    bool passwordSubmits() const { return !captchaShown(); }
    bool passwordHidden() const { return m_passwordHidden; }
    QString togglePasswordTooltip() const;
    bool showFieldErrors() const { return m_showFieldErrors; }
    bool showCaptchaError() const;
    bool captchaShown() const;
    QString captchaId() const;
    QString captchaImageUrl() const { return m_captchaImageUrl; }
    bool captchaEnabled() const;
    LoginFailureBanner failureBanner() const;
    bool activateEnabled() const { return !busy(); }
    bool openingHelp() const { return m_openingHelp; }
    bool forgotPasswordEnabled() const;
    QString wechatLabel() const;
    bool wechatEnabled() const;

    // The fields' messages for their current text; empty when the text passes.
    /// "请输入学号" when blank after trimming.
    Q_INVOKABLE QString usernameError(const QString &username) const;
    /// "请输入 CAS 密码" when empty (not trimmed: a password of spaces passes).
    Q_INVOKABLE QString passwordError(const QString &password) const;
    /// "请输入图形验证码" when blank after trimming.
    Q_INVOKABLE QString captchaError(const QString &captcha) const;
    /// The user name cut to 64 user-perceived characters.
    Q_INVOKABLE QString clipUsername(const QString &username) const;
    /// The captcha answer cut to 32 user-perceived characters.
    Q_INVOKABLE QString clipCaptcha(const QString &captcha) const;

    // Layout: the page is compact below 700 points of height.
    Q_INVOKABLE bool isCompact(qreal height) const;
    /// The space above the greeting: none when compact, else 5 % of the height within 0..48.
    Q_INVOKABLE qreal topSpace(qreal height) const;
    /// The captcha picture goes above its field (rather than beside it) on a screen narrower than
    /// 340 points, or when 14-point text is drawn larger than 22 points.
    Q_INVOKABLE bool captchaStacked(qreal width, qreal scaledFourteenPoints) const;

    // Actions.
    /// The submit button and the keyboard's submit: ignored while busy or while "auth.password" is
    /// off. Shows the fields' messages from now on; when every shown field passes, removes the
    /// focus and signs in (not awaited) with the user name and password as typed and, with a
    /// captcha shown, its id and the trimmed answer. Otherwise signals the error and moves the
    /// focus to the first field at fault.
    Q_INVOKABLE void submit(const QString &username, const QString &password, const QString &captcha);
    /// The password field's keyboard action: nothing while "auth.password" is off; with a captcha
    /// shown, focus to it; else submit().
    Q_INVOKABLE void passwordReturnPressed(const QString &username, const QString &password);
    /// A tap on the captcha picture: ignored while busy or "auth.password" is off. With a user
    /// name and a password, a fresh attempt without the captcha (its field is emptied); else the
    /// captcha is dropped.
    Q_INVOKABLE void refreshCaptcha(const QString &username, const QString &password);
    /// Each edit of the user name: drops a shown captcha (and the failure with it); else clears the
    /// failure unless a recovery banner is shown.
    Q_INVOKABLE void usernameEdited();
    /// Each edit of the password or the captcha answer: clears the failure unless a recovery
    /// banner is shown.
    Q_INVOKABLE void fieldEdited();
    Q_INVOKABLE void togglePasswordVisibility();
    /// The failure banner's action: "重试" restores, "重试退出" signs out again.
    Q_INVOKABLE void runFailureAction();
    /// The restore banner's close button.
    Q_INVOKABLE void closeFailure();
    /// "激活账号": resolves the activation address (the backend's help links, else the built-in
    /// one) and opens it outside the app; says so when nothing could open it.
    Q_INVOKABLE void openActivationHelp();
    /// "忘记密码": asks for the password-reset page with the trimmed user name; ignored while busy
    /// or while "auth.passwordReset" is off.
    Q_INVOKABLE void openPasswordReset(const QString &username);
    /// The password-reset page closed answering `accountName` (empty for none).
    Q_INVOKABLE void passwordResetClosed(const QString &accountName);
    /// The WeChat button: ignored (null) while busy or while "auth.wechat" is off. Otherwise
    /// starts a WeChat attempt and answers the model of the WeChat page for this visit alone,
    /// already opened: every visit has its own, so a page still sliding out never touches the
    /// next one. The login page's model keeps it; QML pushes the page with it.
    Q_INVOKABLE qihe::auth::WechatPageModel *openWechat();

signals:
    void changed();
    void focusRequested(qihe::auth::LoginPageModel::FocusTarget target);
    /// A failed attempt or an invalid form: the page plays a medium haptic and, unless motion is
    /// reduced, shakes the form.
    void errorSignalled();
    /// Empty the captcha field.
    void captchaCleared();
    /// Put `username` into the user-name field and empty the password and captcha fields.
    void fieldsReset(const QString &username);
    /// Show `text` for 4 seconds.
    void messageRequested(const QString &text);
    /// Push the password-reset page with this account name.
    void passwordResetRequested(const QString &accountName);

private:
    void authChanged();
    void requestCaptchaFocus(QString challengeId);
    AuthRecovery authRecovery() const;

    static QCoro::Task<> resolveActivation(
        LoginPageModel *self, async::LifePtr life, QPointer<AuthController> auth);

    QPointer<AuthController> m_auth;
    QPointer<ops::OpsController> m_ops;
    const async::Clock &m_clock;
    async::TimerSource &m_timers;
    async::LifePtr m_life = std::make_shared<async::Life>();

    Recovery m_recovery = RecoveryNone;
    bool m_passwordHidden = true;
    bool m_showFieldErrors = false;
    // The challenge shown at the last submit.
    QString m_submittedCaptchaId;
    bool m_openingHelp = false;
    AuthPhase m_lastPhase = AuthPhase::idle;
    std::optional<QString> m_lastChallengeId;
    QString m_captchaImageUrl;
};

} // namespace qihe::auth
