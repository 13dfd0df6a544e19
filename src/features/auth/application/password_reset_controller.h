#pragma once

#include "core/async/clock.h"
#include "core/async/completion.h"
#include "core/async/life.h"
#include "core/async/timer_handle.h"
#include "core/async/timer_source.h"
#include "features/auth/data/password_reset_repository.h"
#include "features/auth/domain/password_reset_state.h"

#include <QCoroTask>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

namespace qihe::auth {

using async::Completion;

/// Drives one password-reset flow for the password-reset page: identity, then a code or the
/// security question, then the new password, each step one backend operation through the
/// repository.
///
/// Every step is checked locally first (phase, a step in flight, the flow's expiry, the backend's
/// rate limit, the resend cool-down, the send limit, the input limits); a refused step sends
/// nothing and shows its failure. One step runs at a time: a call made while a step is in flight
/// is ignored. After every change the controller publishes one PasswordResetState and emits
/// `stateChanged`; no operation fails towards its caller. After dispose() nothing is published
/// and replies still in flight are dropped. The new password and the code pass through once, in
/// the body of their step, and are never kept.
///
/// For the screens the snapshot is also flattened into properties. The countdowns (whole seconds,
/// rounded up) move once a second on the timer source while one may be on screen, and emit
/// `countdownChanged`. Closing the page goes through close() or closeWithAccount(): leaving a
/// pending flow sends abort and waits for it at most 600 ms before `closed` is emitted.
class PasswordResetController final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PasswordResetController)

    Q_PROPERTY(qihe::auth::password_reset::PasswordResetPhase phase READ phase NOTIFY stateChanged)
    // A step is in flight (every form control is disabled), and which one.
    Q_PROPERTY(bool busy READ busy NOTIFY stateChanged)
    Q_PROPERTY(bool checkingStatus READ checkingStatus NOTIFY stateChanged)
    Q_PROPERTY(bool submittingIdentity READ submittingIdentity NOTIFY stateChanged)
    Q_PROPERTY(bool sendingCode READ sendingCode NOTIFY stateChanged)
    // verifyCode or verifyQuestion.
    Q_PROPERTY(bool verifying READ verifying NOTIFY stateChanged)
    Q_PROPERTY(bool completing READ completing NOTIFY stateChanged)

    Q_PROPERTY(bool hasFailure READ hasFailure NOTIFY stateChanged)
    Q_PROPERTY(QString failureCode READ failureCode NOTIFY stateChanged)
    Q_PROPERTY(QString failureMessage READ failureMessage NOTIFY stateChanged)
    // Changes only with a new failure (0 without one): the same failure published again keeps it.
    Q_PROPERTY(qint64 failureId READ failureId NOTIFY stateChanged)
    // -1 while the backend has not said.
    Q_PROPERTY(int attemptsRemaining READ attemptsRemaining NOTIFY stateChanged)
    Q_PROPERTY(bool needsStatus READ needsStatus NOTIFY stateChanged)
    Q_PROPERTY(bool sendLimitReached READ sendLimitReached NOTIFY stateChanged)
    Q_PROPERTY(bool sessionsRevoked READ sessionsRevoked NOTIFY stateChanged)
    // Empty while the account is not unavailable.
    Q_PROPERTY(QString unavailableReason READ unavailableReason NOTIFY stateChanged)
    Q_PROPERTY(QString passwordTips READ passwordTips NOTIFY stateChanged)
    // Empty when the backend gave none (the page then uses its built-in address).
    Q_PROPERTY(QUrl officialUrl READ officialUrl NOTIFY stateChanged)

    // The last progress; empty lists and texts before the first reply.
    Q_PROPERTY(bool hasProgress READ hasProgress NOTIFY stateChanged)
    Q_PROPERTY(QStringList requiredFields READ requiredFields NOTIFY stateChanged)
    Q_PROPERTY(QStringList methods READ methods NOTIFY stateChanged)
    Q_PROPERTY(QString maskedMobile READ maskedMobile NOTIFY stateChanged)
    Q_PROPERTY(QString maskedEmail READ maskedEmail NOTIFY stateChanged)
    Q_PROPERTY(QString question READ question NOTIFY stateChanged)
    Q_PROPERTY(QString sentMethod READ sentMethod NOTIFY stateChanged)

    // Countdowns in whole seconds, rounded up; 0 when over or absent.
    Q_PROPERTY(int expirySeconds READ expirySeconds NOTIFY countdownChanged)
    Q_PROPERTY(int cooldownSeconds READ cooldownSeconds NOTIFY countdownChanged)
    // The rate limit whatever step it blocks (the failure banner's note).
    Q_PROPERTY(int rateLimitSeconds READ rateLimitSeconds NOTIFY countdownChanged)
    // The rate limit as it blocks each form's submit (verify: code and question alike).
    Q_PROPERTY(int identityRateSeconds READ identityRateSeconds NOTIFY countdownChanged)
    Q_PROPERTY(int sendRateSeconds READ sendRateSeconds NOTIFY countdownChanged)
    Q_PROPERTY(int verifyRateSeconds READ verifyRateSeconds NOTIFY countdownChanged)

    // Set once the page has started to close; the page can close only with no step in flight.
    Q_PROPERTY(bool closing READ closing NOTIFY closingChanged)
    Q_PROPERTY(bool canClose READ canClose NOTIFY canCloseChanged)

