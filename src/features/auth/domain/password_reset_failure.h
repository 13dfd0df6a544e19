#pragma once

#include <QString>
#include <QUrl>

#include <exception>
#include <memory>
#include <optional>
#include <string>

namespace qihe::auth {

/// How a password-reset step failed: the backend's failure code (or a local one such as
/// "reset_expired"), the user-facing message shown unchanged, and the details the backend sent.
///
/// Identity: each constructed value gets its own sequence number, identity(). Copies keep it, so
/// the page can tell a failure it has already signalled from a new one with the same text;
/// operator== compares identities, never fields. Copying shares the fields and never throws.
class PasswordResetFailure : public std::exception
{
public:
    struct Details
    {
        /// Attempts left in this flow.
        std::optional<qint64> attemptsRemaining {};
        /// Seconds before the refused step may be tried again.
        std::optional<qint64> retryAfterSeconds {};
        /// Why the account is unavailable ("inactive", "frozen", "written_off", ...).
        std::optional<QString> reason {};
        /// The school's password rules, when a new password was refused.
        std::optional<QString> passwordTips {};
        /// The backend's pending flag.
        std::optional<bool> pending {};
        /// Whether the account's other sessions were ended.
        std::optional<bool> sessionsRevoked {};
        /// The school's own reset page (an https address).
        std::optional<QUrl> officialUrl {};
    };

    PasswordResetFailure(QString code, QString message);
    PasswordResetFailure(QString code, QString message, Details details);

    // Copy only: a move would leave an empty value behind, so moves copy (one reference count).
    PasswordResetFailure(const PasswordResetFailure &) noexcept = default;
    PasswordResetFailure &operator=(const PasswordResetFailure &) noexcept = default;

    const QString &code() const { return d->code; }
    const QString &message() const { return d->message; }
    const Details &details() const { return d->details; }
    const std::optional<qint64> &attemptsRemaining() const { return d->details.attemptsRemaining; }
    const std::optional<qint64> &retryAfterSeconds() const { return d->details.retryAfterSeconds; }
    const std::optional<QString> &reason() const { return d->details.reason; }
    const std::optional<QString> &passwordTips() const { return d->details.passwordTips; }
    const std::optional<bool> &pending() const { return d->details.pending; }
    const std::optional<bool> &sessionsRevoked() const { return d->details.sessionsRevoked; }
    const std::optional<QUrl> &officialUrl() const { return d->details.officialUrl; }

    /// The sequence number of this failure value, shared by its copies only.
    quint64 identity() const { return d->identity; }

    /// "PasswordResetFailure(code)": the message and the details never appear in it.
    QString toString() const;
    const char *what() const noexcept override { return d->text.c_str(); }

    /// Identity, not field equality (see above).
    friend bool operator==(const PasswordResetFailure &a, const PasswordResetFailure &b)
    {
        return a.d == b.d;
    }

private:
    struct Data
    {
        quint64 identity;
        QString code;
        QString message;
        Details details;
        std::string text;
    };

    std::shared_ptr<const Data> d;
};

} // namespace qihe::auth
