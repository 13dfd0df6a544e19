#pragma once

#include "core/network/http_client.h"

#include <memory>

namespace qihe::network {

/// The HTTP client of one feature, from the build settings: the checked backend origin, the extra
/// trusted CA of a local build, connect and send time-outs of 12 s and a receive time-out of 45 s.
/// Throws InvalidApiBaseUrl when the origin setting is not an https origin.
std::shared_ptr<HttpClient> createV2HttpClient();

} // namespace qihe::network
