/*
 * Maps each failure kind to a fixed literal through a switch with no default, so a compiler that
 * warns about unhandled enumerators can point at a kind added without a name.
 */
#include "features/auth/domain/auth_failure_kind.h"

namespace qihe::auth {

QLatin1String nameOf(AuthFailureKind kind)
{
    switch (kind) {
    case AuthFailureKind::validation:
        return QLatin1String("validation");
    case AuthFailureKind::network:
        return QLatin1String("network");
    case AuthFailureKind::server:
        return QLatin1String("server");
    case AuthFailureKind::unauthorized:
        return QLatin1String("unauthorized");
    case AuthFailureKind::expired:
        return QLatin1String("expired");
    case AuthFailureKind::rejected:
        return QLatin1String("rejected");
    case AuthFailureKind::invalidResponse:
        return QLatin1String("invalidResponse");
    case AuthFailureKind::storage:
        return QLatin1String("storage");
    }
    // Reached only by a value that matches no enumerator, such as one cast from an integer.
    return QLatin1String("?");
}

} // namespace qihe::auth
