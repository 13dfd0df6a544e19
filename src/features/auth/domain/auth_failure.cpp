/*
 * Builds sign-in failures as immutable shared data, with the descriptive text composed once at
 * construction, so copies of a failure share both.
 */
#include "features/auth/domain/auth_failure.h"

#include "core/text/identity.h"

namespace qihe::auth {

namespace {

// Leaves out the message; operation and code appear only when set.
QString describe(AuthFailureKind kind, const AuthFailure::Extras &extras)
{
    QString text = QStringLiteral("AuthFailure(") + nameOf(kind);
    if (extras.operation)
        text += QStringLiteral(", operation: ") + nameOf(*extras.operation);
    if (extras.code)
        text += QStringLiteral(", code: ") + *extras.code;
    return text + QLatin1Char(')');
}

} // namespace

AuthFailure::AuthFailure(AuthFailureKind kind, QString message)
    : AuthFailure(kind, std::move(message), Extras {})
{ }

// `extras` is copied, not moved, because describe still reads it later in the same initialiser.
AuthFailure::AuthFailure(AuthFailureKind kind, QString message, Extras extras)
    : d(std::make_shared<const Data>(
        Data {nextIdentity(), kind, std::move(message), extras, describe(kind, extras).toStdString()}))
{ }

// Makes a new failure with its own identity and a rebuilt text; this one stays unchanged.
AuthFailure AuthFailure::withOperation(AuthOperation operation) const
{
    Extras extras = d->extras;
    extras.operation = operation;
    return AuthFailure(d->kind, d->message, std::move(extras));
}

QString AuthFailure::toString() const
{
    return QString::fromStdString(d->text);
}

} // namespace qihe::auth
