/*
 * Turns OpenSSL's EVP calls into functions over Qt byte arrays. Contexts sit in unique_ptr
 * wrappers, so the early returns and throws below still free them. Failures come back in two ways:
 * making keys, random bytes or ciphertext throws, while undoing something received (decoding,
 * unwrapping, decrypting) gives an empty optional, so malformed input is an ordinary result for
 * the caller. The only state that outlives a call is the RSA key, which copies of RsaKeyPair
 * share.
 */
#include "backend_crypto.h"

#include <openssl/bn.h>
#include <openssl/core_names.h>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <openssl/rsa.h>

#include <stdexcept>

namespace qihe::dev_backend {

namespace {

constexpr int aesKeySize = 32;
constexpr int gcmNonceSize = 12;
constexpr int gcmTagSize = 16;

struct CipherContextFree
{
    void operator()(EVP_CIPHER_CTX *context) const { EVP_CIPHER_CTX_free(context); }
};
using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, CipherContextFree>;

struct KeyContextFree
{
    void operator()(EVP_PKEY_CTX *context) const { EVP_PKEY_CTX_free(context); }
};
using KeyContext = std::unique_ptr<EVP_PKEY_CTX, KeyContextFree>;

const unsigned char *bytes(QByteArrayView view)
{
    return reinterpret_cast<const unsigned char *>(view.data());
}

unsigned char *bytes(QByteArray &array)
{
    return reinterpret_cast<unsigned char *>(array.data());
}

// Reads one number of the key as big-endian bytes. OpenSSL allocates the BIGNUM because `number`
// starts out null, so it belongs to this function and is freed here. BN_num_bytes counts
// significant bytes only: the exponent 65537 comes out as the three bytes 01 00 01.
QByteArray bigNumberParameter(EVP_PKEY *key, const char *name)
{
    BIGNUM *number = nullptr;
    if (EVP_PKEY_get_bn_param(key, name, &number) != 1)
        throw std::runtime_error("cannot read the RSA key");
    QByteArray out(BN_num_bytes(number), '\0');
    BN_bn2bin(number, bytes(out));
    BN_free(number);
    return out;
}

} // namespace

QByteArray randomBytes(int count)
{
    QByteArray out(count, '\0');
    if (count > 0 && RAND_bytes(bytes(out), count) != 1)
        throw std::runtime_error("the secure random generator failed");
    return out;
}

QByteArray encodeBase64Url(QByteArrayView bytes)
{
    return bytes.toByteArray().toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
}

std::optional<QByteArray> decodeBase64Url(QByteArrayView text)
{
    // Without the abort flag Qt skips illegal characters instead of failing.
    auto decoded = QByteArray::fromBase64Encoding(text.toByteArray(),
        QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals
            | QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return std::nullopt;
    // Catches spellings the decoder may let through. "AB" carries stray low bits and decodes to
    // the same zero byte as "AA"; encoding that byte gives "AA", so "AB" is refused. Padded text
    // such as "AA==" fails the same way.
    if (encodeBase64Url(*decoded) != text)
        return std::nullopt;
    return std::move(*decoded);
}

// Takes ownership of `key`: the last copy of the pair frees it.
RsaKeyPair::RsaKeyPair(EVP_PKEY *key)
    : m_key(key, EVP_PKEY_free)
{ }

RsaKeyPair RsaKeyPair::generate(int bits)
{
    KeyContext context(EVP_PKEY_CTX_new_from_name(nullptr, "RSA", nullptr));
    EVP_PKEY *key = nullptr;
    // These calls return 1 on success but may return a negative number on failure, so they are
    // compared with 1 and not tested for truth.
    if (!context || EVP_PKEY_keygen_init(context.get()) != 1
        || EVP_PKEY_CTX_set_rsa_keygen_bits(context.get(), bits) != 1
        || EVP_PKEY_generate(context.get(), &key) != 1 || !key)
        throw std::runtime_error("cannot generate the RSA key pair");
    return RsaKeyPair(key);
}

QByteArray RsaKeyPair::modulus() const
{
    return bigNumberParameter(m_key.get(), OSSL_PKEY_PARAM_RSA_N);
}

QByteArray RsaKeyPair::publicExponent() const
{
    return bigNumberParameter(m_key.get(), OSSL_PKEY_PARAM_RSA_E);
}

int RsaKeyPair::size() const
{
    // For RSA this is the modulus length: 2048 bits give 256.
    return EVP_PKEY_get_size(m_key.get());
}

std::optional<QByteArray> RsaKeyPair::decryptOaepSha256(QByteArrayView wrapped) const
{
    // An RSA ciphertext is exactly as long as the modulus, so other lengths are turned away before
    // OpenSSL is asked.
    if (wrapped.size() != size())
        return std::nullopt;
    KeyContext context(EVP_PKEY_CTX_new_from_pkey(nullptr, m_key.get(), nullptr));
    // The options can be set only after decrypt_init has chosen the operation. The digests are
    // named because OAEP in OpenSSL otherwise falls back to SHA-1.
    if (!context || EVP_PKEY_decrypt_init(context.get()) != 1
        || EVP_PKEY_CTX_set_rsa_padding(context.get(), RSA_PKCS1_OAEP_PADDING) != 1
        || EVP_PKEY_CTX_set_rsa_oaep_md_name(context.get(), "SHA256", nullptr) != 1
        || EVP_PKEY_CTX_set_rsa_mgf1_md_name(context.get(), "SHA256", nullptr) != 1)
        return std::nullopt;
    size_t length = 0;
    // The call with a null output only reports how much room is needed. The second call writes the
    // data and lowers `length` to the real size, hence the truncate.
    if (EVP_PKEY_decrypt(context.get(), nullptr, &length, bytes(wrapped), size_t(wrapped.size())) != 1)
        return std::nullopt;
    QByteArray out(qsizetype(length), '\0');
    if (EVP_PKEY_decrypt(context.get(), bytes(out), &length, bytes(wrapped), size_t(wrapped.size())) != 1)
        return std::nullopt;
    out.truncate(qsizetype(length));
    return out;
}

GcmSealed aesGcmEncrypt(
    QByteArrayView key, QByteArrayView nonce, QByteArrayView aad, QByteArrayView plaintext)
{
    // OpenSSL gets bare pointers and reads 32 and 12 bytes whatever the views hold, so the sizes
    // must be checked first. A wrong size is the caller's mistake here and throws; aesGcmDecrypt
    // returns none for it.
    if (key.size() != aesKeySize || nonce.size() != gcmNonceSize)
        throw std::invalid_argument("AES-256-GCM needs a 32-byte key and a 12-byte nonce");
    CipherContext context(EVP_CIPHER_CTX_new());
    GcmSealed sealed;
    sealed.ciphertext = QByteArray(plaintext.size(), '\0');
    sealed.tag = QByteArray(gcmTagSize, '\0');
    int length = 0;
    int finalLength = 0;
    // The order matters: cipher, nonce length, then key and nonce. The update with a null output
    // feeds the associated data, which must come before the plaintext. The tag can be read only
    // after the final step.
    if (!context || EVP_EncryptInit_ex(context.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) != 1
        || EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_IVLEN, gcmNonceSize, nullptr) != 1
        || EVP_EncryptInit_ex(context.get(), nullptr, nullptr, bytes(key), bytes(nonce)) != 1
        || EVP_EncryptUpdate(context.get(), nullptr, &length, bytes(aad), int(aad.size())) != 1
        || EVP_EncryptUpdate(
               context.get(), bytes(sealed.ciphertext), &length, bytes(plaintext), int(plaintext.size()))
            != 1
        || EVP_EncryptFinal_ex(context.get(), bytes(sealed.ciphertext) + length, &finalLength) != 1
        || EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_GET_TAG, gcmTagSize, sealed.tag.data()) != 1)
        throw std::runtime_error("AES-256-GCM encryption failed");
    sealed.ciphertext.truncate(length + finalLength);
    return sealed;
}

