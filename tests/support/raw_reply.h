#pragma once

#include "core/network/base64url.h"
#include "core/network/crypto.h"
#include "core/network/envelope.h"

#include <QByteArray>
#include <QString>

namespace qihe::testing {

/// The compact reply text for the request (`path`, `requestId`, `responseKey`), carrying
/// `plaintext` as given: bytes that no JSON writer would produce (nesting beyond any bound,
/// repeated members, broken JSON) still reach the opener's own checks past decryption.
/// Header-only, so the fuzz targets use it too.
inline QString sealRawReply(
    const QString &path, const QString &requestId, const QByteArray &responseKey, const QByteArray &plaintext)
{
    using namespace network;
    const QByteArray header = QByteArrayLiteral(R"({"typ":"JWE","alg":"dir","enc":"A256GCM","path":")")
        + path.toUtf8() + QByteArrayLiteral(R"(","request_id":")") + requestId.toUtf8() + QByteArrayLiteral(R"("})");
    const QString headerText = base64UrlEncode(header);
    const QByteArray iv = randomBytes(12);
    const QByteArray output = aes256GcmEncrypt(responseKey, iv, headerText.toLatin1(), plaintext);
    return headerText + QStringLiteral("..") + base64UrlEncode(iv) + QLatin1Char('.')
        + base64UrlEncode(output.left(output.size() - 16)) + QLatin1Char('.') + base64UrlEncode(output.right(16));
}

/// The body of a reply that carries `plaintext` sealed for `envelope`: {"jwe": compact}.
inline QByteArray rawReplyBody(const network::Envelope &envelope, const QByteArray &plaintext)
{
    const QString compact
        = sealRawReply(envelope.path(), envelope.requestId(), envelope.responseKey(), plaintext);
    return QByteArrayLiteral(R"({"jwe":")") + compact.toLatin1() + QByteArrayLiteral(R"("})");
}

} // namespace qihe::testing
