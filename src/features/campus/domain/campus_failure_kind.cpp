/*
 * Maps each failure kind to a fixed name, to which textOf() adds the enum's prefix for the text
 * form of CampusFailure.
 */
#include "features/campus/domain/campus_failure_kind.h"

namespace qihe::campus {

QLatin1String nameOf(CampusFailureKind kind)
{
    switch (kind) {
    case CampusFailureKind::validation:
        return QLatin1String("validation");
    case CampusFailureKind::unauthenticated:
        return QLatin1String("unauthenticated");
    case CampusFailureKind::forbidden:
        return QLatin1String("forbidden");
    case CampusFailureKind::network:
        return QLatin1String("network");
    case CampusFailureKind::server:
        return QLatin1String("server");
    case CampusFailureKind::rejected:
        return QLatin1String("rejected");
    case CampusFailureKind::invalidResponse:
        return QLatin1String("invalidResponse");
    case CampusFailureKind::cancelled:
        return QLatin1String("cancelled");
    case CampusFailureKind::outcomeUnknown:
        return QLatin1String("outcomeUnknown");
    }
    // The switch has no default label, so a compiler can warn when a new kind lacks a case. This
    // line is reached only by a value outside the listed kinds, such as a cast integer.
    return QLatin1String("?");
}

QString textOf(CampusFailureKind kind)
{
    return QStringLiteral("CampusFailureKind.") + nameOf(kind);
}

} // namespace qihe::campus
