#include "core/network/envelope.h"

#include "core/network/base64url.h"
#include "core/network/v2_failure.h"

#include <cmath>

namespace qihe::network {

namespace {

constexpr int kKeyBytes = 32;
constexpr int kNonceBytes = 12;
constexpr int kTagBytes = 16;

[[noreturn]] void refuse(const char *what)
{
    throw FormatFailure(what);
}

QByteArray utf8Json(const Json &value)
{
    requireWritableJson(value);
    try {
        return QByteArray::fromStdString(value.dump());
    } catch (const Json::exception &) {
        refuse("json text");
    }
}

Json parseJsonBytes(const QByteArray &bytes)
{
    try {
        return parseJson(std::string_view(bytes.constData(), std::size_t(bytes.size())));
    } catch (const JsonReadError &) {
        refuse("json parse");
    }
}

bool hasText(const Json &object, const char *name, const std::string &value)
{
    const auto it = object.find(name);
    return it != object.end() && it->is_string() && it->get_ref<const std::string &>() == value;
}

bool hasBoolean(const Json &object, const char *name, bool value)
{
    const auto it = object.find(name);
    return it != object.end() && it->is_boolean() && it->get<bool>() == value;
}

const Json *member(const Json &object, const char *name)
{
    const auto it = object.find(name);
    return it == object.end() ? nullptr : &*it;
}

QByteArray decodeSegment(const QString &segment)
{
    auto decoded = base64UrlDecode(segment);
    if (!decoded)
        refuse("segment encoding");
    return std::move(*decoded);
}

} // namespace

void requireWritableJson(const Json &value)
{
    switch (value.type()) {
    case Json::value_t::number_float:
        if (!std::isfinite(value.get<double>()))
            refuse("non-finite number");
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

Envelope::Envelope(QString urlPath)
    : m_path(std::move(urlPath))
    , m_requestId(randomUuid())
    , m_responseKey(randomBytes(kKeyBytes))
{ }

QString Envelope::seal(const Json &payload, const ServerKey &key, qint64 issuedAtSeconds) const
{
    Json header = Json::object();
    header["typ"] = "JWE";
    header["kid"] = key.kid.toStdString();
    header["alg"] = "RSA-OAEP-256";
    header["enc"] = "A256GCM";
    const QString headerText = base64UrlEncode(utf8Json(header));

    Json plain = Json::object();
    plain["version"] = 1;
    plain["request_id"] = m_requestId.toStdString();
    plain["response_key"] = base64UrlEncode(m_responseKey).toStdString();
    plain["issued_at"] = issuedAtSeconds;
    plain["path"] = m_path.toStdString();
    plain["payload"] = payload;
    const QByteArray plaintext = utf8Json(plain);

    const QByteArray contentKey = randomBytes(kKeyBytes);
    const QByteArray encryptedKey = key.rsa->encryptOaepSha256(contentKey);
    const QByteArray iv = randomBytes(kNonceBytes);
    const QByteArray output = aes256GcmEncrypt(contentKey, iv, headerText.toLatin1(), plaintext);

    return headerText + QLatin1Char('.') + base64UrlEncode(encryptedKey) + QLatin1Char('.')
        + base64UrlEncode(iv) + QLatin1Char('.') + base64UrlEncode(output.left(output.size() - kTagBytes))
        + QLatin1Char('.') + base64UrlEncode(output.right(kTagBytes));
}

Json Envelope::open(const HttpResponse &response) const
{
    // The body: {"jwe": compact} and nothing else.
    if (!response.json || !response.json->is_object() || response.json->size() != 1)
        refuse("reply body");
    const Json *jwe = member(*response.json, "jwe");
    if (!jwe || !jwe->is_string())
        refuse("reply jwe");
    const QStringList segments = QString::fromStdString(jwe->get<std::string>()).split(QLatin1Char('.'));
    if (segments.size() != 5 || !segments[1].isEmpty())
        refuse("reply segments");

    // The protected header names this very request.
    const Json header = parseJsonBytes(decodeSegment(segments[0]));
    if (!header.is_object() || header.size() != 5 || !hasText(header, "typ", "JWE")
        || !hasText(header, "alg", "dir") || !hasText(header, "enc", "A256GCM")
        || !hasText(header, "path", m_path.toStdString())
        || !hasText(header, "request_id", m_requestId.toStdString()))
        refuse("reply header");

    const QByteArray tag = decodeSegment(segments[4]);
    const QByteArray iv = decodeSegment(segments[2]);
    if (tag.size() != kTagBytes || iv.size() != kNonceBytes)
        refuse("reply iv or tag");
    const QByteArray ciphertext = decodeSegment(segments[3]);
    const QByteArray plaintext
        = aes256GcmDecrypt(m_responseKey, iv, segments[0].toLatin1(), ciphertext + tag);

    Json content = parseJsonBytes(plaintext);
    if (!content.is_object() || !hasText(content, "request_id", m_requestId.toStdString()))
        refuse("reply request id");
    Json *data = content.contains("data") ? &content["data"] : nullptr;
    if (!data || !data->is_object())
        refuse("reply data");

    if (response.status == 200 && hasBoolean(*data, "ok", true)) {
        const auto result = data->find("data");
        if (result != data->end() && result->is_object())
            return std::move(*result);
    }
    if (response.status >= 400 && hasBoolean(*data, "ok", false)) {
        const Json *error = member(*data, "error");
        if (error && error->is_object()) {
            const Json *code = member(*error, "code");
            const Json *message = member(*error, "message");
            if (code && code->is_string() && message && message->is_string())
                throw V2Failure(response.status, QString::fromStdString(code->get<std::string>()),
                    QString::fromStdString(message->get<std::string>()), *error);
        }
    }
    refuse("reply shape");
}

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
