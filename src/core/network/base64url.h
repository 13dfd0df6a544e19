#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace qihe::network {

/// URL-safe Base64 without "=" padding.
QString base64UrlEncode(const QByteArray &bytes);

/// Strict decoding: accepts a text only when encoding the decoded bytes gives back exactly the
/// same text, so padding, "+", "/", white space, other characters and non-zero unused trailing
/// bits are all refused. The empty text decodes to no bytes.
std::optional<QByteArray> base64UrlDecode(QStringView text);

} // namespace qihe::network
