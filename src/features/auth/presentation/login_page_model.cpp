/*
 * Answers the login page's questions from the controller's live state and the feature switches,
 * and turns its input into controller calls. The typed texts are passed in for each check or
 * sign-in and not kept here. Sign-ins run detached; their outcome returns through authChanged(),
 * which compares the new state with the last phase and captcha id to decide what to clear, focus
 * or signal. changed() announces new values for the getters as a whole.
 */
#include "features/auth/presentation/login_page_model.h"

#include "core/async/detached.h"
#include "core/platform/link_opener.h"
#include "core/text/white_space.h"
#include "features/auth/application/auth_controller.h"
#include "features/auth/presentation/captcha_image.h"
#include "features/ops/application/ops_controller.h"
#include "features/ops/domain/feature_keys.h"

#include <qihe/build_settings.h>

#include <QQmlEngine>
#include <QTextBoundaryFinder>
#include <QTimer>

#include <algorithm>

namespace qihe::auth {

namespace {

constexpr int kUsernameLimit = 64;
constexpr int kCaptchaLimit = 32;
constexpr qreal kCompactBelowHeight = 700;

const QString kActivationNotOpened = QStringLiteral("无法打开学校认证页面，请稍后重试");

const AuthState &authStateOf(const QPointer<AuthController> &auth)
{
    // Stands in when the controller is absent or already destroyed, so the getters need no null
    // check; static, because a reference to it is returned.
    static const AuthState none;
    return auth ? auth->state() : none;
}

// The first `limit` user-perceived characters (grapheme clusters) of `text`.
QString clipToGraphemes(const QString &text, int limit)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    int count = 0;
    // Cutting at a cluster boundary keeps a combined character whole, so the result may hold more
    // than `limit` code units: with limit 2, "e" plus a combining accent plus "ab" keeps three
    // units, the accented letter and "a".
    while (finder.toNextBoundary() >= 0) {
        if (++count == limit)
            return text.left(finder.position());
    }
    return text;
}

QString captchaUrlOf(const AuthState &state)
{
    if (!state.captcha())
        return {};
    const auto image = decodeCaptchaImage(state.captcha()->image());
    // A picture that does not decode gives the same empty URL as no captcha; captchaShown() tells
    // the two apart.
    return image ? pngDataUrl(*image) : QString();
}

} // namespace

LoginPageModel::LoginPageModel(AuthController *auth, ops::OpsController *ops, const async::Clock &clock,
    async::TimerSource &timers, QObject *parent)
    : QObject(parent)
    , m_auth(auth)
    , m_ops(ops)
    , m_clock(clock)
    , m_timers(timers)
{
    const AuthState &state = authStateOf(m_auth);
    // A captcha already present now is recorded as known, so the first authChanged() does not
    // clear the field or move the focus for it.
    m_lastPhase = state.phase();
    if (state.captcha())
        m_lastChallengeId = state.captcha()->challengeId();
    m_captchaImageUrl = captchaUrlOf(state);
    if (auth)
        connect(auth, &AuthController::stateChanged, this, &LoginPageModel::authChanged);
    if (ops)
        connect(ops, &ops::OpsController::changed, this, &LoginPageModel::changed);
}

LoginPageModel::~LoginPageModel()
{
    // resolveActivation() shares this flag and may still be waiting when the page model goes.
    m_life->destroyed = true;
}

QUrl LoginPageModel::fallbackActivationUrl()
{
    QUrl url;
    url.setScheme(QStringLiteral("https"));
    url.setHost(QString::fromUtf8(build::kSsoHost));
    url.setPath(QStringLiteral("/cas/personal/activeYourAccount"));
    url.setQuery(QStringLiteral("service=")); // the parameter with an empty value, "=" included
    return url;
}

void LoginPageModel::setRecovery(Recovery recovery)
{
    if (recovery == m_recovery)
        return;
    m_recovery = recovery;
    emit changed();
}

bool LoginPageModel::busy() const
{
    return authStateOf(m_auth).isBusy();
}

