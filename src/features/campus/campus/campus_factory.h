#pragma once

#include "core/network/http_client.h"
#include "core/platform/secure_storage.h"
#include "features/auth/application/auth_controller.h"
#include "features/campus/application/campus_controller.h"

#include <memory>

namespace qihe::campus {

/// Builds the campus side for the sign-in controller `auth`: its own HTTP client from the build
/// settings, the session adapter, the backend runner with its own transport, the account store in
/// the Keychain and the repository. Disposing the controller closes the client, cancelling what
/// is in flight. Throws network::InvalidApiBaseUrl when the build's backend origin is not https.
std::unique_ptr<CampusController> createCampusController(auth::AuthController *auth);

/// The same over a given HTTP client and secure store (the local backend in tests, for one).
std::unique_ptr<CampusController> createCampusController(auth::AuthController *auth,
    std::shared_ptr<network::HttpClient> client, std::shared_ptr<platform::SecureStorage> storage,
    const async::Clock &clock = async::systemClock(), async::TimerSource &timers = async::systemTimers());

} // namespace qihe::campus
