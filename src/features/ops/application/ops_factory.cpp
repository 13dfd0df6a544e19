/*
 * Wires up the service-operations objects from the bottom layer to the top: transport, backend
 * calls, store, repository, install controller and finally the OpsController that owns the chain.
 * The one-argument-free overload supplies the default client and storage and passes them to the
 * other, which does the assembly. The client must not be null, since its base URL is read while
 * wiring.
 */
#include "features/ops/application/ops_factory.h"

#include "core/network/v2_http_client.h"
#include "core/network/v2_transport.h"
#include "features/ops/application/update_installer.h"
#include "features/ops/data/default_ops_repository.h"
#include "features/ops/data/ops_api.h"
#include "features/ops/data/secure_ops_store.h"

namespace qihe::ops {

std::unique_ptr<OpsController> createOpsController()
{
    return createOpsController(network::createV2HttpClient(), platform::platformSecureStorage());
}

std::unique_ptr<OpsController> createOpsController(std::shared_ptr<network::HttpClient> client,
    std::shared_ptr<platform::SecureStorage> storage, const async::Clock &clock)
{
    auto transport = std::make_shared<network::V2Transport>(client, clock);
    auto api = std::make_shared<OpsApi>(transport);
    // The stored state belongs to the backend it came from.
    auto store = std::make_shared<SecureOpsStore>(std::move(storage), client->baseUrl());
    auto repository = std::make_shared<DefaultOpsRepository>(api, store, clock);
    auto installs = std::make_unique<UpdateInstallController>(createUpdateInstaller());
    // The lambda holds its own reference to the client, so close() has a live object whenever the
    // controller calls it.
    return std::make_unique<OpsController>(
        std::move(repository), std::move(installs), clock, loadAppIdentity, [client] { client->close(); });
}

} // namespace qihe::ops
