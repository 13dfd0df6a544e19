#include "core/network/base64url.h"

namespace qihe::network {

namespace {

constexpr auto kOptions = QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals;

bool isAlphabet(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') || u == '-' || u == '_';
}

int sextet(char c)
{
    if (c >= 'A' && c <= 'Z')
        return c - 'A';
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 26;
    if (c >= '0' && c <= '9')
        return c - '0' + 52;
    return c == '-' ? 62 : 63;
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
    QByteArray ascii(text.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (!isAlphabet(text[i]))
            return std::nullopt;
        ascii[i] = char(text[i].unicode());
    }
    // The bits the last character carries beyond the final byte must be zero, else encoding the
    // bytes again would not give back the same text.
    if (!ascii.isEmpty()) {
        const int unusedMask = text.size() % 4 == 2 ? 0x0F : text.size() % 4 == 3 ? 0x03 : 0;
        if (sextet(ascii.back()) & unusedMask)
            return std::nullopt;
    }
    auto decoded = QByteArray::fromBase64Encoding(ascii, kOptions | QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return std::nullopt;
    return std::move(decoded.decoded);
}

} // namespace qihe::network
