#include "features/auth/auth/auth_factory.h"

#include "core/network/v2_http_client.h"
#include "core/network/v2_transport.h"
#include "core/platform/secure_storage.h"
#include "core/text/url_text.h"
#include "features/auth/data/auth_api.h"
#include "features/auth/data/default_auth_repository.h"
#include "features/auth/data/secure_session_store.h"

namespace qihe::auth {

std::unique_ptr<AuthController> createAuthController()
{
    auto client = network::createV2HttpClient();
    auto transport = std::make_shared<network::V2Transport>(client);
    const QString origin = text::standardOrigin(QUrl(client->baseUrl()));
    auto store = std::make_shared<SecureSessionStore>(platform::platformSecureStorage(), origin);
    auto repository = std::make_shared<DefaultAuthRepository>(AuthApi(transport), store);
    return std::make_unique<AuthController>(repository, [client] { client->close(); });
}

} // namespace qihe::auth
