/*
 * Builds the sign-in object graph from the bottom up. The overload without arguments supplies a
 * new HTTP client and the platform's secure storage, then hands over to the other, which stacks
 * transport, session store, API and repository and gives the controller the result.
 */
#include "features/auth/auth/auth_factory.h"

#include "core/network/v2_http_client.h"
#include "core/network/v2_transport.h"
#include "core/text/url_text.h"
#include "features/auth/data/auth_api.h"
#include "features/auth/data/default_auth_repository.h"
#include "features/auth/data/secure_session_store.h"

namespace qihe::auth {

std::unique_ptr<AuthController> createAuthController()
{
    return createAuthController(network::createV2HttpClient(), platform::platformSecureStorage());
}

std::unique_ptr<AuthController> createAuthController(
    std::shared_ptr<network::HttpClient> client, std::shared_ptr<platform::SecureStorage> storage)
{
    auto transport = std::make_shared<network::V2Transport>(client);
    // The record is bound to the backend it came from.
    const QString origin = text::standardOrigin(QUrl(client->baseUrl()));
    auto store = std::make_shared<SecureSessionStore>(std::move(storage), origin);
    auto repository = std::make_shared<DefaultAuthRepository>(AuthApi(transport), store);
    // The callback holds its own reference, so the client still exists when disposal closes it.
    return std::make_unique<AuthController>(repository, [client] { client->close(); });
}

} // namespace qihe::auth
