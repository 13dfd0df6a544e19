/*
 * Wraps OpenSSL's EVP interface to supply random bytes, UUIDs, RSA-OAEP encryption and
 * AES-256-GCM. Failed OpenSSL calls go through fail(), which throws, and the smart pointers then
 * free what had been allocated. The four AES functions all end in gcm(): the QByteArray pair
 * allocates the output and calls the Into pair, which places or checks the tag. An RSA key is
 * built once, tried out with one encryption and then shared as const.
 */
#include "core/network/crypto.h"

#include <openssl/core_names.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/param_build.h>
#include <openssl/rand.h>
#include <openssl/rsa.h>

namespace qihe::network {

namespace {

constexpr int kGcmTagBytes = 16;
constexpr int kGcmNonceBytes = 12;
constexpr int kAesKeyBytes = 32;

// The free function is a template argument rather than a stored pointer, so the deleter has no
// state. unique_ptr does not call it for null.
template <typename T, void (*Free)(T *)> struct Deleter
{
    void operator()(T *p) const { Free(p); }
};
using PkeyPtr = std::unique_ptr<EVP_PKEY, Deleter<EVP_PKEY, EVP_PKEY_free>>;
using PkeyCtxPtr = std::unique_ptr<EVP_PKEY_CTX, Deleter<EVP_PKEY_CTX, EVP_PKEY_CTX_free>>;
using CipherCtxPtr = std::unique_ptr<EVP_CIPHER_CTX, Deleter<EVP_CIPHER_CTX, EVP_CIPHER_CTX_free>>;
using BnPtr = std::unique_ptr<BIGNUM, Deleter<BIGNUM, BN_free>>;
using ParamBldPtr = std::unique_ptr<OSSL_PARAM_BLD, Deleter<OSSL_PARAM_BLD, OSSL_PARAM_BLD_free>>;
using ParamsPtr = std::unique_ptr<OSSL_PARAM, Deleter<OSSL_PARAM, OSSL_PARAM_free>>;

// Empties this thread's OpenSSL error queue first, so that a later call does not find errors left
// over from this one.
[[noreturn]] void fail(const char *what)
{
    ERR_clear_error();
    throw FormatFailure(what);
}

const unsigned char *bytes(const QByteArray &a)
{
    return reinterpret_cast<const unsigned char *>(a.constData());
}

unsigned char *bytes(QByteArray &a)
{
    return reinterpret_cast<unsigned char *>(a.data());
}

// Leading zero bytes do not change the value and an empty array gives zero. The bytes 01 00 01
// give 65537.
BnPtr bigNumber(const QByteArray &bigEndian)
{
    BnPtr bn(BN_bin2bn(bytes(bigEndian), int(bigEndian.size()), nullptr));
    if (!bn)
        fail("big number");
    return bn;
}

const unsigned char *bytes(QByteArrayView a)
{
    return reinterpret_cast<const unsigned char *>(a.data());
}

// AES-256-GCM of `input` into `out` (as long as the input); the tag is read from or written to
// `tag` (16 bytes).
void gcm(bool encrypt, QByteArrayView key, QByteArrayView nonce, QByteArrayView aad, QByteArrayView input,
    unsigned char *out, unsigned char *tag)
{
    // OpenSSL gets bare pointers below and reads 32 and 12 bytes whatever the views hold, so the
    // sizes are checked first.
    if (key.size() != kAesKeyBytes || nonce.size() != kGcmNonceBytes)
        fail("gcm parameters");
    CipherCtxPtr ctx(EVP_CIPHER_CTX_new());
    // The cipher is chosen first because the nonce length can only be set on a chosen cipher, and
    // it must be set before the nonce is given. The -1 keeps the direction chosen in the first
    // call.
    if (!ctx
        || EVP_CipherInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr, encrypt ? 1 : 0) != 1
        || EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, kGcmNonceBytes, nullptr) != 1
        || EVP_CipherInit_ex(ctx.get(), nullptr, nullptr, bytes(key), bytes(nonce), -1) != 1)
        fail("gcm init");
    int len = 0;
    // A null output marks the bytes as associated data, which has to go in before the text.
    if (!aad.isEmpty() && EVP_CipherUpdate(ctx.get(), nullptr, &len, bytes(aad), int(aad.size())) != 1)
        fail("gcm aad");
    // Counts text bytes only. `len` also receives the size of the associated data, so it cannot
    // serve as the offset into `out`.
    int written = 0;
    if (!input.isEmpty()) {
        if (EVP_CipherUpdate(ctx.get(), out, &len, bytes(input), int(input.size())) != 1)
            fail("gcm update");
        written = len;
    }
    // The expected tag must be in place before the final call, which does the comparison.
    if (!encrypt && EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, kGcmTagBytes, tag) != 1)
        fail("gcm tag");
    // When decrypting, the plaintext is already in `out` before this check, so a caller must not
    // use those bytes if it throws.
    if (EVP_CipherFinal_ex(ctx.get(), out + written, &len) != 1)
        fail("gcm authentication");
    // The tag exists only once the final call has closed the encryption.
    if (encrypt && EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, kGcmTagBytes, tag) != 1)
        fail("gcm tag");
}

} // namespace

