#pragma once

// Test-only: just enough of a client's side of the request envelope to drive the local backend
// from its own smoke test (seal one request, read one reply). The app's transport lives in
// src/core/network; this probe must not grow into a second one.

#include "support/backend_fixture_client.h"
#include "core/text/json.h"

#include <QByteArray>
#include <QString>

#include <optional>
#include <string>

namespace qihe::testing {

/// The backend's envelope key as its key endpoint serves it.
struct ProbeKey
{
    std::string kid;
    QByteArray modulus;
    QByteArray exponent;
};

/// Reads the key endpoint's document; none when it breaks the expected shape.
std::optional<ProbeKey> readProbeKey(const Json &document);

/// Strict base64url (no padding); none when re-encoding does not give back `text`.
std::optional<QByteArray> probeDecode(const QByteArray &text);
QByteArray probeEncode(const QByteArray &bytes);

/// Deliberate faults of a sealed request.
struct ProbeOptions
{
    std::string kid; // header kid instead of the key's
    std::string sealedPath; // sealed "path" instead of the URL path
    int responseKeySize = 32; // bytes of "response_key"
    std::string requestId; // instead of a fresh UUID
};

/// One sealed request and what is needed to read its reply.
struct ProbeRequest
{
    std::string path; // the URL path
    std::string requestId;
    QByteArray responseKey;
    QByteArray body; // {"jwe": compact}
};

ProbeRequest sealProbe(
    const ProbeKey &key, const std::string &urlPath, const Json &payload, const ProbeOptions &options = {});

/// How a reply reads: `verdict` names the first rule it breaks ("stale", "not_envelope",
/// "key_segment", "header", "header_path", "header_request_id", "sizes", "authentication",
/// "inner_request_id", "status_mismatch") or says "success" / "error"; `data` is the decrypted
/// "data" object when there is one.
struct ProbeReading
{
    QString verdict;
    Json header;
    Json data;
};

ProbeReading readProbeReply(const ProbeRequest &request, const HttpExchange &exchange);

} // namespace qihe::testing
