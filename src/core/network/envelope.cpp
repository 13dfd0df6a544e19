/*
 * Seals a backend call into a five-part compact JWE and opens the encrypted reply. The constructor
 * draws the request id and the reply key, seal() sends both inside the encrypted request, and
 * open() accepts only a reply that decrypts under that key and repeats the id and path, so one
 * object must serve both steps. open() checks the body, segments, header and tag before it parses
 * the content, and ends in a data object, a V2Failure or a FormatFailure. isStaleEnvelopeReply()
 * recognises a plain reply that open() would refuse, so it has to be asked first.
 */
#include "core/network/envelope.h"

#include "core/network/base64url.h"
#include "core/network/v2_failure.h"
#include "core/text/json_writer.h"

#include <array>
#include <cmath>
#include <string>
#include <string_view>

namespace qihe::network {

namespace {

constexpr int kKeyBytes = 32;
constexpr int kNonceBytes = 12;
constexpr int kTagBytes = 16;
constexpr int kUuidBytes = 16;
constexpr std::size_t kKeptScratchBytes = 64 * 1024;

[[noreturn]] void refuseEnvelope(const char *what)
{
    throw FormatFailure(what);
}

// Turns the reader's exception into the FormatFailure that open() promises its callers.
Json parseJsonBytes(std::string_view text)
{
    try {
        return parseJson(text);
    } catch (const JsonReadError &) {
        refuseEnvelope("json parse");
    }
}

void appendJsonOrRefuse(std::string &out, const Json &value)
{
    if (!appendJsonText(out, value))
        refuseEnvelope("json text");
}

// Goes through the JSON writer so that quotes and backslashes in the text are escaped.
void appendTextOrRefuse(std::string &out, const std::string &text)
{
    appendJsonOrRefuse(out, Json(text));
}

// Borrows the bytes: the view is valid only while the string lives and is not changed.
QByteArrayView viewOf(const std::string &bytes)
{
    return QByteArrayView(bytes.data(), qsizetype(bytes.size()));
}

// Decodes one segment of the compact reply into `out`, replacing what it held.
void decodeSegment(std::string_view segment, std::string &out)
{
    // 43 characters give 43 / 4 * 3 + (3 - 1) = 32 bytes.
    out.resize(std::size_t(base64UrlDecodedSize(qsizetype(segment.size()))));
    if (!base64UrlDecodeInto(segment, out.data()))
        refuseEnvelope("segment encoding");
}

// A missing member, another type and another text all answer false. The type is tested first
// because get_ref() throws on a mismatch.
bool hasText(const Json &object, const char *name, std::string_view value)
{
    const auto it = object.find(name);
    return it != object.end() && it->is_string() && it->get_ref<const std::string &>() == value;
}

bool hasBoolean(const Json &object, const char *name, bool value)
{
    const auto it = object.find(name);
    return it != object.end() && it->is_boolean() && it->get<bool>() == value;
}

// The pointer leads into `object` and is valid only while that is alive and unchanged.
const Json *member(const Json &object, const char *name)
{
    const auto it = object.find(name);
    return it == object.end() ? nullptr : &*it;
}

} // namespace

// Recurses through objects and arrays and throws at the first bad number. JSON has no notation for
// NaN or infinity.
void requireWritableJson(const Json &value)
{
    switch (value.type()) {
    case Json::value_t::number_float:
        if (!std::isfinite(value.get<double>()))
            refuseEnvelope("non-finite number");
        return;
    case Json::value_t::object:
        for (const auto &item : value.items())
            requireWritableJson(item.value());
        return;
    case Json::value_t::array:
        for (const auto &item : value)
            requireWritableJson(item);
        return;
    default:
        return;
    }
}

// m_pathUtf8 is made from m_path, not from the moved-from argument, so m_path has to stay declared
// first.
Envelope::Envelope(QString urlPath)
    : m_path(std::move(urlPath))
    , m_pathUtf8(m_path.toStdString())
{
    // One draw for the request id and the reply key.
    const QByteArray random = randomBytes(kUuidBytes + kKeyBytes);
    // The id uses bytes 0 to 15 and the key bytes 16 to 47, so the id, which is sent in the open
    // in replies, shares nothing with the key.
    m_requestId = uuidFromRandomBytes(random);
    m_requestIdUtf8 = m_requestId.toStdString();
    m_responseKey = random.sliced(kUuidBytes);
}

// Each call draws a new content key and initialisation vector, so sealing twice gives different
// texts with the same request id and reply key. `key.rsa` must not be null.
QString Envelope::seal(const Json &payload, const ServerKey &key, qint64 issuedAtSeconds) const
{
    // The texts are written as Json::dump() writes these objects, member by member, so the
    // payload is neither copied nor walked twice.
    std::string header = R"({"typ":"JWE","kid":)";
    appendTextOrRefuse(header, key.kid.toStdString());
    header += R"(,"alg":"RSA-OAEP-256","enc":"A256GCM"})";

    std::string plaintext = R"({"version":1,"request_id":)";
    appendTextOrRefuse(plaintext, m_requestIdUtf8);
    plaintext += R"(,"response_key":")";
    // Base64url text holds no character that JSON escapes, so it can stand directly between the
    // literal quotes.
    appendBase64Url(plaintext, m_responseKey);
    plaintext += R"(","issued_at":)";
    appendJsonOrRefuse(plaintext, Json(issuedAtSeconds));
    plaintext += R"(,"path":)";
    appendTextOrRefuse(plaintext, m_pathUtf8);
    plaintext += R"(,"payload":)";
    appendJsonOrRefuse(plaintext, payload);
    plaintext += '}';

    // One draw for the content key and the initialisation vector.
    const QByteArray random = randomBytes(kKeyBytes + kNonceBytes);
    // Refers to the bytes of `random` without copying them, so `random` must outlive it.
    const QByteArray contentKey = QByteArray::fromRawData(random.constData(), kKeyBytes);
    const QByteArrayView iv = QByteArrayView(random).sliced(kKeyBytes);
    const QByteArray encryptedKey = key.rsa->encryptOaepSha256(contentKey);

    std::string compact;
    // Base64 turns 3 bytes into 4 characters. The added 64 more than covers the 12-byte vector and
    // the 16-byte tag.
    compact.reserve((header.size() + std::size_t(encryptedKey.size()) + plaintext.size() + 64) * 4 / 3 + 8);
    // The encoded header is the associated data of the encryption, so it has to be written first.
    // The view of it is used before anything more is appended, since growth could move the buffer.
    appendBase64Url(compact, viewOf(header));
    const std::size_t headerLength = compact.size();
    std::string output(plaintext.size() + kTagBytes, '\0');
    aes256GcmEncryptInto(contentKey, iv, QByteArrayView(compact.data(), qsizetype(headerLength)),
        viewOf(plaintext), output.data());

    // The order is fixed: header, encrypted key, vector, ciphertext, tag.
    compact += '.';
    appendBase64Url(compact, encryptedKey);
    compact += '.';
    appendBase64Url(compact, iv);
    compact += '.';
    appendBase64Url(compact, QByteArrayView(output.data(), qsizetype(plaintext.size())));
    compact += '.';
    appendBase64Url(compact, QByteArrayView(output.data() + plaintext.size(), kTagBytes));
    return QString::fromLatin1(compact.data(), qsizetype(compact.size()));
}