public:
    /// `onDispose` runs once, in dispose() (the factory closes the HTTP client it built).
    explicit PasswordResetController(std::shared_ptr<PasswordResetRepository> repository,
        std::function<void()> onDispose = {}, const async::Clock &clock = async::systemClock(),
        async::TimerSource &timers = async::systemTimers(), QObject *parent = nullptr);
    /// Disposes first when dispose() was not called.
    ~PasswordResetController() override;

    /// The last published snapshot; the idle snapshot before the first.
    const PasswordResetState &state() const { return m_state; }
    bool isDisposed() const { return m_life->disposed; }

    /// Begins a new flow, unless a live one exists (a pending phase whose expiry lies ahead or
    /// that has none, or phase unknown).
    Q_INVOKABLE Completion start();
    /// Asks the backend for the flow's current progress.
    Q_INVOKABLE Completion refreshStatus();
    /// Step 1. Required fields are sent trimmed, the others as "".
    Q_INVOKABLE Completion submitIdentity(QString accountName, QString identityNo, QString name);
    /// Sends a code by "mobile" or "emailAddress".
    Q_INVOKABLE Completion sendCode(QString method);
    /// Step 2 by the code sent by `method`.
    Q_INVOKABLE Completion verifyCode(QString code, QString method);
    /// Step 2 by the security question.
    Q_INVOKABLE Completion verifyQuestion(QString answer);
    /// Step 3; both passwords are sent exactly as typed.
    Q_INVOKABLE Completion complete(QString confirmPassword, QString newPassword);
    /// Ends the flow at the backend when it is live; otherwise only resets locally.
    Q_INVOKABLE Completion abort();
    Q_INVOKABLE void clearFailure();
    /// What typing in a field does: drops the failure, except while a status query is needed.
    Q_INVOKABLE void clearFailureOnEdit();

    /// Leaves the page without a result (the close button, the outcome views' "返回登录").
    /// Ignored while a step is in flight or once closing. From a pending phase it sends abort
    /// first and emits `closed` when the abort ends, or after 600 ms, whichever comes first.
    Q_INVOKABLE void close();
    /// Leaves with the account name as the result (a back request, the completed and unknown
    /// views): `closed` carries the trimmed name in phases completed and unknown when it is not
    /// empty, and no result otherwise (then as close()).
    Q_INVOKABLE void closeWithAccount(QString accountName);

    /// Ends the controller: the expiry watch stops, the flow is forgotten, `onDispose` runs, and
    /// nothing is published or emitted any more.
    void dispose();

    PasswordResetPhase phase() const { return m_state.phase(); }
    bool busy() const { return m_state.busyOperation().has_value(); }
    bool checkingStatus() const { return busyWith(PasswordResetOperation::status); }
    bool submittingIdentity() const { return busyWith(PasswordResetOperation::identity); }
    bool sendingCode() const { return busyWith(PasswordResetOperation::sendCode); }
    bool verifying() const;
    bool completing() const { return busyWith(PasswordResetOperation::complete); }
    bool hasFailure() const { return m_state.failure().has_value(); }
    QString failureCode() const;
    QString failureMessage() const;
    qint64 failureId() const;
    int attemptsRemaining() const;
    bool needsStatus() const { return m_state.needsStatus(); }
    bool sendLimitReached() const { return m_state.sendLimitReached(); }
    bool sessionsRevoked() const { return m_state.sessionsRevoked(); }
    QString unavailableReason() const { return m_state.unavailableReason().value_or(QString()); }
    QString passwordTips() const { return m_state.passwordTips(); }
    QUrl officialUrl() const { return m_state.officialUrl().value_or(QUrl()); }
    bool hasProgress() const { return m_state.progress().has_value(); }
    QStringList requiredFields() const;
    QStringList methods() const;
    QString maskedMobile() const;
    QString maskedEmail() const;
    QString question() const;
    QString sentMethod() const;
    int expirySeconds() const;
    int cooldownSeconds() const;
    int rateLimitSeconds() const;
    int identityRateSeconds() const { return rateSecondsFor(PasswordResetOperation::identity); }
    int sendRateSeconds() const { return rateSecondsFor(PasswordResetOperation::sendCode); }
    int verifyRateSeconds() const { return rateSecondsFor(PasswordResetOperation::verifyCode); }
    bool closing() const { return m_closing; }
    bool canClose() const { return !m_life->disposed && !m_closing && !busy(); }