bool LoginPageModel::passwordSignInOn() const
{
    // Without an ops controller the feature counts as on; the other switches here follow the same
    // rule.
    return !m_ops || m_ops->feature(ops::kFeatureAuthPassword).enabled();
}

QString LoginPageModel::submitLabel() const
{
    return passwordSignInOn() ? QStringLiteral("登录") : QStringLiteral("账号登录暂时停用");
}

bool LoginPageModel::submitEnabled() const
{
    return !busy() && passwordSignInOn();
}

bool LoginPageModel::submitLoading() const
{
    // Follows the signing-in phase alone, while submitEnabled() follows busy().
    return authStateOf(m_auth).phase() == AuthPhase::signingIn;
}

QString LoginPageModel::togglePasswordTooltip() const
{
    return m_passwordHidden ? QStringLiteral("显示密码") : QStringLiteral("隐藏密码");
}

bool LoginPageModel::captchaShown() const
{
    return authStateOf(m_auth).captcha().has_value();
}

QString LoginPageModel::captchaId() const
{
    const auto &captcha = authStateOf(m_auth).captcha();
    return captcha ? captcha->challengeId() : QString();
}

bool LoginPageModel::showCaptchaError() const
{
    const QString id = captchaId();
    // The error belongs to the captcha that was shown at the last submit. If "A" was submitted and
    // "B" has replaced it, this is false until the next submit records "B".
    return m_showFieldErrors && !id.isEmpty() && id == m_submittedCaptchaId;
}

bool LoginPageModel::captchaEnabled() const
{
    return !busy() && passwordSignInOn();
}

AuthRecovery LoginPageModel::authRecovery() const
{
    switch (m_recovery) {
    case RecoveryRestore:
        return AuthRecovery::restore;
    case RecoverySignOut:
        return AuthRecovery::signOut;
    case RecoveryNone:
        break;
    }
    return AuthRecovery::none;
}

LoginFailureBanner LoginPageModel::failureBanner() const
{
    return loginFailureBanner(authRecovery(), authStateOf(m_auth));
}

bool LoginPageModel::forgotPasswordEnabled() const
{
    return !busy() && (!m_ops || m_ops->feature(ops::kFeatureAuthPasswordReset).enabled());
}

QString LoginPageModel::wechatLabel() const
{
    return !m_ops || m_ops->feature(ops::kFeatureAuthWechat).enabled() ? QStringLiteral("微信扫码登录")
                                                                       : QStringLiteral("微信扫码暂时停用");
}

bool LoginPageModel::wechatEnabled() const
{
    return !busy() && (!m_ops || m_ops->feature(ops::kFeatureAuthWechat).enabled());
}

QString LoginPageModel::usernameError(const QString &username) const
{
    return text::isBlank(username) ? QStringLiteral("请输入学号") : QString();
}

QString LoginPageModel::passwordError(const QString &password) const
{
    // Only an empty password is refused; one made of spaces passes, unlike a blank username.
    return password.isEmpty() ? QStringLiteral("请输入 CAS 密码") : QString();
}

QString LoginPageModel::captchaError(const QString &captcha) const
{
    return text::isBlank(captcha) ? QStringLiteral("请输入图形验证码") : QString();
}

QString LoginPageModel::clipUsername(const QString &username) const
{
    return clipToGraphemes(username, kUsernameLimit);
}

QString LoginPageModel::clipCaptcha(const QString &captcha) const
{
    return clipToGraphemes(captcha, kCaptchaLimit);
}

bool LoginPageModel::isCompact(qreal height) const
{
    return height < kCompactBelowHeight;
}

qreal LoginPageModel::topSpace(qreal height) const
{
    // Five percent of the height, at most 48: 700 gives 35, 800 gives 40, 1000 gives 48 instead of
    // 50, and 699 is compact and gives 0.
    return isCompact(height) ? 0 : std::clamp(height * 0.05, 0.0, 48.0);
}

bool LoginPageModel::captchaStacked(qreal width, qreal scaledFourteenPoints) const
{
    // Large text stacks the captcha even on a wide page: at width 400 a scaled size of 23 stacks,
    // 22 does not.
    return width < 340 || scaledFourteenPoints > 22;
}

