#pragma once

#include "core/network/http_client.h"
#include "core/network/server_key.h"

#include <QByteArray>
#include <QString>

#include <string>

namespace qihe::network {

/// One sending attempt of a backend call: its path, a fresh request id and the fresh key under
/// which the backend must encrypt its reply. A replay makes a new envelope.
class Envelope
{
public:
    /// A fresh envelope for "/api/v2/" + `operationPath`'s url path (given here already prefixed).
    explicit Envelope(QString urlPath);

    const QString &path() const { return m_path; }
    const QString &requestId() const { return m_requestId; }
    const QByteArray &responseKey() const { return m_responseKey; }

    /// The compact JWE (RSA-OAEP-256 + A256GCM) of the request carrying `payload` under `key`.
    /// Throws FormatFailure when the payload cannot be written as JSON or a crypto step fails.
    QString seal(const Json &payload, const ServerKey &key, qint64 issuedAtSeconds) const;

    /// The data object of a successful reply. Throws V2Failure for a backend error reply and
    /// FormatFailure for a reply that breaks any rule of the envelope. The plain stale-envelope
    /// reply is not recognised here (see isStaleEnvelopeReply).
    Json open(const HttpResponse &response) const;

private:
    QString m_path;
    std::string m_pathUtf8;
    QString m_requestId;
    std::string m_requestIdUtf8;
    QByteArray m_responseKey;
};

/// The backend's plain answer to an envelope it could not open:
/// status 400 and {"ok": false, "error": {"code": "invalid_envelope", ...}}.
bool isStaleEnvelopeReply(const HttpResponse &response);

/// Throws FormatFailure unless `value` can be written as JSON text (finite numbers, valid UTF-8).
void requireWritableJson(const Json &value);

} // namespace qihe::network
