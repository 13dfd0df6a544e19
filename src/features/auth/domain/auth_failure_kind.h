#pragma once

#include <QLatin1String>

namespace qihe::auth {

/// What went wrong in a sign-in operation.
enum class AuthFailureKind {
    validation, ///< the input was refused (locally, or by the backend as invalid input)
    network, ///< the backend was not reachable
    server, ///< the backend failed or is overloaded, or an unexpected local error
    unauthorized, ///< the session is no longer valid
    expired, ///< a challenge (picture captcha or WeChat QR code) lapsed
    rejected, ///< the backend refused the request for any other reason
    invalidResponse, ///< a reply failed its checks
    storage, ///< reading, writing or clearing the Keychain failed
};

/// The value's name as written above, for logs and test output.
QLatin1String nameOf(AuthFailureKind kind);

} // namespace qihe::auth
