#pragma once

#include <QLatin1String>
#include <QObject>

namespace qihe::auth {

// The password-reset enums live in their own namespace so that it alone carries the meta-object
// that QML reads them through.
namespace password_reset {
Q_NAMESPACE

/// Where a password-reset flow stands. identityPending, verifyPending and resetPending are the
/// pending phases: the flow waits for the student's next step.
enum class PasswordResetPhase {
    idle, ///< no flow
    starting, ///< the start step is about to run or is running
    identityPending, ///< step 1: the identity fields the school asks for
    verifyPending, ///< step 2: a code sent by SMS or e-mail, or the security-question answer
    resetPending, ///< step 3: the new password
    completed, ///< the new password is set
    unknown, ///< the outcome of the last step is not settled; a status query is needed
    unavailable, ///< the account cannot be reset online
    expired, ///< the flow has ended: it timed out or its attempts are used up
    failed, ///< the school's reset service cannot be used now
};
Q_ENUM_NS(PasswordResetPhase)

/// One backend step of the flow, each under "accounts/password-reset/".
enum class PasswordResetOperation {
    start,
    status,
    identity,
    sendCode,
    verifyCode,
    verifyQuestion,
    complete,
    abort,
};
Q_ENUM_NS(PasswordResetOperation)

} // namespace password_reset

using password_reset::PasswordResetOperation;
using password_reset::PasswordResetPhase;

/// True for identityPending, verifyPending and resetPending.
bool isPendingPhase(PasswordResetPhase phase);

/// The value's name as written above, for logs and test output.
QLatin1String nameOf(PasswordResetPhase phase);
QLatin1String nameOf(PasswordResetOperation operation);

/// The operation's path segment ("send-code"); its backend path is "accounts/password-reset/"
/// followed by it.
QLatin1String segmentOf(PasswordResetOperation operation);

/// Only the status query is sent read-only.
bool isReadOnly(PasswordResetOperation operation);

} // namespace qihe::auth
