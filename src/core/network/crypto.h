#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <memory>
#include <stdexcept>

namespace qihe::network {

/// A key, a reply or a body that breaks the envelope's rules, or a cryptographic step that failed.
/// The transport reports it as "invalid_response".
class FormatFailure : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

/// `n` bytes from the system's cryptographically secure generator.
QByteArray randomBytes(int n);

/// A fresh random version-4 UUID in its 36-character lower-case text form.
QString randomUuid();

/// The version-4 UUID made of the first 16 of `random` (fresh random bytes), as randomUuid().
QString uuidFromRandomBytes(QByteArrayView random);

/// An RSA public key ready for RSA-OAEP-256. Built once per fetched server key and shared;
/// each encryption makes its own context.
class RsaPublicKey
{
public:
    /// Builds the key from big-endian unsigned modulus and exponent bytes. Throws FormatFailure when
    /// the crypto library cannot use the key (for example a modulus above its size limit).
    static std::shared_ptr<const RsaPublicKey> fromModulusAndExponent(
        const QByteArray &modulus, const QByteArray &exponent);
    ~RsaPublicKey();

    /// RSA-OAEP with SHA-256 and MGF1-SHA-256, empty label. Throws FormatFailure.
    QByteArray encryptOaepSha256(const QByteArray &plaintext) const;

private:
    struct Key;
    explicit RsaPublicKey(std::unique_ptr<Key> key);
    std::unique_ptr<Key> m_key;
};

/// AES-256-GCM with a 12-byte nonce and a 16-byte tag; `aad` is authenticated, not encrypted.
/// Encryption returns ciphertext followed by the tag; decryption takes the same layout and throws
/// FormatFailure when the tag does not authenticate. Both throw FormatFailure on a key that is not
/// 32 bytes or a nonce that is not 12 bytes.
QByteArray aes256GcmEncrypt(
    const QByteArray &key, const QByteArray &nonce, const QByteArray &aad, const QByteArray &plaintext);
QByteArray aes256GcmDecrypt(const QByteArray &key, const QByteArray &nonce, const QByteArray &aad,
    const QByteArray &ciphertextAndTag);

/// The same, without copies: encryption writes the ciphertext and then the tag to `out` (room
/// for plaintext.size() + 16 bytes); decryption takes the tag apart and writes the plaintext to
/// `out` (room for ciphertext.size() bytes).
void aes256GcmEncryptInto(
    QByteArrayView key, QByteArrayView nonce, QByteArrayView aad, QByteArrayView plaintext, char *out);
void aes256GcmDecryptInto(QByteArrayView key, QByteArrayView nonce, QByteArrayView aad,
    QByteArrayView ciphertext, QByteArrayView tag, char *out);

} // namespace qihe::network
