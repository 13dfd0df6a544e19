/*
 * Creates the HTTP client behind its abstract interface, so callers need not name QtHttpClient.
 */
#include "core/network/platform_client.h"

#include "core/network/qt_http_client.h"

namespace qihe::network {

std::shared_ptr<HttpClient> platformClient(HttpClientOptions options)
{
    return std::make_shared<QtHttpClient>(std::move(options));
}

} // namespace qihe::network