QByteArray randomBytes(int n)
{
    QByteArray out(n, Qt::Uninitialized);
    if (n > 0 && RAND_bytes(bytes(out), n) != 1)
        fail("random");
    return out;
}

QString randomUuid()
{
    return uuidFromRandomBytes(randomBytes(16));
}

// `random` must hold at least 16 bytes. They are copied, so the caller's buffer keeps its values
// when the version and variant bits are set.
QString uuidFromRandomBytes(QByteArrayView random)
{
    QByteArray b = random.first(16).toByteArray();
    // The high four bits become the version, 4, and the top two bits of byte 8 become the variant,
    // binary 10. For example, 0xAB here becomes 0x4B, and 0xFF in byte 8 becomes 0xBF.
    b[6] = char((b[6] & 0x0F) | 0x40);
    b[8] = char((b[8] & 0x3F) | 0x80);
    const QByteArray hex = b.toHex();
    return QString::fromLatin1(hex.mid(0, 8) + '-' + hex.mid(8, 4) + '-' + hex.mid(12, 4) + '-'
        + hex.mid(16, 4) + '-' + hex.mid(20, 12));
}

// Defined here so that the header needs no OpenSSL types.
struct RsaPublicKey::Key
{
    PkeyPtr pkey;
};

RsaPublicKey::RsaPublicKey(std::unique_ptr<Key> key)
    : m_key(std::move(key))
{ }

// Defaulted here because unique_ptr can destroy a Key only where the type is complete.
RsaPublicKey::~RsaPublicKey() = default;

std::shared_ptr<const RsaPublicKey> RsaPublicKey::fromModulusAndExponent(
    const QByteArray &modulus, const QByteArray &exponent)
{
    const BnPtr n = bigNumber(modulus);
    const BnPtr e = bigNumber(exponent);
    // The builder refers to the pushed numbers without copying them, so `n` and `e` must live
    // until OSSL_PARAM_BLD_to_param() has run.
    ParamBldPtr bld(OSSL_PARAM_BLD_new());
    if (!bld || OSSL_PARAM_BLD_push_BN(bld.get(), OSSL_PKEY_PARAM_RSA_N, n.get()) != 1
        || OSSL_PARAM_BLD_push_BN(bld.get(), OSSL_PKEY_PARAM_RSA_E, e.get()) != 1)
        fail("rsa params");
    ParamsPtr params(OSSL_PARAM_BLD_to_param(bld.get()));
    PkeyCtxPtr ctx(EVP_PKEY_CTX_new_from_name(nullptr, "RSA", nullptr));
    EVP_PKEY *raw = nullptr;
    if (!params || !ctx || EVP_PKEY_fromdata_init(ctx.get()) != 1
        || EVP_PKEY_fromdata(ctx.get(), &raw, EVP_PKEY_PUBLIC_KEY, params.get()) != 1 || !raw)
        fail("rsa key");
    auto key = std::make_unique<Key>();
    key->pkey.reset(raw);
    // The constructor is private, so std::make_shared could not call it.
    std::shared_ptr<const RsaPublicKey> result(new RsaPublicKey(std::move(key)));
    // The crypto library has limits of its own (modulus size, exponent size for large moduli):
    // a key it would refuse later is refused now, while it is being accepted.
    result->encryptOaepSha256(QByteArray(32, '\0'));
    return result;
}

