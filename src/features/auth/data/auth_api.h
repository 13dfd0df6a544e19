#pragma once

#include "core/async/clock.h"
#include "core/network/v2_transport.h"
#include "features/auth/domain/auth_session.h"
#include "features/auth/domain/help_links.h"
#include "features/auth/domain/wechat_challenge.h"
#include "features/auth/domain/wechat_result.h"

#include <QCoroTask>
#include <QString>

#include <memory>
#include <optional>

namespace qihe::auth {

/// The backend's sign-in calls: password sign-in, session confirmation, renewal and revocation,
/// the three WeChat steps and the school's help links. Each call is one sealed request through
/// the transport; the reply is checked field by field.
///
/// Failures: every call fails with AuthFailure (without an operation; the controller adds it).
/// A transport failure becomes an AuthFailure with the transport's message and code, its kind
/// taken from the HTTP status and the code; a refused reply is invalidResponse.
///
/// AuthApi keeps no state between calls, so calls may overlap, and a call under way keeps what
/// it needs even when the AuthApi is destroyed. `clock` ("now" for expiries) must outlive every
/// call.
class AuthApi
{
public:
    explicit AuthApi(
        std::shared_ptr<network::V2Transport> transport, const async::Clock &clock = async::systemClock());

    /// Password sign-in ("auth/login"). `username` is sent as given, the password unchanged;
    /// `challengeId` only when given, `captcha` only when given and then trimmed. A demand for a
    /// picture captcha fails as rejected with the new picture attached (AuthFailure::captcha()).
    QCoro::Task<AuthSession> signIn(QString username, QString password,
        std::optional<QString> challengeId = std::nullopt,
        std::optional<QString> captcha = std::nullopt) const;
    /// Confirms `session` with the backend ("sessions/current", read-only) and yields its view of it.
    QCoro::Task<AuthSession> current(AuthSession session) const;
    /// Renews `session` ("sessions/refresh"): a new token; the old one is no longer valid.
    QCoro::Task<AuthSession> refresh(AuthSession session) const;
    /// Revokes `session` ("sessions/revoke"); the reply is not read.
    QCoro::Task<> revoke(AuthSession session) const;

    /// Asks for a WeChat challenge ("auth/wechat/start").
    QCoro::Task<WechatChallenge> startWechat() const;
    /// Checks whether `challenge` has been scanned ("auth/wechat/status", read-only): pending,
    /// or success with the session.
    QCoro::Task<WechatResult> checkWechat(WechatChallenge challenge) const;
    /// Completes `challenge` with the portal redirect that carried the ticket
    /// ("auth/wechat/complete"): pending, or success with the session.
    QCoro::Task<WechatResult> completeWechat(WechatChallenge challenge, QString redirectUrl) const;

    /// The school's help links ("accounts/help-links", read-only).
    QCoro::Task<HelpLinks> helpLinks() const;

private:
    std::shared_ptr<network::V2Transport> m_transport;
    const async::Clock *m_clock;
};

} // namespace qihe::auth
