#pragma once

#include "core/network/http_client.h"
#include "features/auth/application/password_reset_controller.h"
#include "features/auth/data/password_reset_repository.h"

#include <memory>

namespace qihe::auth {

/// The password-reset page's controller, one per visit of the page. Without a repository it builds
/// its own HTTP client (from the build settings), transport and AuthX repository, and disposing
/// the controller closes that client at once, ending whatever is in flight. With a repository it
/// returns a controller over it and nothing else: the caller owns that repository. Throws
/// network::InvalidApiBaseUrl when it must build a client and the build's backend origin is not
/// an https origin.
std::unique_ptr<PasswordResetController> createPasswordResetController(
    std::shared_ptr<PasswordResetRepository> repository = nullptr);

/// The same over a given HTTP client (the local backend in tests, for one); disposing the
/// controller closes it.
std::unique_ptr<PasswordResetController> createPasswordResetController(
    std::shared_ptr<network::HttpClient> client);

} // namespace qihe::auth