void LoginPageModel::submit(const QString &username, const QString &password, const QString &captcha)
{
    // passwordReturnPressed() comes here too, so a disabled button alone would not keep out a
    // second sign-in.
    if (!m_auth || busy() || !passwordSignInOn())
        return;
    // Copied by value, so the challenge stays usable below even if a signal handler changes the
    // controller's state.
    const std::optional<LoginCaptchaChallenge> challenge = m_auth->state().captcha();
    const QString shownCaptcha = challenge ? challenge->challengeId() : QString();
    // Ties the field errors to the captcha now shown, for showCaptchaError(); repeated submits
    // with the same captcha announce nothing new.
    if (!m_showFieldErrors || shownCaptcha != m_submittedCaptchaId) {
        m_showFieldErrors = true;
        m_submittedCaptchaId = shownCaptcha;
        emit changed();
    }

    const bool usernameBad = !usernameError(username).isEmpty();
    const bool passwordBad = !passwordError(password).isEmpty();
    const bool captchaBad = challenge && !captchaError(captcha).isEmpty();
    // A bad field stops the attempt before the controller is called. Focus goes to the first bad
    // one in the order username, password, captcha.
    if (usernameBad || passwordBad || captchaBad) {
        emit errorSignalled();
        emit focusRequested(usernameBad ? UsernameField : passwordBad ? PasswordField : CaptchaField);
        return;
    }

    emit focusRequested(NoFocus);
    if (challenge) {
        // Only the captcha answer is trimmed; the username and password go out as typed.
        async::runDetached(
            m_auth->signIn(username, password, challenge->challengeId(), text::trimmed(captcha)));
    } else {
        async::runDetached(m_auth->signIn(username, password));
    }
}

void LoginPageModel::passwordReturnPressed(const QString &username, const QString &password)
{
    if (!passwordSignInOn())
        return;
    // The captcha still needs an answer, so Return moves on to its field instead of submitting.
    if (captchaShown()) {
        emit focusRequested(CaptchaField);
        return;
    }
    submit(username, password, QString());
}

void LoginPageModel::refreshCaptcha(const QString &username, const QString &password)
{
    if (!m_auth || busy() || !passwordSignInOn())
        return;
    if (!text::isBlank(username) && !password.isEmpty()) {
        // A fresh attempt: whatever captcha its outcome carries is shown next.
        emit focusRequested(NoFocus);
        emit captchaCleared();
        async::runDetached(m_auth->signIn(username, password));
        return;
    }
    // Without both credentials no attempt can fetch a new picture, so the current captcha is just
    // dropped.
    m_auth->clearCaptcha();
}

void LoginPageModel::usernameEdited()
{
    if (!m_auth)
        return;
    // Editing the username drops a shown captcha, which fieldEdited() leaves in place.
    if (captchaShown()) {
        m_auth->clearCaptcha();
        return;
    }
    if (m_recovery == RecoveryNone)
        m_auth->clearFailure();
}

void LoginPageModel::fieldEdited()
{
    // Typing clears a plain failure only; the failure behind a recovery banner stays for its retry
    // action or closeFailure().
    if (m_auth && m_recovery == RecoveryNone)
        m_auth->clearFailure();
}

void LoginPageModel::togglePasswordVisibility()
{
    m_passwordHidden = !m_passwordHidden;
    emit changed();
}

void LoginPageModel::runFailureAction()
{
    if (!m_auth)
        return;
    switch (m_recovery) {
    case RecoveryRestore:
        async::runDetached(m_auth->restore());
        break;
    case RecoverySignOut:
        async::runDetached(m_auth->signOut());
        break;
    case RecoveryNone:
        break;
    }
}

void LoginPageModel::closeFailure()
{
    if (m_auth)
        m_auth->clearFailure();
}

void LoginPageModel::openActivationHelp()
{
    if (m_openingHelp || busy())
        return;
    // Set before the task starts, because without a controller the coroutine runs to its reset of
    // this flag within the call; setting it afterwards would leave the action blocked.
    m_openingHelp = true;
    emit changed();
    async::runDetached(resolveActivation(this, m_life, m_auth));
}

