#pragma once

#include "core/network/crypto.h"
#include "core/network/http_client.h"

#include <QString>

#include <memory>

namespace qihe::network {

/// The backend's RSA public key under which requests are sealed.
struct ServerKey
{
    QString kid;
    std::shared_ptr<const RsaPublicKey> rsa;
};

/// Reads the answer of GET "/api/v2/security/public-key": status 200 and
/// {"version": 1, "public_key": {"kty": "RSA", "alg": "RSA-OAEP-256", "use": "enc", "kid", "n", "e"}}
/// with strict base64url integers, a modulus of at least 2048 bits and an odd exponent of at least 3.
/// Throws FormatFailure on any breach.
ServerKey readServerKey(const HttpResponse &response);

} // namespace qihe::network
