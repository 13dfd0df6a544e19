/*
 * Opens request envelopes and seals replies, both in the five-segment compact JWE form.
 * openRequest works from the outside in: JSON wrapper, protected header, segments, content key by
 * RSA, content by AES-GCM, then the members inside; the first check that fails ends it with a
 * reason. The OpenedRequest it returns carries the response key, path and request id that
 * sealReply puts to use. Nothing is remembered between calls, so spotting a repeated request id is
 * left to the caller.
 */
#include "backend_envelope.h"

#include "backend_crypto.h"

#include <QList>
#include <QUuid>

#include <cctype>

namespace qihe::dev_backend {

namespace {

// Applies to the unwrapped content key and also to the response key inside the content.
constexpr qsizetype contentKeySize = 32;
constexpr qsizetype nonceSize = 12;
constexpr qsizetype tagSize = 16;

EnvelopeRejection reject(std::string reason)
{
    return EnvelopeRejection {std::move(reason)};
}

bool isUuidV4(const std::string &text)
{
    if (text.size() != 36)
        return false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
        // Fails both ways: a dash in the wrong place, or something else where a dash belongs.
        if (dash != (c == '-'))
            return false;
        if (!dash && !std::isxdigit(static_cast<unsigned char>(c)))
            return false;
    }
    // Index 14 is the version digit and index 19 the variant digit, whose top bits must be 10,
    // which leaves 8, 9, a and b. Upper-case letters are accepted too.
    const char variant = char(std::tolower(static_cast<unsigned char>(text[19])));
    return text[14] == '4' && (variant == '8' || variant == '9' || variant == 'a' || variant == 'b');
}

// Compares names by position, which works because Json keeps members in the order they were
// parsed: {"kid", "typ", ...} fails where {"typ", "kid", ...} passes. The size check up front
// keeps `member` from running past the end.
bool hasExactlyMembers(const Json &object, std::initializer_list<const char *> names)
{
    if (!object.is_object() || object.size() != names.size())
        return false;
    auto member = object.begin();
    for (const char *name : names) {
        if (member.key() != name)
            return false;
        ++member;
    }
    return true;
}

} // namespace

