#pragma once

#include "features/auth/domain/auth_failure_kind.h"
#include "features/auth/domain/auth_operation.h"
#include "features/auth/domain/login_captcha_challenge.h"

#include <QString>

#include <exception>
#include <memory>
#include <optional>

namespace qihe::auth {

/// The failure that every sign-in operation raises and that AuthState::failure() carries.
/// Screens show message() unchanged.
///
/// Identity: each constructed value gets its own sequence number, identity(). Copies keep it, so
/// a failure caught, stored in a state and read back is still "the same failure"; operator==
/// compares identities, never fields. withOperation() makes a new failure with a new identity,
/// so a failure raised again (even with equal fields) can be told from the one stored before.
/// Copying shares the fields and never throws.
class AuthFailure : public std::exception
{
public:
    struct Extras
    {
        /// The controller operation; absent below the controller, which fills it in.
        std::optional<AuthOperation> operation {};
        /// The backend's error code, or a local one ("challenge_expired").
        std::optional<QString> code {};
        /// A new picture captcha that came with a refused sign-in.
        std::optional<LoginCaptchaChallenge> captcha {};
    };

    AuthFailure(AuthFailureKind kind, QString message);
    AuthFailure(AuthFailureKind kind, QString message, Extras extras);

    // Copy only: a move would leave an empty value behind, so moves copy (one reference count).
    AuthFailure(const AuthFailure &) noexcept = default;
    AuthFailure &operator=(const AuthFailure &) noexcept = default;

    AuthFailureKind kind() const { return d->kind; }
    const QString &message() const { return d->message; }
    const std::optional<AuthOperation> &operation() const { return d->extras.operation; }
    const std::optional<QString> &code() const { return d->extras.code; }
    const std::optional<LoginCaptchaChallenge> &captcha() const { return d->extras.captcha; }

    /// A new failure (new identity) with the same kind, message, code and captcha and `operation`.
    AuthFailure withOperation(AuthOperation operation) const;

    /// The sequence number of this failure value, shared by its copies only.
    quint64 identity() const { return d->identity; }

    /// "AuthFailure(kind)", with ", operation: …" and ", code: …" when present. Neither the
    /// message nor the captcha appears in it.
    QString toString() const;
    const char *what() const noexcept override { return d->text.c_str(); }

    /// Identity, not field equality (see above).
    friend bool operator==(const AuthFailure &a, const AuthFailure &b) { return a.d == b.d; }

private:
    struct Data
    {
        quint64 identity;
        AuthFailureKind kind;
        QString message;
        Extras extras;
        std::string text;
    };

    std::shared_ptr<const Data> d;
};

} // namespace qihe::auth
