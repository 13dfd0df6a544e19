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
    return QLatin1String("?");
}

QLatin1String nameOf(PasswordResetOperation operation)
{
    switch (operation) {
    case PasswordResetOperation::start:
        return QLatin1String("start");
    case PasswordResetOperation::status:
        return QLatin1String("status");
    case PasswordResetOperation::identity:
        return QLatin1String("identity");
    case PasswordResetOperation::sendCode:
        return QLatin1String("sendCode");
    case PasswordResetOperation::verifyCode:
        return QLatin1String("verifyCode");
    case PasswordResetOperation::verifyQuestion:
        return QLatin1String("verifyQuestion");
    case PasswordResetOperation::complete:
        return QLatin1String("complete");
    case PasswordResetOperation::abort:
        return QLatin1String("abort");
    }
    return QLatin1String("?");
}

QLatin1String segmentOf(PasswordResetOperation operation)
{
    switch (operation) {
    case PasswordResetOperation::start:
        return QLatin1String("start");
    case PasswordResetOperation::status:
        return QLatin1String("status");
    case PasswordResetOperation::identity:
        return QLatin1String("identity");
    case PasswordResetOperation::sendCode:
        return QLatin1String("send-code");
    case PasswordResetOperation::verifyCode:
        return QLatin1String("verify-code");
    case PasswordResetOperation::verifyQuestion:
        return QLatin1String("verify-question");
    case PasswordResetOperation::complete:
        return QLatin1String("complete");
    case PasswordResetOperation::abort:
        return QLatin1String("abort");
    }
    return QLatin1String("?");
}

bool isReadOnly(PasswordResetOperation operation)
{
    return operation == PasswordResetOperation::status;
}

} // namespace qihe::auth
