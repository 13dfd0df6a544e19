#pragma once

#include "core/async/clock.h"
#include "features/auth/domain/password_reset_enums.h"

#include <QString>
#include <QStringList>
#include <QUrl>

#include <optional>

namespace qihe::auth {

/// What the backend said about a password-reset flow after one step. An immutable value:
///     PasswordResetProgress(PasswordResetPhase::verifyPending, {.methods = {"mobile"}})
class PasswordResetProgress
{
public:
    /// Every field but the phase, with its default.
    struct Options
    {
        /// When the flow lapses.
        std::optional<async::Instant> expiresAt {};
        /// No new code may be sent before it.
        std::optional<async::Instant> cooldownUntil {};
        /// The identity fields the school asks for ("accountName", "name", "identityNo").
        QStringList requiredFields {};
        /// The verification methods offered ("mobile", "emailAddress", "question", or others).
        QStringList methods {};
        QString maskedMobile {};
        QString maskedEmail {};
        /// The security question.
        QString question {};
        /// The method by which the last code was sent.
        QString sentMethod {};
        /// The school's rules for the new password.
        QString passwordTips {};
        /// The account's other sessions were ended by the reset.
        bool sessionsRevoked = false;
        /// The school's own reset page.
        std::optional<QUrl> officialUrl {};

        friend bool operator==(const Options &, const Options &) = default;
    };

    explicit PasswordResetProgress(PasswordResetPhase phase);
    PasswordResetProgress(PasswordResetPhase phase, Options options);

    PasswordResetPhase phase() const { return m_phase; }
    const std::optional<async::Instant> &expiresAt() const { return m_options.expiresAt; }
    const std::optional<async::Instant> &cooldownUntil() const { return m_options.cooldownUntil; }
    const QStringList &requiredFields() const { return m_options.requiredFields; }
    const QStringList &methods() const { return m_options.methods; }
    const QString &maskedMobile() const { return m_options.maskedMobile; }
    const QString &maskedEmail() const { return m_options.maskedEmail; }
    const QString &question() const { return m_options.question; }
    const QString &sentMethod() const { return m_options.sentMethod; }
    const QString &passwordTips() const { return m_options.passwordTips; }
    bool sessionsRevoked() const { return m_options.sessionsRevoked; }
    const std::optional<QUrl> &officialUrl() const { return m_options.officialUrl; }
    /// Every field but the phase, to build a changed copy.
    const Options &options() const { return m_options; }

    friend bool operator==(const PasswordResetProgress &, const PasswordResetProgress &) = default;

private:
    PasswordResetPhase m_phase;
    Options m_options;
};

} // namespace qihe::auth
