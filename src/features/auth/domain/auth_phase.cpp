/*
 * Names each controller phase by a switch that returns from every case and has no default, which
 * lets compiler warnings expose a phase added without a name.
 */
#include "features/auth/domain/auth_phase.h"

namespace qihe::auth {

QLatin1String nameOf(AuthPhase phase)
{
    switch (phase) {
    case AuthPhase::idle:
        return QLatin1String("idle");
    case AuthPhase::restoring:
        return QLatin1String("restoring");
    case AuthPhase::signedOut:
        return QLatin1String("signedOut");
    case AuthPhase::signingIn:
        return QLatin1String("signingIn");
    case AuthPhase::wechatStarting:
        return QLatin1String("wechatStarting");
    case AuthPhase::wechatPending:
        return QLatin1String("wechatPending");
    case AuthPhase::wechatCompleting:
        return QLatin1String("wechatCompleting");
    case AuthPhase::authenticated:
        return QLatin1String("authenticated");
    case AuthPhase::signingOut:
        return QLatin1String("signingOut");
    }
    // Without this return, a value outside the enumerators would run off the end of the function,
    // which is undefined behaviour.
    return QLatin1String("?");
}

} // namespace qihe::auth