// Static, with its inputs passed by value, because the page model may be destroyed during the
// co_await; `self` may be touched only after life->destroyed has been read as false.
QCoro::Task<> LoginPageModel::resolveActivation(
    LoginPageModel *self, async::LifePtr life, QPointer<AuthController> auth)
{
    QUrl url = fallbackActivationUrl();
    if (auth) {
        try {
            auto fetching = auth->helpLinks();
            const HelpLinks links = co_await std::move(fetching);
            url = links.activationUrl();
        } catch (...) {
            // Any failure keeps the built-in address.
        }
    }
    if (!life->destroyed) {
        self->m_openingHelp = false;
        emit self->changed();
    }
    // The link opens even if the page model is gone by now. The flag is read again afterwards,
    // since handlers of changed() or the opening itself may have ended the page.
    const bool opened = platform::openLink(url);
    if (!opened && !life->destroyed)
        emit self->messageRequested(kActivationNotOpened);
}

void LoginPageModel::openPasswordReset(const QString &username)
{
    if (!forgotPasswordEnabled()) // busy, or switched off
        return;
    emit focusRequested(NoFocus);
    emit passwordResetRequested(text::trimmed(username));
}

void LoginPageModel::passwordResetClosed(const QString &accountName)
{
    // Without a name the form, its captcha and its failure stay as they are.
    if (accountName.isEmpty())
        return;
    emit fieldsReset(accountName);
    if (m_auth) {
        m_auth->clearCaptcha();
        m_auth->clearFailure();
    }
    // Comes last, so the focus lands in a form that is already refilled and cleared.
    emit focusRequested(PasswordField);
}

WechatPageModel *LoginPageModel::openWechat()
{
    if (!wechatEnabled()) // busy, or switched off
        return nullptr;
    emit focusRequested(NoFocus);
    // The page binds to its model until the end of its closing slide, which may come after the
    // login page has let go of it; the login page keeps its visits' models while it lives.
    auto *visit = new WechatPageModel(m_auth, m_clock, m_timers, this);
    // Keeps QML's garbage collector from deleting the returned object; its parent, this page
    // model, deletes it. Each call makes a new model.
    QQmlEngine::setObjectOwnership(visit, QQmlEngine::CppOwnership);
    visit->open();
    return visit;
}

void LoginPageModel::authChanged()
{
    const AuthState &state = authStateOf(m_auth);
    std::optional<QString> challengeId;
    if (state.captcha())
        challengeId = state.captcha()->challengeId();

    // Ids are compared as optionals: none to "A" is a change and a first captcha, "A" to "B" or
    // "A" to none is a change only.
    const bool captchaChanged = challengeId != m_lastChallengeId;
    const bool firstCaptcha = captchaChanged && !m_lastChallengeId;
    if (captchaChanged) {
        m_lastChallengeId = challengeId;
        // Decoded once per new id and before changed(), so a handler that reads the URL gets the
        // new picture.
        m_captchaImageUrl = captchaUrlOf(state);
    }
    emit changed();
    if (captchaChanged) {
        emit captchaCleared();
        if (challengeId)
            requestCaptchaFocus(*challengeId);
    }

    // The first captcha of a run is no error of the student's; a later failed attempt is.
    const bool attemptFailed
        = m_lastPhase == AuthPhase::signingIn && state.phase() == AuthPhase::signedOut && state.failure();
    m_lastPhase = state.phase();
    // Once a captcha has been cleared, the next one counts as first again, and the failure that
    // brings it gives no error signal.
    if (attemptFailed && !firstCaptcha)
        emit errorSignalled();
}

void LoginPageModel::requestCaptchaFocus(QString challengeId)
{
    // After the frame that first draws the captcha field, and only while that captcha is still shown.
    QTimer::singleShot(0, this, [this, challengeId] {
        // The timer has this object as its context, so the check does not run after the page model
        // is destroyed.
        if (captchaShown() && captchaId() == challengeId)
            emit focusRequested(CaptchaField);
    });
}

} // namespace qihe::auth
