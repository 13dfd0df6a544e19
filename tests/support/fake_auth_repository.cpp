/*
 * Plays a sign-in repository whose results come from functions the test sets. Each operation first
 * goes through answerLater, which logs the call's name and suspends, and only afterwards looks at
 * its handler and at `stored`, so what the test changes during the wait still counts. Reading,
 * saving, clearing and revoking work without a handler; the others then end with a
 * std::logic_error. The coroutines use the fake again once they resume, so it must outlive its
 * pending calls.
 */
#include "support/fake_auth_repository.h"

#include "core/async/later_turn.h"
#include "core/async/sleep_for.h"

#include <stdexcept>

namespace qihe::testing {

using auth::AuthSession;

namespace {

// Checks the handler before it is called, because an empty std::function would throw
// std::bad_function_call, which does not say which call was unexpected.
template <typename F> const F &required(const F &handler, const char *call)
{
    if (!handler)
        throw std::logic_error(std::string("unexpected call: ") + call);
    return handler;
}

} // namespace

QCoro::Task<> FakeAuthRepository::answerLater(QString call)
{
    // Logged before the first suspension, so a test sees the call as soon as it is made, not when
    // it is answered.
    calls.append(call);
    // A zero delay takes the loop-turn path even when `timers` is set.
    if (timers && delay.count() > 0)
        co_await async::sleepFor(*timers, delay);
    else
        co_await async::laterTurn();
}

QCoro::Task<std::optional<AuthSession>> FakeAuthRepository::readSession()
{
    co_await answerLater(QStringLiteral("read"));
    if (onRead)
        onRead();
    co_return stored;
}

QCoro::Task<> FakeAuthRepository::saveSession(AuthSession session)
{
    co_await answerLater(QStringLiteral("save"));
    // A handler that throws ends the call here, so the old record stays in `stored`, as after a
    // failed write.
    if (onSave)
        onSave(session);
    stored = session;
}

QCoro::Task<> FakeAuthRepository::clearSession()
{
    co_await answerLater(QStringLiteral("clear"));
    if (onClear)
        onClear();
    stored.reset();
}

QCoro::Task<AuthSession> FakeAuthRepository::signIn(
    QString username, QString password, std::optional<QString> challengeId, std::optional<QString> captcha)
{
    co_await answerLater(QStringLiteral("signIn"));
    co_return required(onSignIn, "signIn")(username, password, challengeId, captcha);
}

QCoro::Task<AuthSession> FakeAuthRepository::current(AuthSession session)
{
    co_await answerLater(QStringLiteral("current"));
    co_return required(onCurrent, "current")(session);
}

QCoro::Task<AuthSession> FakeAuthRepository::refresh(AuthSession session)
{
    co_await answerLater(QStringLiteral("refresh"));
    co_return required(onRefresh, "refresh")(session);
}

QCoro::Task<> FakeAuthRepository::revoke(AuthSession session)
{
    co_await answerLater(QStringLiteral("revoke"));
    if (onRevoke)
        onRevoke(session);
}

QCoro::Task<auth::WechatChallenge> FakeAuthRepository::startWechat()
{
    co_await answerLater(QStringLiteral("startWechat"));
    co_return required(onStartWechat, "startWechat")();
}

QCoro::Task<auth::WechatResult> FakeAuthRepository::checkWechat(auth::WechatChallenge challenge)
{
    co_await answerLater(QStringLiteral("checkWechat"));
    co_return required(onCheckWechat, "checkWechat")(challenge);
}

QCoro::Task<auth::WechatResult> FakeAuthRepository::completeWechat(
    auth::WechatChallenge challenge, QString redirectUrl)
{
    co_await answerLater(QStringLiteral("completeWechat"));
    co_return required(onCompleteWechat, "completeWechat")(challenge, redirectUrl);
}

QCoro::Task<auth::HelpLinks> FakeAuthRepository::helpLinks()
{
    co_await answerLater(QStringLiteral("helpLinks"));
    co_return required(onHelpLinks, "helpLinks")();
}

} // namespace qihe::testing
