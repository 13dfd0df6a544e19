/*
 * Gives each controller operation its literal name; the switch has no default, so compiler
 * warnings can reveal an unnamed enumerator.
 */
#include "features/auth/domain/auth_operation.h"

namespace qihe::auth {

QLatin1String nameOf(AuthOperation operation)
{
    switch (operation) {
    case AuthOperation::restore:
        return QLatin1String("restore");
    case AuthOperation::signIn:
        return QLatin1String("signIn");
    case AuthOperation::wechat:
        return QLatin1String("wechat");
    case AuthOperation::refresh:
        return QLatin1String("refresh");
    case AuthOperation::signOut:
        return QLatin1String("signOut");
    }
    // Covers a value cast from outside the enumerators.
    return QLatin1String("?");
}

} // namespace qihe::auth
