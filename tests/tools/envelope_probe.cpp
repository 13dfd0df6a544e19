/*
 * Seals one request for the local backend as a compact JWE and reads the sealed reply, using
 * OpenSSL for the cryptography. readProbeKey() supplies the RSA key; sealProbe() encrypts the
 * payload under a fresh content key, wraps that key with RSA and puts a random response key
 * inside. The returned ProbeRequest must be kept for readProbeReply(), which needs its path,
 * request id and response key to check and decrypt the answer.
 */
#include "envelope_probe.h"

#include <QDateTime>
#include <QList>
#include <QUuid>

#include <openssl/bn.h>
#include <openssl/core_names.h>
#include <openssl/evp.h>
#include <openssl/param_build.h>
#include <openssl/rand.h>
#include <openssl/rsa.h>

#include <memory>

namespace qihe::testing {

namespace {

// Lets unique_ptr release an OpenSSL object through its own free function, named as a template
// argument, so early returns free everything.
template <typename T, void (*Free)(T *)> struct Freer
{
    void operator()(T *p) const { Free(p); }
};
using PKey = std::unique_ptr<EVP_PKEY, Freer<EVP_PKEY, EVP_PKEY_free>>;
using PKeyContext = std::unique_ptr<EVP_PKEY_CTX, Freer<EVP_PKEY_CTX, EVP_PKEY_CTX_free>>;
using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, Freer<EVP_CIPHER_CTX, EVP_CIPHER_CTX_free>>;
using Number = std::unique_ptr<BIGNUM, Freer<BIGNUM, BN_free>>;
using ParamBuilder = std::unique_ptr<OSSL_PARAM_BLD, Freer<OSSL_PARAM_BLD, OSSL_PARAM_BLD_free>>;
using Params = std::unique_ptr<OSSL_PARAM, Freer<OSSL_PARAM, OSSL_PARAM_free>>;

const unsigned char *u(const QByteArray &bytes)
{
    return reinterpret_cast<const unsigned char *>(bytes.constData());
}

// data() detaches a shared QByteArray first, so OpenSSL writes into this copy alone.
unsigned char *u(QByteArray &bytes)
{
    return reinterpret_cast<unsigned char *>(bytes.data());
}

QByteArray random(int count)
{
    QByteArray out(count, '\0');
    RAND_bytes(u(out), count);
    return out;
}

QByteArray text(const Json &value)
{
    return QByteArray::fromStdString(value.dump());
}

std::optional<Json> parse(const QByteArray &bytes)
{
    Json value = Json::parse(bytes.begin(), bytes.end(), nullptr, false);
    if (value.is_discarded())
        return std::nullopt;
    return value;
}

// Encrypts the content key for the holder of the private key: builds an RSA public key from the
// big-endian modulus and exponent, then applies OAEP. Empty when the encryption fails.
QByteArray wrapKey(const ProbeKey &key, const QByteArray &contentKey)
{
    Number n(BN_bin2bn(u(key.modulus), int(key.modulus.size()), nullptr));
    Number e(BN_bin2bn(u(key.exponent), int(key.exponent.size()), nullptr));
    ParamBuilder builder(OSSL_PARAM_BLD_new());
    // The builder refers to n and e without copying them, so both must live until
    // OSSL_PARAM_BLD_to_param has run.
    OSSL_PARAM_BLD_push_BN(builder.get(), OSSL_PKEY_PARAM_RSA_N, n.get());
    OSSL_PARAM_BLD_push_BN(builder.get(), OSSL_PKEY_PARAM_RSA_E, e.get());
    Params params(OSSL_PARAM_BLD_to_param(builder.get()));
    PKeyContext fromData(EVP_PKEY_CTX_new_from_name(nullptr, "RSA", nullptr));
    EVP_PKEY *raw = nullptr;
    EVP_PKEY_fromdata_init(fromData.get());
    EVP_PKEY_fromdata(fromData.get(), &raw, EVP_PKEY_PUBLIC_KEY, params.get());
    PKey publicKey(raw);

    PKeyContext context(EVP_PKEY_CTX_new_from_pkey(nullptr, publicKey.get(), nullptr));
    EVP_PKEY_encrypt_init(context.get());
    EVP_PKEY_CTX_set_rsa_padding(context.get(), RSA_PKCS1_OAEP_PADDING);
    EVP_PKEY_CTX_set_rsa_oaep_md_name(context.get(), "SHA256", nullptr);
    EVP_PKEY_CTX_set_rsa_mgf1_md_name(context.get(), "SHA256", nullptr);
    size_t length = 0;
    // Without an output buffer the call only reports the size needed: 256 bytes for a 2048-bit
    // modulus.
    EVP_PKEY_encrypt(context.get(), nullptr, &length, u(contentKey), size_t(contentKey.size()));
    QByteArray out(qsizetype(length), '\0');
    if (EVP_PKEY_encrypt(context.get(), u(out), &length, u(contentKey), size_t(contentKey.size())) != 1)
        return {};
    out.truncate(qsizetype(length));
    return out;
}

// AES-256-GCM: encrypt returns ciphertext + 16-byte tag; decrypt takes them apart again.
std::optional<QByteArray> gcm(bool encrypt, const QByteArray &key, const QByteArray &nonce,
    const QByteArray &aad, const QByteArray &input, QByteArray tag = {})
{
    CipherContext context(EVP_CIPHER_CTX_new());
    QByteArray out(input.size() + 16, '\0');
    int length = 0;
    int tail = 0;
    // The update without an output buffer feeds the additional data, which is authenticated but
    // not encrypted; it must come before the input.
    if (EVP_CipherInit_ex(context.get(), EVP_aes_256_gcm(), nullptr, u(key), u(nonce), encrypt ? 1 : 0) != 1
        || EVP_CipherUpdate(context.get(), nullptr, &length, u(aad), int(aad.size())) != 1
        || EVP_CipherUpdate(context.get(), u(out), &length, u(input), int(input.size())) != 1)
        return std::nullopt;
    // The expected tag has to be in place before the final step, which compares it; a mismatch
    // fails there and the decrypted bytes are dropped.
    if (!encrypt && EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_TAG, 16, tag.data()) != 1)
        return std::nullopt;
    if (EVP_CipherFinal_ex(context.get(), u(out) + length, &tail) != 1)
        return std::nullopt;
    out.truncate(length + tail);
    if (encrypt) {
        tag = QByteArray(16, '\0');
        EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_GET_TAG, 16, tag.data());
        out += tag;
    }
    return out;
}

} // namespace

