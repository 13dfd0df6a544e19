/*
 * Answers questions about the password-reset enums: which phases are pending, what a value is
 * called and which path segment an operation uses. Phases are named by a switch, while operations
 * share one table, so that an operation's report name and its segment stay side by side.
 */
#include "features/auth/domain/password_reset_enums.h"

namespace qihe::auth {

bool isPendingPhase(PasswordResetPhase phase)
{
    return phase == PasswordResetPhase::identityPending || phase == PasswordResetPhase::verifyPending
        || phase == PasswordResetPhase::resetPending;
}

QLatin1String nameOf(PasswordResetPhase phase)
{
    switch (phase) {
    case PasswordResetPhase::idle:
        return QLatin1String("idle");
    case PasswordResetPhase::starting:
        return QLatin1String("starting");
    case PasswordResetPhase::identityPending:
        return QLatin1String("identityPending");
    case PasswordResetPhase::verifyPending:
        return QLatin1String("verifyPending");
    case PasswordResetPhase::resetPending:
        return QLatin1String("resetPending");
    case PasswordResetPhase::completed:
        return QLatin1String("completed");
    case PasswordResetPhase::unknown:
        return QLatin1String("unknown");
    case PasswordResetPhase::unavailable:
        return QLatin1String("unavailable");
    case PasswordResetPhase::expired:
        return QLatin1String("expired");
    case PasswordResetPhase::failed:
        return QLatin1String("failed");
    }
    // Only a value outside the enumerators gets here, since every listed phase returns above.
    return QLatin1String("?");
}

namespace {

// Each operation's name in reports and the last segment of its backend path, in enum order.
struct OperationNames
{
    PasswordResetOperation operation;
    const char *name;
    // Kept apart from name because the two can differ: "sendCode" is reported, but "send-code"
    // goes into the path.
    const char *segment;
};

// A new operation needs a row here. The compiler does not notice a missing one, and both lookups
// would then answer "?".
constexpr OperationNames kOperationNames[] = {
    {PasswordResetOperation::start, "start", "start"},
    {PasswordResetOperation::status, "status", "status"},
    {PasswordResetOperation::identity, "identity", "identity"},
    {PasswordResetOperation::sendCode, "sendCode", "send-code"},
    {PasswordResetOperation::verifyCode, "verifyCode", "verify-code"},
    {PasswordResetOperation::verifyQuestion, "verifyQuestion", "verify-question"},
    {PasswordResetOperation::complete, "complete", "complete"},
    {PasswordResetOperation::abort, "abort", "abort"},
};

// Searches by value rather than by index, so the result does not depend on the row order. The
// pointer refers to the static table and stays valid; it is null when no row matches.
const OperationNames *namesOf(PasswordResetOperation operation)
{
    for (const OperationNames &names : kOperationNames) {
        if (names.operation == operation)
            return &names;
    }
    return nullptr;
}

} // namespace

QLatin1String nameOf(PasswordResetOperation operation)
{
    const OperationNames *names = namesOf(operation);
    // The null test turns an operation without a row into "?" instead of dereferencing null.
    return QLatin1String(names ? names->name : "?");
}

QLatin1String segmentOf(PasswordResetOperation operation)
{
    const OperationNames *names = namesOf(operation);
    return QLatin1String(names ? names->segment : "?");
}

bool isReadOnly(PasswordResetOperation operation)
{
    return operation == PasswordResetOperation::status;
}

} // namespace qihe::auth
