/*
 * Turns the backend's key reply into a ServerKey, checking in order the reply, version, key kind,
 * key id and the two integers. The first check that fails ends the read through refuseKey(), so
 * RsaPublicKey is built only from numbers that passed the size and parity tests.
 */
#include "core/network/server_key.h"

#include "core/network/base64url.h"

namespace qihe::network {

namespace {

constexpr int kMinimumModulusBits = 2048;

[[noreturn]] void refuseKey(const char *what)
{
    throw FormatFailure(what);
}

bool isText(const Json &object, const char *name, const char *value)
{
    const auto it = object.find(name);
    // The type test comes first: get_ref() on a non-string would throw the JSON library's own
    // exception instead of FormatFailure.
    return it != object.end() && it->is_string() && it->get_ref<const std::string &>() == value;
}

QByteArray strictInteger(const Json &object, const char *name)
{
    const auto it = object.find(name);
    if (it == object.end() || !it->is_string())
        refuseKey("key integer");
    auto decoded = base64UrlDecode(QString::fromStdString(it->get<std::string>()));
    if (!decoded)
        refuseKey("key integer encoding");
    // Leading zero bytes carry no value.
    qsizetype first = 0;
    while (first < decoded->size() && decoded->at(first) == '\0')
        ++first;
    // An integer of nothing but zero bytes becomes empty here, which bitLength() counts as 0 and
    // both callers' checks refuse.
    return decoded->mid(first);
}

// Expects leading zero bytes already stripped, otherwise it counts too many bits. The bytes 01 00
// 01 (65537) give 2 * 8 + 1 = 17.
qsizetype bitLength(const QByteArray &bigEndian)
{
    if (bigEndian.isEmpty())
        return 0;
    int top = static_cast<unsigned char>(bigEndian.at(0));
    int bits = 0;
    while (top) {
        ++bits;
        top >>= 1;
    }
    return (bigEndian.size() - 1) * 8 + bits;
}

} // namespace

ServerKey readServerKey(const HttpResponse &response)
{
    if (response.status != 200 || !response.json || !response.json->is_object())
        refuseKey("key reply");
    const Json &body = *response.json;
    const auto version = body.find("version");
    if (version == body.end() || !version->is_number() || *version != 1)
        refuseKey("key version");
    const auto jwk = body.find("public_key");
    if (jwk == body.end() || !jwk->is_object())
        refuseKey("key object");
    if (!isText(*jwk, "kty", "RSA") || !isText(*jwk, "alg", "RSA-OAEP-256") || !isText(*jwk, "use", "enc"))
        refuseKey("key kind");
    const auto kid = jwk->find("kid");
    if (kid == jwk->end() || !kid->is_string() || kid->get_ref<const std::string &>().empty())
        refuseKey("key id");
    const QByteArray modulus = strictInteger(*jwk, "n");
    const QByteArray exponent = strictInteger(*jwk, "e");
    // 256 bytes starting with 0x80 make 255 * 8 + 8 = 2048 bits and pass; starting with 0x7F they
    // make 2047 and are refused.
    if (bitLength(modulus) < kMinimumModulusBits)
        refuseKey("key modulus");
    // At least 3 and odd: an odd value above 1 is at least 3.
    const bool odd = !exponent.isEmpty() && (exponent.back() & 1);
    if (!odd || bitLength(exponent) < 2)
        refuseKey("key exponent");
    return ServerKey {QString::fromStdString(kid->get<std::string>()),
        RsaPublicKey::fromModulusAndExponent(modulus, exponent)};
}

} // namespace qihe::network
