/*
 * Converts between bytes and unpadded URL-safe base64 text, using tables built at compile time:
 * encoding looks up 12 bits at a time, decoding one character at a time. The Qt string functions
 * wrap the raw ones that do the conversion. Decoding accepts only the exact text that encoding the
 * same bytes would produce.
 */
#include "core/network/base64url.h"

#include <array>
#include <cstring>

namespace qihe::network {

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
constexpr unsigned char kNotInAlphabet = 0xFF;

// The six bits each character stands for, or kNotInAlphabet.
constexpr auto kSextets = [] {
    std::array<unsigned char, 256> sextets {};
    sextets.fill(kNotInAlphabet);
    for (unsigned char i = 0; i < 64; ++i)
        sextets[static_cast<unsigned char>(kAlphabet[i])] = i;
    return sextets;
}();

// The two characters of every 12 bits, so that three bytes take two look-ups.
constexpr auto kPairs = [] {
    std::array<std::array<char, 2>, 4096> pairs {};
    for (unsigned i = 0; i < 4096; ++i)
        pairs[i] = {kAlphabet[i >> 6], kAlphabet[i & 0x3F]};
    return pairs;
}();

std::size_t encodedLength(qsizetype bytes)
{
    // One leftover byte takes 2 characters and two take 3, with no '=' padding: 4 bytes give 4 + 2
    // = 6 characters.
    return std::size_t(bytes / 3 * 4 + (bytes % 3 == 0 ? 0 : bytes % 3 + 1));
}

} // namespace

void appendBase64Url(std::string &out, QByteArrayView bytes)
{
    const auto *in = reinterpret_cast<const unsigned char *>(bytes.data());
    const qsizetype size = bytes.size();
    const std::size_t start = out.size();
    // Text already in `out` is kept. The write pointer must be taken after this resize, which may
    // move the buffer.
    out.resize(start + encodedLength(size));
    char *to = out.data() + start;
    qsizetype i = 0;
    for (; i + 3 <= size; i += 3) {
        // For "Man" the triple is 0x4D616E; its halves 0x4D6 and 0x16E look up "TW" and "Fu".
        const unsigned triple = unsigned(in[i]) << 16 | unsigned(in[i + 1]) << 8 | in[i + 2];
        std::memcpy(to, kPairs[triple >> 12].data(), 2);
        std::memcpy(to + 2, kPairs[triple & 0xFFF].data(), 2);
        to += 4;
    }
    // The last character carries the leftover bits at its top and zeros below: a single 0xFF gives
    // "_w".
    if (size - i == 1) {
        *to++ = kAlphabet[in[i] >> 2];
        *to++ = kAlphabet[(in[i] & 0x03) << 4];
    } else if (size - i == 2) {
        const unsigned pair = unsigned(in[i]) << 8 | in[i + 1];
        *to++ = kAlphabet[pair >> 10];
        *to++ = kAlphabet[(pair >> 4) & 0x3F];
        *to++ = kAlphabet[(pair & 0x0F) << 2];
    }
}

QString base64UrlEncode(const QByteArray &bytes)
{
    std::string text;
    appendBase64Url(text, bytes);
    return QString::fromLatin1(text.data(), qsizetype(text.size()));
}

// `out` needs room for the whole decoded size. Bytes are written even when a character is invalid,
// since the verdict comes only at the end, so on false the caller must discard them.
bool base64UrlDecodeInto(std::string_view text, char *out)
{
    const std::size_t size = text.size();
    // A length of 1 modulo 4 cannot come from any byte string.
    if (size % 4 == 1)
        return false;
    const auto *in = reinterpret_cast<const unsigned char *>(text.data());
    unsigned invalid = 0;
    std::size_t i = 0;
    for (; i + 4 <= size; i += 4) {
        const unsigned a = kSextets[in[i]], b = kSextets[in[i + 1]], c = kSextets[in[i + 2]],
                       d = kSextets[in[i + 3]];
        invalid |= a | b | c | d;
        const unsigned triple = a << 18 | b << 12 | c << 6 | d;
        *out++ = char(triple >> 16);
        *out++ = char(triple >> 8);
        *out++ = char(triple);
    }
    // The bits the last character carries beyond the final byte must be zero, else encoding the
    // bytes again would not give back the same text.
    if (size - i == 2) {
        const unsigned a = kSextets[in[i]], b = kSextets[in[i + 1]];
        // Two characters hold 12 bits for one byte, leaving 4 spare: "_w" gives 0xFF, while "_x"
        // ends in the bits 0001 and is refused.
        invalid |= a | b | (b & 0x0F ? kNotInAlphabet : 0);
        *out++ = char(a << 2 | b >> 4);
    } else if (size - i == 3) {
        const unsigned a = kSextets[in[i]], b = kSextets[in[i + 1]], c = kSextets[in[i + 2]];
        invalid |= a | b | c | (c & 0x03 ? kNotInAlphabet : 0);
        *out++ = char(a << 2 | b >> 4);
        *out++ = char(b << 4 | c >> 2);
    }
    // Every sextet is below 64; kNotInAlphabet sets the bits above.
    return (invalid & 0xC0) == 0;
}

std::optional<QByteArray> base64UrlDecode(QStringView text)
{
    std::string ascii(std::size_t(text.size()), '\0');
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t u = text[i].unicode();
        // Checked before narrowing to char, which could otherwise turn a foreign character into a
        // valid one: U+0141 would be cut to 0x41, 'A'.
        if (u > 0x7F)
            return std::nullopt;
        ascii[std::size_t(i)] = char(u);
    }
    QByteArray decoded(base64UrlDecodedSize(text.size()), Qt::Uninitialized);
    if (!base64UrlDecodeInto(ascii, decoded.data()))
        return std::nullopt;
    return decoded;
}

} // namespace qihe::network