QByteArray probeEncode(const QByteArray &bytes)
{
    return bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
}

// Qt's decoder skips stray characters and drops left-over bits, so encoding again is the real
// check. "QQ" and "QR" both decode to the letter A, which encodes as "QQ"; "QR" is therefore
// refused, as is the padded "QQ==".
std::optional<QByteArray> probeDecode(const QByteArray &text)
{
    const QByteArray bytes = QByteArray::fromBase64(text, QByteArray::Base64UrlEncoding);
    if (probeEncode(bytes) != text)
        return std::nullopt;
    return bytes;
}

std::optional<ProbeKey> readProbeKey(const Json &document)
{
    if (!document.is_object() || document.value("version", Json()) != 1 || !document.contains("public_key"))
        return std::nullopt;
    const Json &jwk = document["public_key"];
    if (!jwk.is_object() || jwk.value("kty", "") != "RSA" || jwk.value("alg", "") != "RSA-OAEP-256"
        || jwk.value("use", "") != "enc" || jwk.value("kid", "").empty())
        return std::nullopt;
    const auto n = probeDecode(QByteArray::fromStdString(jwk.value("n", "")));
    const auto e = probeDecode(QByteArray::fromStdString(jwk.value("e", "")));
    // Empty text passes probeDecode(), so an absent n or e is caught here.
    if (!n || !e || n->isEmpty() || e->isEmpty())
        return std::nullopt;
    return ProbeKey {jwk["kid"].get<std::string>(), *n, *e};
}

