/*
 * Builds the shared, immutable block behind a reset failure, giving each construction a fresh
 * identity.
 */
#include "features/auth/domain/password_reset_failure.h"

#include "core/text/identity.h"

namespace qihe::auth {

PasswordResetFailure::PasswordResetFailure(QString code, QString message)
    : PasswordResetFailure(std::move(code), std::move(message), Details {})
{ }

PasswordResetFailure::PasswordResetFailure(QString code, QString message, Details details)
{
    // Composed before code is moved into the block, and stored there so that what() can return a
    // pointer without allocating.
    std::string text = "PasswordResetFailure(" + code.toStdString() + ")";
    d = std::make_shared<const Data>(
        Data {nextIdentity(), std::move(code), std::move(message), std::move(details), std::move(text)});
}

QString PasswordResetFailure::toString() const
{
    return QString::fromStdString(d->text);
}

} // namespace qihe::auth
