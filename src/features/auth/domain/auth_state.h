#pragma once

#include "features/auth/domain/auth_failure.h"
#include "features/auth/domain/auth_phase.h"
#include "features/auth/domain/auth_session.h"
#include "features/auth/domain/login_captcha_challenge.h"
#include "features/auth/domain/wechat_challenge.h"

#include <optional>

namespace qihe::auth {

/// The snapshot of the sign-in controller that every screen reads. An immutable value; to change
/// one field, copy fields(), change it and build a new state:
///     auto fields = state.fields();
///     fields.failure.reset();
///     AuthState next(std::move(fields));
class AuthState
{
public:
    struct Fields
    {
        AuthPhase phase = AuthPhase::idle;
        /// Present while authenticated (and while a renewal runs).
        std::optional<AuthSession> session {};
        /// Present in wechatPending and wechatCompleting.
        std::optional<WechatChallenge> wechatChallenge {};
        /// The picture captcha that the next password sign-in must answer.
        std::optional<LoginCaptchaChallenge> captcha {};
        /// The last failure, kept until the next state replaces it or it is cleared.
        std::optional<AuthFailure> failure {};
        /// True while a token renewal runs (the phase stays authenticated).
        bool refreshing = false;
    };

    /// The controller's first state: idle, nothing else.
    AuthState();
    explicit AuthState(Fields fields);

    AuthPhase phase() const { return m_fields.phase; }
    const std::optional<AuthSession> &session() const { return m_fields.session; }
    const std::optional<WechatChallenge> &wechatChallenge() const { return m_fields.wechatChallenge; }
    const std::optional<LoginCaptchaChallenge> &captcha() const { return m_fields.captcha; }
    const std::optional<AuthFailure> &failure() const { return m_fields.failure; }
    bool refreshing() const { return m_fields.refreshing; }
    const Fields &fields() const { return m_fields; }

    /// True while a renewal runs or in restoring, signingIn, wechatStarting, wechatCompleting and
    /// signingOut. False in idle, signedOut, wechatPending (a new QR code may be fetched while
    /// one is shown) and a plain authenticated. Screens disable their actions with it.
    bool isBusy() const;

private:
    Fields m_fields;
};

} // namespace qihe::auth
