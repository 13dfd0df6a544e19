#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <optional>
#include <string>
#include <string_view>

namespace qihe::network {

/// URL-safe Base64 without "=" padding.
QString base64UrlEncode(const QByteArray &bytes);

/// Appends the URL-safe Base64 text of `bytes`, without "=" padding, to `out`.
void appendBase64Url(std::string &out, QByteArrayView bytes);

/// Strict decoding: accepts a text only when encoding the decoded bytes gives back exactly the
/// same text, so padding, "+", "/", white space, other characters and non-zero unused trailing
/// bits are all refused. The empty text decodes to no bytes.
std::optional<QByteArray> base64UrlDecode(QStringView text);

/// How many bytes a text of `length` characters decodes to (when it decodes at all).
inline qsizetype base64UrlDecodedSize(qsizetype length)
{
    return length / 4 * 3 + (length % 4 == 0 ? 0 : length % 4 - 1);
}

/// The strict decoding above of an 8-bit text, written to `out` (room for
/// base64UrlDecodedSize(text.size()) bytes). Answers false for a text it refuses.
bool base64UrlDecodeInto(std::string_view text, char *out);

} // namespace qihe::network