ProbeRequest sealProbe(
    const ProbeKey &key, const std::string &urlPath, const Json &payload, const ProbeOptions &options)
{
    ProbeRequest request;
    // The real URL path, even when sealedPath puts another inside: readProbeReply() compares the
    // reply's header with this one.
    request.path = urlPath;
    request.requestId = options.requestId.empty()
        ? QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString()
        : options.requestId;
    request.responseKey = random(options.responseKeySize);

    const Json header = {{"typ", "JWE"}, {"kid", options.kid.empty() ? key.kid : options.kid},
        {"alg", "RSA-OAEP-256"}, {"enc", "A256GCM"}};
    const Json content = {{"version", 1}, {"request_id", request.requestId},
        {"response_key", probeEncode(request.responseKey).toStdString()},
        {"issued_at", QDateTime::currentSecsSinceEpoch()},
        {"path", options.sealedPath.empty() ? urlPath : options.sealedPath}, {"payload", payload}};
    const QByteArray headerText = probeEncode(text(header));
    const QByteArray contentKey = random(32);
    const QByteArray nonce = random(12);
    // The encoded header is the additional data, so it must be the very bytes that form the first
    // segment.
    const QByteArray sealed = gcm(true, contentKey, nonce, headerText, text(content)).value_or(QByteArray());
    // Five segments: header, wrapped key, nonce, ciphertext, tag. gcm() returns the last two
    // joined, so the final 16 bytes are split off.
    const QByteArray compact = headerText + '.' + probeEncode(wrapKey(key, contentKey)) + '.'
        + probeEncode(nonce) + '.' + probeEncode(sealed.chopped(16)) + '.' + probeEncode(sealed.right(16));
    request.body = text(Json {{"jwe", compact.toStdString()}});
    return request;
}

ProbeReading readProbeReply(const ProbeRequest &request, const HttpExchange &exchange)
{
    ProbeReading reading;
    const auto body = exchange.json();
    // The stale answer comes as plain JSON, not sealed, so it is looked for before the envelope
    // check, which would call it "not_envelope". A missing "ok" reads as true and so does not
    // count as stale.
    if (exchange.status == 400 && body && body->is_object() && body->value("ok", true) == false
        && body->contains("error") && (*body)["error"].is_object()
        && (*body)["error"].value("code", "") == "invalid_envelope") {
        reading.verdict = QStringLiteral("stale");
        return reading;
    }
    if (!body || !body->is_object() || body->size() != 1 || !body->contains("jwe")
        || !(*body)["jwe"].is_string()) {
        reading.verdict = QStringLiteral("not_envelope");
        return reading;
    }
    const QList<QByteArray> segments
        = QByteArray::fromStdString((*body)["jwe"].get<std::string>()).split('.');
    if (segments.size() != 5) {
        reading.verdict = QStringLiteral("not_envelope");
        return reading;
    }
    // With "dir" the response key encrypts the content directly, so there is no wrapped key and
    // the second segment is empty.
    if (!segments[1].isEmpty()) {
        reading.verdict = QStringLiteral("key_segment");
        return reading;
    }
    const auto headerBytes = probeDecode(segments[0]);
    const auto header = headerBytes ? parse(*headerBytes) : std::nullopt;
    // Exactly five members: the three checked here plus path and request_id, checked below.
    if (!header || !header->is_object() || header->size() != 5 || header->value("typ", "") != "JWE"
        || header->value("alg", "") != "dir" || header->value("enc", "") != "A256GCM") {
        reading.verdict = QStringLiteral("header");
        return reading;
    }
    reading.header = *header;
    if (header->value("path", "") != request.path) {
        reading.verdict = QStringLiteral("header_path");
        return reading;
    }
    if (header->value("request_id", "") != request.requestId) {
        reading.verdict = QStringLiteral("header_request_id");
        return reading;
    }
    const auto nonce = probeDecode(segments[2]);
    const auto ciphertext = probeDecode(segments[3]);
    const auto tag = probeDecode(segments[4]);
    if (!nonce || !ciphertext || !tag || nonce->size() != 12 || tag->size() != 16) {
        reading.verdict = QStringLiteral("sizes");
        return reading;
    }
    const auto plaintext = gcm(false, request.responseKey, *nonce, segments[0], *ciphertext, *tag);
    const auto content = plaintext ? parse(*plaintext) : std::nullopt;
    if (!content || !content->is_object()) {
        reading.verdict = QStringLiteral("authentication");
        return reading;
    }
    if (content->value("request_id", "") != request.requestId || !content->contains("data")
        || !content->at("data").is_object()) {
        reading.verdict = QStringLiteral("inner_request_id");
        return reading;
    }
    reading.data = content->at("data");
    const Json ok = reading.data.value("ok", Json());
    // Status and body must agree: 200 with ok true and a data object, or 400 and above with ok
    // false and an error object. A 200 with ok false is a "status_mismatch", and its content stays
    // in `data`.
    if (exchange.status == 200 && ok == true && reading.data.value("data", Json()).is_object())
        reading.verdict = QStringLiteral("success");
    else if (exchange.status >= 400 && ok == false && reading.data.value("error", Json()).is_object())
        reading.verdict = QStringLiteral("error");
    else
        reading.verdict = QStringLiteral("status_mismatch");
    return reading;
}

} // namespace qihe::testing
