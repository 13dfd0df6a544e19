#include "core/network/base64url.h"

namespace qihe::network {

namespace {

constexpr auto kOptions = QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals;

bool isAlphabet(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') || u == '-' || u == '_';
}

} // namespace

QString base64UrlEncode(const QByteArray &bytes)
{
    return QString::fromLatin1(bytes.toBase64(kOptions));
}

std::optional<QByteArray> base64UrlDecode(QStringView text)
{
    // A length of 1 modulo 4 cannot come from any byte string.
    if (text.size() % 4 == 1)
        return std::nullopt;
    for (QChar c : text) {
        if (!isAlphabet(c))
            return std::nullopt;
    }
    auto decoded
        = QByteArray::fromBase64Encoding(text.toLatin1(), kOptions | QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return std::nullopt;
    // Round trip: refuses non-zero unused trailing bits.
    if (base64UrlEncode(decoded.decoded) != text)
        return std::nullopt;
    return std::move(decoded.decoded);
}

} // namespace qihe::network
