#pragma once

#include "core/network/http_client.h"

#include <QString>

#include <chrono>
#include <memory>

namespace qihe::network {

/// How the platform's HTTP client is built.
struct HttpClientOptions
{
    /// The backend's address, e.g. "https://localhost:8443", with or without a trailing "/".
    QString baseUrl;
    /// A PEM file of one extra trusted CA, added to the system's CAs for this client only;
    /// empty for none. Read once, when the client is created.
    QString extraCaFile;
    /// From the start of a request until its connection is up (TLS handshake included).
    std::chrono::milliseconds connectTimeout {12000};
    /// From the connection being up until the whole request has been written.
    std::chrono::milliseconds sendTimeout {12000};
    /// The longest silence from the backend once the request has been sent.
    std::chrono::milliseconds receiveTimeout {45000};
};

/// The platform's HTTP client for `options`. It belongs to the thread that creates it.
std::shared_ptr<HttpClient> platformClient(HttpClientOptions options);

} // namespace qihe::network