// OAEP with SHA-256 uses up 66 bytes of the modulus size: a 2048-bit key takes at most 256 - 66 =
// 190 bytes, and a longer plaintext throws. The padding is random, so equal plaintexts give
// different results.
QByteArray RsaPublicKey::encryptOaepSha256(const QByteArray &plaintext) const
{
    PkeyCtxPtr ctx(EVP_PKEY_CTX_new_from_pkey(nullptr, m_key->pkey.get(), nullptr));
    if (!ctx || EVP_PKEY_encrypt_init(ctx.get()) != 1
        || EVP_PKEY_CTX_set_rsa_padding(ctx.get(), RSA_PKCS1_OAEP_PADDING) != 1
        || EVP_PKEY_CTX_set_rsa_oaep_md(ctx.get(), EVP_sha256()) != 1
        || EVP_PKEY_CTX_set_rsa_mgf1_md(ctx.get(), EVP_sha256()) != 1)
        fail("rsa init");
    // The call with a null output only asks for the largest possible size. The second call sets
    // the real one, to which the array is then cut.
    size_t outLen = 0;
    if (EVP_PKEY_encrypt(ctx.get(), nullptr, &outLen, bytes(plaintext), size_t(plaintext.size())) != 1)
        fail("rsa size");
    QByteArray out(qsizetype(outLen), Qt::Uninitialized);
    if (EVP_PKEY_encrypt(ctx.get(), bytes(out), &outLen, bytes(plaintext), size_t(plaintext.size())) != 1)
        fail("rsa encrypt");
    out.truncate(qsizetype(outLen));
    return out;
}

QByteArray aes256GcmEncrypt(
    const QByteArray &key, const QByteArray &nonce, const QByteArray &aad, const QByteArray &plaintext)
{
    // Five bytes of plaintext give 21 bytes, with the tag starting at offset 5.
    QByteArray out(plaintext.size() + kGcmTagBytes, Qt::Uninitialized);
    aes256GcmEncryptInto(key, nonce, aad, plaintext, out.data());
    return out;
}

QByteArray aes256GcmDecrypt(
    const QByteArray &key, const QByteArray &nonce, const QByteArray &aad, const QByteArray &ciphertextAndTag)
{
    // Keeps `length` from going negative. Exactly 16 bytes is an empty ciphertext, whose tag is
    // still checked.
    if (ciphertextAndTag.size() < kGcmTagBytes)
        fail("gcm tag");
    const qsizetype length = ciphertextAndTag.size() - kGcmTagBytes;
    QByteArray out(length, Qt::Uninitialized);
    aes256GcmDecryptInto(key, nonce, aad, QByteArrayView(ciphertextAndTag).first(length),
        QByteArrayView(ciphertextAndTag).sliced(length), out.data());
    return out;
}

void aes256GcmEncryptInto(
    QByteArrayView key, QByteArrayView nonce, QByteArrayView aad, QByteArrayView plaintext, char *out)
{
    auto *to = reinterpret_cast<unsigned char *>(out);
    gcm(true, key, nonce, aad, plaintext, to, to + plaintext.size());
}

void aes256GcmDecryptInto(QByteArrayView key, QByteArrayView nonce, QByteArrayView aad,
    QByteArrayView ciphertext, QByteArrayView tag, char *out)
{
    // gcm() takes the tag as a bare pointer and reads 16 bytes from it.
    if (tag.size() != kGcmTagBytes)
        fail("gcm tag");
    // OpenSSL only reads the tag it is given.
    auto *expected = const_cast<unsigned char *>(bytes(tag));
    gcm(false, key, nonce, aad, ciphertext, reinterpret_cast<unsigned char *>(out), expected);
}

} // namespace qihe::network
