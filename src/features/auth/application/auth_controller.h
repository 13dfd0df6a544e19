#pragma once

#include "core/async/clock.h"
#include "core/async/serial_chain.h"
#include "core/async/shared_operation.h"
#include "core/async/timer_source.h"
#include "features/auth/data/auth_repository.h"
#include "features/auth/domain/auth_state.h"

#include <QCoroTask>
#include <QObject>

#include <exception>
#include <functional>
#include <memory>
#include <optional>

namespace qihe::auth {

/// The single owner of the sign-in state: restore at start, password sign-in with the picture
/// captcha, WeChat sign-in, token renewal shared by every caller, invalidation on the backend's
/// word and sign-out with revocation. Publishes one immutable AuthState and notifies on every
/// change.
///
/// Every operation that starts a new sign-in situation raises `revision`; work that waited goes on
/// only while the controller is not disposed and the revision is the one it started under, so a
/// late answer changes nothing. Writes and clears of the stored record run one at a time on one
/// chain. No operation fails: every outcome ends in `state()` (helpLinks aside).
class AuthController final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AuthController)

public:
    AuthController(std::shared_ptr<AuthRepository> repository, std::function<void()> onDispose,
        const async::Clock &clock = async::systemClock(), async::TimerSource &timers = async::systemTimers(),
        QObject *parent = nullptr);
    ~AuthController() override;

    const AuthState &state() const { return m_state; }
    qint64 revision() const { return m_life->revision; }
    bool isDisposed() const { return m_life->disposed; }

    QCoro::Task<> restore();
    QCoro::Task<> signIn(QString username, QString password,
        std::optional<QString> challengeId = std::nullopt, std::optional<QString> captcha = std::nullopt);
    /// Renews the token when it expires within 120 s (or has no expiry); one renewal serves every
    /// caller that asks while it runs. Completes at once when nothing needs renewing.
    QCoro::Task<> refreshSession();
    /// Signs out after the backend refused `token`, only while it is still the current token.
    QCoro::Task<> invalidateSession(QString token);
    QCoro::Task<> signOut();
    void clearFailure();
    void clearCaptcha();
    /// The school's help links; throws AuthFailure.
    QCoro::Task<HelpLinks> helpLinks();
    void dispose();

    // WeChat sign-in: a challenge polled every 2 s until the student has scanned it, the school
    // portal's redirect carries a ticket, or it lapses.
    QCoro::Task<> startWechat();
    /// True when `url` carried a ticket for the current challenge; completes after the attempt.
    QCoro::Task<bool> handleWechatRedirect(QString url);
    void cancelWechat();

signals:
    void stateChanged();

private:
    // Outlives the controller in every coroutine frame, so work that resumes after destruction
    // can tell and stop before touching it.
    // The revision and the disposed flag live here too, so the check after a wait reads nothing
    // of the controller itself.
    struct Life
    {
        bool destroyed = false;
        bool disposed = false;
        qint64 revision = 0;
    };
    using LifePtr = std::shared_ptr<Life>;

    /// True when the work that started under `revision` must stop: destroyed, disposed or superseded.
    static bool gone(const LifePtr &life, qint64 revision);
    void emitState(AuthState::Fields fields);
    qint64 begin();
    AuthFailure failureOf(std::exception_ptr error, AuthOperation operation) const;
    async::Instant now() const { return m_clock.now(); }
    void stopWechatTimers();

    QCoro::Task<> queueSave(AuthSession session, qint64 revision);
    QCoro::Task<> queueClear();
    QCoro::Task<> accept(AuthSession session, qint64 revision);
    QCoro::Task<> handleSessionError(std::exception_ptr error, std::optional<AuthSession> session,
        qint64 revision, AuthOperation operation);
    QCoro::Task<> renew(AuthSession session);
    void revokeQuietly(AuthSession session);

    void watchChallenge(WechatChallenge challenge, qint64 revision);
    void armExpiry(WechatChallenge challenge, qint64 revision);
    void expireWechat();
    QCoro::Task<> poll(WechatChallenge challenge, qint64 revision);
    // Awaits the backend's answer to a WeChat challenge and applies it while still wanted.
    QCoro::Task<> answerWechat(QCoro::Task<WechatResult> asking, WechatChallenge challenge, qint64 revision);
    QCoro::Task<> applyWechatResult(WechatResult result, WechatChallenge challenge, qint64 revision);

    std::shared_ptr<AuthRepository> m_repository;
    std::function<void()> m_onDispose;
    const async::Clock &m_clock;
    async::TimerSource &m_timers;
    LifePtr m_life = std::make_shared<Life>();

    AuthState m_state;
    async::SerialChain m_storageChain;
    async::SharedOperation<void>::Pointer m_renewal;
    async::TimerHandle m_pollTimer;
    async::TimerHandle m_expiryTimer;
};

} // namespace qihe::auth
