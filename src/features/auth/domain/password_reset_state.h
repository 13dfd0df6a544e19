#pragma once

#include "core/async/clock.h"
#include "features/auth/domain/password_reset_enums.h"
#include "features/auth/domain/password_reset_failure.h"
#include "features/auth/domain/password_reset_progress.h"

#include <QString>
#include <QUrl>

#include <optional>

namespace qihe::auth {

/// The snapshot of a password-reset flow that the password-reset controller publishes. An
/// immutable value; the default value is the idle snapshot (phase idle, the three flags false,
/// no tips, nothing else).
class PasswordResetState
{
public:
    struct Fields
    {
        PasswordResetPhase phase = PasswordResetPhase::idle;
        /// The last progress the backend reported; none before the first reply.
        std::optional<PasswordResetProgress> progress {};
        /// The step whose request is in flight.
        std::optional<PasswordResetOperation> busyOperation {};
        /// The last failure, from the backend or from a local check.
        std::optional<PasswordResetFailure> failure {};
        /// End of the backend's rate limit on rateLimitedOperation.
        std::optional<async::Instant> rateLimitedUntil {};
        /// End of the resend cool-down.
        std::optional<async::Instant> cooldownUntil {};
        std::optional<PasswordResetOperation> rateLimitedOperation {};
        /// Attempts left in this flow, as the backend last reported them.
        std::optional<qint64> attemptsRemaining {};
        /// No more codes may be sent in this flow.
        bool sendLimitReached = false;
        /// The outcome of the last step is unsure: every step waits for a status query.
        bool needsStatus = false;
        /// The account's other sessions were ended.
        bool sessionsRevoked = false;
        /// Why the account cannot be reset online.
        std::optional<QString> unavailableReason {};
        /// The school's password rules; empty when there are none.
        QString passwordTips {};
        /// The school's own reset page.
        std::optional<QUrl> officialUrl {};
    };

    PasswordResetState() = default;
    explicit PasswordResetState(Fields fields);

    PasswordResetPhase phase() const { return m_fields.phase; }
    const std::optional<PasswordResetProgress> &progress() const { return m_fields.progress; }
    const std::optional<PasswordResetOperation> &busyOperation() const { return m_fields.busyOperation; }
    const std::optional<PasswordResetFailure> &failure() const { return m_fields.failure; }
    const std::optional<async::Instant> &rateLimitedUntil() const { return m_fields.rateLimitedUntil; }
    const std::optional<async::Instant> &cooldownUntil() const { return m_fields.cooldownUntil; }
    const std::optional<PasswordResetOperation> &rateLimitedOperation() const
    {
        return m_fields.rateLimitedOperation;
    }
    const std::optional<qint64> &attemptsRemaining() const { return m_fields.attemptsRemaining; }
    bool sendLimitReached() const { return m_fields.sendLimitReached; }
    bool needsStatus() const { return m_fields.needsStatus; }
    bool sessionsRevoked() const { return m_fields.sessionsRevoked; }
    const std::optional<QString> &unavailableReason() const { return m_fields.unavailableReason; }
    const QString &passwordTips() const { return m_fields.passwordTips; }
    const std::optional<QUrl> &officialUrl() const { return m_fields.officialUrl; }
    const Fields &fields() const { return m_fields; }

private:
    Fields m_fields;
};

} // namespace qihe::auth
