#pragma once

#include "features/auth/domain/auth_session.h"
#include "features/auth/domain/help_links.h"
#include "features/auth/domain/wechat_challenge.h"
#include "features/auth/domain/wechat_result.h"

#include <QCoroTask>
#include <QString>

#include <optional>

namespace qihe::auth {

/// The sign-in data layer: the backend's sign-in calls and the stored sign-in record.
/// Every operation answers on a later turn and fails with AuthFailure.
class AuthRepository
{
public:
    virtual ~AuthRepository() = default;

    // The stored sign-in record.
    virtual QCoro::Task<std::optional<AuthSession>> readSession() = 0;
    virtual QCoro::Task<> saveSession(AuthSession session) = 0;
    virtual QCoro::Task<> clearSession() = 0;

    // The backend.
    /// Password sign-in; `username` as the caller gives it (trimmed by the controller), the password
    /// unchanged; `challengeId` and `captcha` only when given.
    virtual QCoro::Task<AuthSession> signIn(QString username, QString password, std::optional<QString> challengeId,
                                            std::optional<QString> captcha)
        = 0;
    virtual QCoro::Task<AuthSession> current(AuthSession session) = 0;
    virtual QCoro::Task<AuthSession> refresh(AuthSession session) = 0;
    virtual QCoro::Task<> revoke(AuthSession session) = 0;
    virtual QCoro::Task<WechatChallenge> startWechat() = 0;
    virtual QCoro::Task<WechatResult> checkWechat(WechatChallenge challenge) = 0;
    virtual QCoro::Task<WechatResult> completeWechat(WechatChallenge challenge, QString redirectUrl) = 0;
    virtual QCoro::Task<HelpLinks> helpLinks() = 0;
};

} // namespace qihe::auth
