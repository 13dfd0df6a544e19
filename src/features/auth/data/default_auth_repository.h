#pragma once

#include "features/auth/data/auth_api.h"
#include "features/auth/data/auth_repository.h"
#include "features/auth/data/session_store.h"

#include <memory>

namespace qihe::auth {

/// The sign-in data layer of the app: the backend calls go to the AuthApi, the stored record to the
/// session store, each with the same arguments. It adds nothing and catches nothing, so failures
/// reach the caller exactly as raised. Operations under way keep what they need when the repository
/// is destroyed.
class DefaultAuthRepository final : public AuthRepository
{
public:
    DefaultAuthRepository(AuthApi api, std::shared_ptr<SessionStore> store);

    QCoro::Task<std::optional<AuthSession>> readSession() override;
    QCoro::Task<> saveSession(AuthSession session) override;
    QCoro::Task<> clearSession() override;

    QCoro::Task<AuthSession> signIn(QString username, QString password, std::optional<QString> challengeId,
        std::optional<QString> captcha) override;
    QCoro::Task<AuthSession> current(AuthSession session) override;
    QCoro::Task<AuthSession> refresh(AuthSession session) override;
    QCoro::Task<> revoke(AuthSession session) override;
    QCoro::Task<WechatChallenge> startWechat() override;
    QCoro::Task<WechatResult> checkWechat(WechatChallenge challenge) override;
    QCoro::Task<WechatResult> completeWechat(WechatChallenge challenge, QString redirectUrl) override;
    QCoro::Task<HelpLinks> helpLinks() override;

private:
    AuthApi m_api;
    std::shared_ptr<SessionStore> m_store;
};

} // namespace qihe::auth