std::optional<QByteArray> aesGcmDecrypt(QByteArrayView key, QByteArrayView nonce, QByteArrayView aad,
    QByteArrayView ciphertext, QByteArrayView tag)
{
    if (key.size() != aesKeySize || nonce.size() != gcmNonceSize || tag.size() != gcmTagSize)
        return std::nullopt;
    CipherContext context(EVP_CIPHER_CTX_new());
    QByteArray plaintext(ciphertext.size(), '\0');
    // The control call wants a non-const pointer, so the tag is copied.
    QByteArray expectedTag = tag.toByteArray();
    int length = 0;
    int finalLength = 0;
    // Same order as in aesGcmEncrypt, except that the tag is handed over before the final step,
    // because that step compares it. The buffer already holds decrypted bytes by then, but they
    // are returned only if the comparison succeeds.
    if (!context || EVP_DecryptInit_ex(context.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) != 1
        || EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_IVLEN, gcmNonceSize, nullptr) != 1
        || EVP_DecryptInit_ex(context.get(), nullptr, nullptr, bytes(key), bytes(nonce)) != 1
        || EVP_DecryptUpdate(context.get(), nullptr, &length, bytes(aad), int(aad.size())) != 1
        || EVP_DecryptUpdate(
               context.get(), bytes(plaintext), &length, bytes(ciphertext), int(ciphertext.size()))
            != 1
        || EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_TAG, gcmTagSize, expectedTag.data()) != 1
        || EVP_DecryptFinal_ex(context.get(), bytes(plaintext) + length, &finalLength) != 1)
        return std::nullopt;
    plaintext.truncate(length + finalLength);
    return plaintext;
}

} // namespace qihe::dev_backend
