/*
 * Builds the campus objects bottom up, each before whatever takes it: session adapter, API runner,
 * store, repository, controller. The shorter overload only supplies the HTTP client and the
 * platform's secure storage, leaving clock and timers at their defaults.
 */
#include "features/campus/campus/campus_factory.h"

#include "core/network/v2_http_client.h"
#include "features/campus/campus/auth_campus_session.h"
#include "features/campus/data/campus_api.h"
#include "features/campus/data/campus_store.h"
#include "features/campus/data/default_campus_repository.h"
#include "features/campus/data/secure_campus_storage.h"

namespace qihe::campus {

std::unique_ptr<CampusController> createCampusController(auth::AuthController *auth)
{
    return createCampusController(auth, network::createV2HttpClient(), platform::platformSecureStorage());
}

std::unique_ptr<CampusController> createCampusController(auth::AuthController *auth,
    std::shared_ptr<network::HttpClient> client, std::shared_ptr<platform::SecureStorage> storage,
    const async::Clock &clock, async::TimerSource &timers)
{
    auto session = std::make_shared<AuthCampusSession>(auth);
    auto api = std::make_shared<CampusApi>(client, session, clock);
    auto store
        = std::make_shared<CampusStore>(std::make_shared<SecureCampusStorage>(std::move(storage)), clock);
    // The lambda shares the adapter given to the API, so the user name is looked up anew on each
    // call rather than fixed here.
    auto repository = std::make_shared<DefaultCampusRepository>(
        api, [session] { return session->username(); }, store, clock);
    // The closing lambda holds the client as well, which is why the API gets a copy above and not
    // a move.
    return std::make_unique<CampusController>(
        auth, [client] { client->close(); }, repository, clock, timers);
}

} // namespace qihe::campus