signals:
    /// A new snapshot was published.
    void stateChanged();
    void countdownChanged();
    void closingChanged();
    void canCloseChanged();
    /// The page may pop now; `accountName` is its result, empty for none.
    void closed(QString accountName);

private:
    using Life = async::Life;
    using LifePtr = async::LifePtr;
    using RepositoryPtr = std::shared_ptr<PasswordResetRepository>;

    static QCoro::Task<> runStep(PasswordResetController *self, LifePtr life, RepositoryPtr repository,
        PasswordResetOperation operation, PasswordResetBody body);
    static QCoro::Task<> reconcileRejection(
        PasswordResetController *self, LifePtr life, RepositoryPtr repository);

    async::Instant now() const { return m_clock.now(); }
    bool busyWith(PasswordResetOperation operation) const { return m_state.busyOperation() == operation; }
    int rateSecondsFor(PasswordResetOperation operation) const;

    Completion run(PasswordResetOperation operation, PasswordResetBody body = {});
    bool allowed(PasswordResetPhase expected, PasswordResetOperation operation);
    Completion reject(QString message, QString code = QStringLiteral("invalid_input"));
    void accept(PasswordResetOperation operation, const PasswordResetProgress &progress);
    void handle(PasswordResetOperation operation, const PasswordResetFailure &failure);
    void watchExpiry();
    void expire();
    void reset();
    void publish();
    bool countdownRunning() const;
    void updateTicker();
    void updateCanClose();
    void closeWith(QString result);
    void finishClose();

    RepositoryPtr m_repository;
    std::function<void()> m_onDispose;
    const async::Clock &m_clock;
    async::TimerSource &m_timers;
    LifePtr m_life = std::make_shared<Life>();

    // The working fields; the published snapshot is built from them.
    std::optional<PasswordResetProgress> m_progress;
    PasswordResetPhase m_phase = PasswordResetPhase::idle;
    std::optional<PasswordResetOperation> m_busyOperation;
    std::optional<PasswordResetFailure> m_failure;
    std::optional<async::Instant> m_cooldownEnd;
    std::optional<async::Instant> m_rateLimitEnd;
    std::optional<PasswordResetOperation> m_rateLimitedOperation;
    std::optional<qint64> m_attemptsRemaining;
    bool m_sendLimitReached = false;
    bool m_needsStatus = false;
    std::optional<QString> m_unavailableReason;
    std::optional<QString> m_tipsOverride;
    std::optional<QUrl> m_officialOverride;
    std::optional<bool> m_revokedOverride;

    PasswordResetState m_state;
    async::TimerHandle m_expiryTimer;
    async::TimerHandle m_ticker;

    bool m_closing = false;
    bool m_closeWaiting = false; // an abort on the way out is running
    bool m_canClose = true; // the value last announced by canCloseChanged
    async::TimerHandle m_closeTimer;
};

} // namespace qihe::auth