std::variant<OpenedRequest, EnvelopeRejection> openRequest(
    const QByteArray &body, const std::string &kid, const RsaKeyPair &key, const QString &urlPath)
{
    const auto outer = parseJson(body);
    if (!outer || !outer->is_object() || outer->size() != 1 || !outer->contains("jwe")
        || !(*outer)["jwe"].is_string())
        return reject("the body is not {\"jwe\": text}");
    const QByteArray compact = QByteArray::fromStdString((*outer)["jwe"].get<std::string>());
    // split keeps empty parts, so "a..b.c.d" still counts as five segments; an empty one is left
    // to the later checks.
    const QList<QByteArray> segments = compact.split('.');
    if (segments.size() != 5)
        return reject("the envelope does not have five segments");

    const auto headerBytes = decodeBase64Url(segments[0]);
    const auto header = headerBytes ? parseJson(*headerBytes) : std::nullopt;
    if (!header || !hasExactlyMembers(*header, {"typ", "kid", "alg", "enc"}))
        return reject("the protected header is not {typ, kid, alg, enc}");
    if (!(*header)["kid"].is_string() || (*header)["kid"].get<std::string>() != kid)
        return reject("the envelope names a key this backend does not hold");
    const Json expectedHeader = {{"typ", "JWE"}, {"kid", kid}, {"alg", "RSA-OAEP-256"}, {"enc", "A256GCM"}};
    // Comparing bytes with a rebuilt header fixes the values and the spelling at once: a single
    // space after a colon is enough for a refusal. The key id was compared earlier so that an
    // outdated key gets a reason of its own.
    if (*headerBytes != compactJson(expectedHeader))
        return reject("the protected header is not the compact JWE/RSA-OAEP-256/A256GCM header");

    const auto wrappedKey = decodeBase64Url(segments[1]);
    const auto nonce = decodeBase64Url(segments[2]);
    const auto ciphertext = decodeBase64Url(segments[3]);
    const auto tag = decodeBase64Url(segments[4]);
    if (!wrappedKey || !nonce || !ciphertext || !tag)
        return reject("a segment is not strict base64url");
    if (nonce->size() != nonceSize || tag->size() != tagSize)
        return reject("the nonce or the tag has the wrong size");
    const auto contentKey = key.decryptOaepSha256(*wrappedKey);
    // OAEP can carry messages of other lengths, so the unwrapped size still needs checking.
    if (!contentKey || contentKey->size() != contentKeySize)
        return reject("the content key does not unwrap");
    // The associated data is the header's base64url text as received, not the decoded JSON, so
    // sealing and opening must both use the encoded form.
    const auto plaintext = aesGcmDecrypt(*contentKey, *nonce, segments[0], *ciphertext, *tag);
    if (!plaintext)
        return reject("the content does not authenticate");

    const auto content = parseJson(*plaintext);
    if (!content
        || !hasExactlyMembers(
            *content, {"version", "request_id", "response_key", "issued_at", "path", "payload"}))
        return reject("the content is not {version, request_id, response_key, issued_at, path, payload}");
    const Json &c = *content;
    // The type test comes first because the JSON library treats 1.0 as equal to 1.
    if (!c["version"].is_number_integer() || c["version"] != 1)
        return reject("the content version is not 1");
    if (!c["request_id"].is_string() || !isUuidV4(c["request_id"].get<std::string>()))
        return reject("the request id is not a version-4 UUID");
    if (!c["issued_at"].is_number_integer())
        return reject("issued_at is not an integer");
    // The types are settled before the conversions below, since get<std::string>() throws on
    // another type.
    if (!c["path"].is_string() || !c["payload"].is_object() || !c["response_key"].is_string())
        return reject("path, payload or response_key has the wrong type");
    const auto responseKey = decodeBase64Url(QByteArray::fromStdString(c["response_key"].get<std::string>()));
    if (!responseKey || responseKey->size() != contentKeySize)
        return reject("the response key is not 32 bytes of strict base64url");
    // Ties the content to its URL: an envelope sealed for one operation is refused when posted to
    // another.
    if (QString::fromStdString(c["path"].get<std::string>()) != urlPath)
        return reject("the sealed path is not the request path");

    OpenedRequest opened;
    opened.requestId = c["request_id"].get<std::string>();
    opened.responseKey = *responseKey;
    opened.path = c["path"].get<std::string>();
    opened.issuedAt = c["issued_at"].get<qint64>();
    opened.payload = c["payload"];
    return opened;
}

// Builds header and content, then encrypts. Faults in the members are applied before encryption,
// so those replies still authenticate and only a client that compares the members will notice;
// faults in the key segment or tag are applied afterwards.
QByteArray sealReply(const OpenedRequest &request, const Json &data, ReplyFault fault)
{
    Json header = {{"typ", "JWE"}, {"alg", "dir"}, {"enc", "A256GCM"}, {"path", request.path},
        {"request_id", request.requestId}};
    Json content = {{"request_id", request.requestId}, {"data", data}};
    switch (fault) {
    case ReplyFault::ExtraHeaderMember:
        header["cty"] = "application/json";
        break;
    case ReplyFault::WrongPath:
        header["path"] = request.path + "-elsewhere";
        break;
    case ReplyFault::WrongRequestId:
        header["request_id"] = QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString();
        break;
    case ReplyFault::WrongInnerRequestId:
        content["request_id"] = QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString();
        break;
    default:
        break;
    }

    const QByteArray headerText = encodeBase64Url(compactJson(header));
    // A GCM nonce must not repeat under one key, so each reply draws a new one.
    const QByteArray nonce = randomBytes(nonceSize);
    GcmSealed sealed = aesGcmEncrypt(request.responseKey, nonce, headerText, compactJson(content));
    // With "dir" no key is wrapped, so this segment normally stays empty and the text reads
    // header..nonce.ciphertext.tag.
    QByteArray keySegment;
    if (fault == ReplyFault::KeySegment)
        keySegment = encodeBase64Url(randomBytes(contentKeySize));
    if (fault == ReplyFault::ShortTag)
        sealed.tag.chop(1);
    // Flipping one bit keeps the tag at 16 bytes, so authentication fails rather than a length
    // check.
    if (fault == ReplyFault::BadTag)
        sealed.tag[0] = char(sealed.tag[0] ^ 0x01);
    return headerText + '.' + keySegment + '.' + encodeBase64Url(nonce) + '.'
        + encodeBase64Url(sealed.ciphertext) + '.' + encodeBase64Url(sealed.tag);
}

} // namespace qihe::dev_backend
