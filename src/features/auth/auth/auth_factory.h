#pragma once

#include "core/network/http_client.h"
#include "core/platform/secure_storage.h"
#include "features/auth/application/auth_controller.h"

#include <memory>

namespace qihe::auth {

/// Builds the sign-in controller with its own HTTP client and transport, the backend calls, the
/// Keychain record bound to the backend's origin and the repository over both. Disposing the
/// controller closes the HTTP client, cancelling whatever is in flight. Throws
/// network::InvalidApiBaseUrl when the build's backend origin is not an https origin.
std::unique_ptr<AuthController> createAuthController();

/// The same over a given HTTP client and secure store (the local backend in tests, for one).
std::unique_ptr<AuthController> createAuthController(
    std::shared_ptr<network::HttpClient> client, std::shared_ptr<platform::SecureStorage> storage);

} // namespace qihe::auth
