#pragma once

#include <QLatin1String>
#include <QString>

namespace qihe::campus {

/// What went wrong in a campus operation. Callers branch on it; screens show the failure's message.
enum class CampusFailureKind {
    validation, ///< the input was refused, by our own checks or by the backend ("invalid_input")
    unauthenticated, ///< no session, or the backend no longer accepts it
    forbidden, ///< the backend refused access (403)
    network, ///< the backend was not reachable
    server, ///< the school's systems or the backend are unavailable or overloaded
    rejected, ///< the school or the backend refused the operation
    invalidResponse, ///< the reply was unreadable or did not match the request
    cancelled, ///< the sign-in changed while the operation ran; the result belongs to nobody
    outcomeUnknown, ///< a money-moving operation may or may not have taken effect
};

/// The value's bare name, as written above.
QLatin1String nameOf(CampusFailureKind kind);

/// The text form: "CampusFailureKind." followed by the value's name.
QString textOf(CampusFailureKind kind);

} // namespace qihe::campus
