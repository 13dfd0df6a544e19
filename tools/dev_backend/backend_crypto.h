#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <memory>
#include <optional>

// Thin wrappers over OpenSSL 3 for the local backend: randomness, strict base64url, the server's
// RSA key pair and AES-256-GCM. Nothing here prints or stores key material.

typedef struct evp_pkey_st EVP_PKEY;

namespace qihe::dev_backend {

/// `count` bytes from OpenSSL's secure generator; throws std::runtime_error when it fails.
QByteArray randomBytes(int count);

/// URL-safe base64 without padding.
QByteArray encodeBase64Url(QByteArrayView bytes);

/// Strict base64url: accepted only when encoding the result gives back exactly `text`.
std::optional<QByteArray> decodeBase64Url(QByteArrayView text);

/// The backend's envelope key: RSA, generated in memory, never written anywhere.
class RsaKeyPair final
{
public:
    /// A fresh key pair with public exponent 65537; throws std::runtime_error on failure.
    static RsaKeyPair generate(int bits = 2048);

    /// Big-endian unsigned modulus and public exponent, without leading zero bytes.
    QByteArray modulus() const;
    QByteArray publicExponent() const;

    /// Modulus length in bytes (the length of every wrapped content key).
    int size() const;

    /// RSA-OAEP with SHA-256 and MGF1-SHA-256, empty label. None when the input does not decrypt.
    std::optional<QByteArray> decryptOaepSha256(QByteArrayView wrapped) const;

private:
    explicit RsaKeyPair(EVP_PKEY *key);

    std::shared_ptr<EVP_PKEY> m_key;
};

struct GcmSealed
{
    QByteArray ciphertext;
    QByteArray tag; // 16 bytes
};

/// AES-256-GCM with a 128-bit tag. The key must be 32 bytes and the nonce 12 bytes.
GcmSealed aesGcmEncrypt(
    QByteArrayView key, QByteArrayView nonce, QByteArrayView aad, QByteArrayView plaintext);

/// None when the sizes are wrong or the tag does not authenticate.
std::optional<QByteArray> aesGcmDecrypt(QByteArrayView key, QByteArrayView nonce, QByteArrayView aad,
    QByteArrayView ciphertext, QByteArrayView tag);

} // namespace qihe::dev_backend
