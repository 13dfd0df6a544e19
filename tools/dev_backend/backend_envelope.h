#pragma once

#include "backend_json.h"

#include <QByteArray>
#include <QString>

#include <string>
#include <variant>

namespace qihe::dev_backend {

class RsaKeyPair;

/// What a client sealed into one request envelope.
struct OpenedRequest
{
    std::string requestId;
    QByteArray responseKey; // 32 bytes; the reply is encrypted under it
    std::string path; // "/api/v2/..." as the client sealed it
    qint64 issuedAt = 0; // whole seconds since the epoch, as the client sealed it
    Json payload;
};

/// Why an envelope could not be opened or accepted (for the console; never holds key material).
struct EnvelopeRejection
{
    std::string reason;
};

/// Opens the body of a POST ({"jwe": compact}) with the server key `kid`/`key`, and checks that the
/// sealed path equals `urlPath`.
std::variant<OpenedRequest, EnvelopeRejection> openRequest(
    const QByteArray &body, const std::string &kid, const RsaKeyPair &key, const QString &urlPath);

/// Deliberate faults for the test-control scenarios; a normal reply uses `None`.
enum class ReplyFault {
    None,
    ExtraHeaderMember, // a sixth header member
    WrongPath, // the header names another path
    WrongRequestId, // the header names another request id
    WrongInnerRequestId, // the encrypted content names another request id
    ShortTag, // a 15-byte tag
    BadTag, // a 16-byte tag that does not authenticate
    KeySegment, // a non-empty encrypted-key segment
};

/// Seals `data` (the {"ok": ...} object) as the encrypted reply to `request`: compact JWE "dir"/A256GCM
/// under the request's response key.
QByteArray sealReply(const OpenedRequest &request, const Json &data, ReplyFault fault = ReplyFault::None);

} // namespace qihe::dev_backend