Json Envelope::open(const HttpResponse &response) const
{
    // The body: {"jwe": compact} and nothing else.
    if (!response.json || !response.json->is_object() || response.json->size() != 1)
        refuseEnvelope("reply body");
    const Json *jwe = member(*response.json, "jwe");
    if (!jwe || !jwe->is_string())
        refuseEnvelope("reply jwe");
    // The segments are views into the string held by `response`, so nothing is copied here.
    const std::string_view compact = jwe->get_ref<const std::string &>();
    std::array<std::string_view, 5> segments;
    std::size_t from = 0;
    for (std::size_t i = 0; i < segments.size(); ++i) {
        // The first four segments end at a dot and the last takes the rest. "h..i.c.t" gives "h",
        // "", "i", "c" and "t"; a text with fewer than four dots is refused.
        const std::size_t dot = i + 1 < segments.size() ? compact.find('.', from) : compact.size();
        if (dot == std::string_view::npos)
            refuseEnvelope("reply segments");
        segments[i] = compact.substr(from, dot - from);
        from = dot + 1;
    }
    // A fifth dot would end up in the last segment. The second must be empty because "dir"
    // encryption carries no encrypted key.
    if (segments[4].find('.') != std::string_view::npos || !segments[1].empty())
        refuseEnvelope("reply segments");

    // Scratch for the decoded segments and the plaintext, kept from call to call.
    thread_local std::string decoded;
    // Being per thread, the buffers are not shared by calls running on different threads.
    thread_local std::string sealed;

    // The protected header names this very request.
    decodeSegment(segments[0], decoded);
    const Json header = parseJsonBytes(decoded);
    // Five members and five matched names together rule out any extra member. Nothing here is
    // authenticated until the tag has been checked below.
    if (!header.is_object() || header.size() != 5 || !hasText(header, "typ", "JWE")
        || !hasText(header, "alg", "dir") || !hasText(header, "enc", "A256GCM")
        || !hasText(header, "path", m_pathUtf8) || !hasText(header, "request_id", m_requestIdUtf8))
        refuseEnvelope("reply header");

    // The initialisation vector, the ciphertext and the tag, one after the other.
    const std::size_t ivLength = std::size_t(base64UrlDecodedSize(qsizetype(segments[2].size())));
    const std::size_t cipherLength = std::size_t(base64UrlDecodedSize(qsizetype(segments[3].size())));
    const std::size_t tagLength = std::size_t(base64UrlDecodedSize(qsizetype(segments[4].size())));
    sealed.resize(ivLength + cipherLength + tagLength);
    if (!base64UrlDecodeInto(segments[2], sealed.data())
        || !base64UrlDecodeInto(segments[3], sealed.data() + ivLength)
        || !base64UrlDecodeInto(segments[4], sealed.data() + ivLength + cipherLength))
        refuseEnvelope("segment encoding");
    // A vector of 16 characters decodes to 12 bytes and a tag of 22 characters to 5 * 3 + 1 = 16.
    if (tagLength != kTagBytes || ivLength != kNonceBytes)
        refuseEnvelope("reply iv or tag");
    // The header text can be overwritten now: it has been parsed, and the associated data is the
    // encoded segment as received, not this buffer.
    decoded.resize(cipherLength);
    aes256GcmDecryptInto(m_responseKey, QByteArrayView(sealed.data(), qsizetype(ivLength)),
        QByteArrayView(segments[0].data(), qsizetype(segments[0].size())),
        QByteArrayView(sealed.data() + ivLength, qsizetype(cipherLength)),
        QByteArrayView(sealed.data() + ivLength + cipherLength, qsizetype(tagLength)), decoded.data());

    // Reached only when the tag authenticates, since decryption throws otherwise.
    Json content = parseJsonBytes(decoded);
    // Replies may be large: the scratch keeps no more than a typical one between calls.
    if (decoded.capacity() > kKeptScratchBytes) {
        decoded = std::string();
        sealed = std::string();
    }
    if (!content.is_object() || !hasText(content, "request_id", m_requestIdUtf8))
        refuseEnvelope("reply request id");
    const auto found = content.find("data");
    // Not const, so that the result can be moved out of `content` instead of copied.
    Json *data = found != content.end() ? &*found : nullptr;
    if (!data || !data->is_object())
        refuseEnvelope("reply data");

    // The status and "ok" must agree. A 200 with "ok" false, a 404 with "ok" true or any 3xx falls
    // through to the refusal at the end.
    if (response.status == 200 && hasBoolean(*data, "ok", true)) {
        const auto result = data->find("data");
        if (result != data->end() && result->is_object())
            return std::move(*result);
    }
    if (response.status >= 400 && hasBoolean(*data, "ok", false)) {
        // An error without a text code and a text message is refused as malformed rather than
        // reported as a backend failure.
        const Json *error = member(*data, "error");
        if (error && error->is_object()) {
            const Json *code = member(*error, "code");
            const Json *message = member(*error, "message");
            if (code && code->is_string() && message && message->is_string())
                throw V2Failure(response.status, QString::fromStdString(code->get<std::string>()),
                    QString::fromStdString(message->get<std::string>()), *error);
        }
    }
    refuseEnvelope("reply shape");
}

// Reads the unencrypted body and answers false, without throwing, when a member is missing or has
// another type. A 400 with a different code is not a stale envelope.
bool isStaleEnvelopeReply(const HttpResponse &response)
{
    if (response.status != 400 || !response.json || !response.json->is_object())
        return false;
    if (!hasBoolean(*response.json, "ok", false))
        return false;
    const Json *error = member(*response.json, "error");
    return error && error->is_object() && hasText(*error, "code", "invalid_envelope");
}

} // namespace qihe::network
