/*
 * Joins two independent parts into one sign-in data layer, the stored record on one side and the
 * backend calls on the other. No method here uses both, so the caller has to combine them: a
 * session from signIn or refresh is not written by this class until it is passed to saveSession.
 */
#include "features/auth/data/default_auth_repository.h"

namespace qihe::auth {

// Each operation hands back the task of the layer below as it is: no coroutine frame of our own
// that could outlive the repository, and no failure caught on the way.

DefaultAuthRepository::DefaultAuthRepository(AuthApi api, std::shared_ptr<SessionStore> store)
    : m_api(std::move(api))
    , m_store(std::move(store))
{ }

// An empty result does not prove that nothing is stored, since the store also answers none for a
// record it cannot use for this backend.
QCoro::Task<std::optional<AuthSession>> DefaultAuthRepository::readSession()
{
    return m_store->read();
}

QCoro::Task<> DefaultAuthRepository::saveSession(AuthSession session)
{
    return m_store->write(std::move(session));
}

QCoro::Task<> DefaultAuthRepository::clearSession()
{
    return m_store->clear();
}

QCoro::Task<AuthSession> DefaultAuthRepository::signIn(
    QString username, QString password, std::optional<QString> challengeId, std::optional<QString> captcha)
{
    return m_api.signIn(std::move(username), std::move(password), std::move(challengeId), std::move(captcha));
}

QCoro::Task<AuthSession> DefaultAuthRepository::current(AuthSession session)
{
    return m_api.current(std::move(session));
}

QCoro::Task<AuthSession> DefaultAuthRepository::refresh(AuthSession session)
{
    return m_api.refresh(std::move(session));
}

// Addresses the backend only; removing the local record takes a separate clearSession.
QCoro::Task<> DefaultAuthRepository::revoke(AuthSession session)
{
    return m_api.revoke(std::move(session));
}

QCoro::Task<WechatChallenge> DefaultAuthRepository::startWechat()
{
    return m_api.startWechat();
}

QCoro::Task<WechatResult> DefaultAuthRepository::checkWechat(WechatChallenge challenge)
{
    return m_api.checkWechat(std::move(challenge));
}

QCoro::Task<WechatResult> DefaultAuthRepository::completeWechat(
    WechatChallenge challenge, QString redirectUrl)
{
    return m_api.completeWechat(std::move(challenge), std::move(redirectUrl));
}

QCoro::Task<HelpLinks> DefaultAuthRepository::helpLinks()
{
    return m_api.helpLinks();
}

} // namespace qihe::auth
