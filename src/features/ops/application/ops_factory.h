#pragma once

#include "core/async/clock.h"
#include "core/network/http_client.h"
#include "core/platform/secure_storage.h"
#include "features/ops/application/ops_controller.h"

#include <memory>

namespace qihe::ops {

/// Builds the whole service-operations side: its own HTTP client from the build settings, the
/// transport over it, the backend calls, the store in the Keychain keyed by the backend's origin,
/// the repository, the platform's update installer with its install controller, and the
/// controller. Disposing the controller closes the HTTP client, cancelling what is in flight.
/// Throws network::InvalidApiBaseUrl when the build's backend origin is not an https origin.
std::unique_ptr<OpsController> createOpsController();

/// The same over a given HTTP client and secure store (the local backend in tests, for one), with
/// `clock` for the transport, the repository and the controller; it must outlive the controller.
std::unique_ptr<OpsController> createOpsController(std::shared_ptr<network::HttpClient> client,
    std::shared_ptr<platform::SecureStorage> storage, const async::Clock &clock = async::systemClock());

} // namespace qihe::ops
