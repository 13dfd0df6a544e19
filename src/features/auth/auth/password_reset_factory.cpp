/*
 * Assembles the password-reset controller over either a given repository or a stack built on an
 * HTTP client. The argument's type picks the overload, and a null repository falls through to the
 * client path.
 */
#include "features/auth/auth/password_reset_factory.h"

#include "core/network/v2_http_client.h"
#include "core/network/v2_transport.h"
#include "features/auth/data/authx_password_reset_repository.h"

namespace qihe::auth {

std::unique_ptr<PasswordResetController> createPasswordResetController(
    std::shared_ptr<PasswordResetRepository> repository)
{
    if (repository)
        return std::make_unique<PasswordResetController>(std::move(repository));
    return createPasswordResetController(network::createV2HttpClient());
}

std::unique_ptr<PasswordResetController> createPasswordResetController(
    std::shared_ptr<network::HttpClient> client)
{
    auto transport = std::make_shared<network::V2Transport>(client);
    auto repository = std::make_shared<AuthXPasswordResetRepository>(std::move(transport));
    // Only this path passes a dispose callback; a controller over a given repository closes
    // nothing.
    return std::make_unique<PasswordResetController>(std::move(repository), [client] { client->close(); });
}

} // namespace qihe::auth
