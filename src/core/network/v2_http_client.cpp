/*
 * Creates the HTTP client for the encrypted transport by handing platformClient() the backend
 * origin and the extra CA file.
 */
#include "core/network/v2_http_client.h"

#include "core/network/api_base_url.h"
#include "core/network/platform_client.h"

#include <qihe/build_settings.h>

namespace qihe::network {

std::shared_ptr<HttpClient> createV2HttpClient()
{
    return platformClient(
        HttpClientOptions {.baseUrl = v2ApiBaseUrl(), .extraCaFile = QString::fromUtf8(build::kExtraCaFile)});
}

} // namespace qihe::network
