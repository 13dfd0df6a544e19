#pragma once

#include "core/async/timer_source.h"
#include "features/auth/data/auth_repository.h"

#include <QStringList>

#include <chrono>
#include <functional>

namespace qihe::testing {

/// A sign-in repository for controller tests. Every call is recorded ("signIn", "save", "clear",
/// ...) and answered later: on the next loop turn, or after `delay` on `timers` when both are
/// set. The answer comes from the matching handler, which may throw to make the call fail. The
/// stored record lives in `stored`; read, save and clear act on it unless their handler says
/// otherwise. A call without a handler fails, so an unexpected call shows in the test.
class FakeAuthRepository final : public auth::AuthRepository
{
public:
    using Session = auth::AuthSession;

    std::optional<Session> stored;
    QStringList calls;

    std::function<void()> onRead; // runs before the stored record is returned
    std::function<void(const Session &)> onSave; // runs before the record is replaced
    std::function<void()> onClear; // runs before the record is removed
    std::function<Session(QString, QString, std::optional<QString>, std::optional<QString>)> onSignIn;
    std::function<Session(const Session &)> onCurrent;
    std::function<Session(const Session &)> onRefresh;
    std::function<void(const Session &)> onRevoke;
    std::function<auth::WechatChallenge()> onStartWechat;
    std::function<auth::WechatResult(const auth::WechatChallenge &)> onCheckWechat;
    std::function<auth::WechatResult(const auth::WechatChallenge &, QString)> onCompleteWechat;
    std::function<auth::HelpLinks()> onHelpLinks;

    /// With both set, every answer arrives `delay` later on `timers` (virtual time in tests).
    async::TimerSource *timers = nullptr;
    std::chrono::microseconds delay {0};

    int count(const QString &call) const { return int(calls.count(call)); }

    QCoro::Task<std::optional<Session>> readSession() override;
    QCoro::Task<> saveSession(Session session) override;
    QCoro::Task<> clearSession() override;
    QCoro::Task<Session> signIn(QString username, QString password, std::optional<QString> challengeId,
        std::optional<QString> captcha) override;
    QCoro::Task<Session> current(Session session) override;
    QCoro::Task<Session> refresh(Session session) override;
    QCoro::Task<> revoke(Session session) override;
    QCoro::Task<auth::WechatChallenge> startWechat() override;
    QCoro::Task<auth::WechatResult> checkWechat(auth::WechatChallenge challenge) override;
    QCoro::Task<auth::WechatResult> completeWechat(
        auth::WechatChallenge challenge, QString redirectUrl) override;
    QCoro::Task<auth::HelpLinks> helpLinks() override;

private:
    QCoro::Task<> answerLater(QString call);
};

} // namespace qihe::testing
