// Sealing a request and opening a reply, each beside a bare OpenSSL baseline of the same
// primitives measured in the same run. Report the ratios, not the absolute times.

#include "core/network/crypto.h"
#include "core/network/envelope.h"

#include <backend_crypto.h>
#include <backend_envelope.h>

#include <benchmark/benchmark.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

using namespace qihe;
using namespace qihe::network;

namespace {

// A 2 KB request body / reply data object of typical campus shape.
Json twoKilobyteObject()
{
    Json body = Json::object();
    Json rows = Json::array();
    int i = 0;
    // The size is taken from the whole object with its "rows" wrapper, and tested before each
    // append, so the body ends at the first length of 2000 bytes or more, past it by less than one
    // row.
    while (Json {{"rows", rows}}.dump().size() < 2000) {
        rows.push_back(Json {{"course", "高等数学" + std::to_string(i)}, {"teacher", "李老师"},
            {"week", i % 18}, {"room", "A-" + std::to_string(100 + i)}});
        ++i;
    }
    body["rows"] = rows;
    return body;
}

// Member order matters: key reads pair and bodyBytes reads body, and members are initialised in
// the order they are declared.
struct Fixture
{
    dev_backend::RsaKeyPair pair = dev_backend::RsaKeyPair::generate(2048);
    ServerKey key {QStringLiteral("bench-key"),
        RsaPublicKey::fromModulusAndExponent(pair.modulus(), pair.publicExponent())};
    Json body = twoKilobyteObject();
    QByteArray bodyBytes = QByteArray::fromStdString(body.dump());
};

// Built on the first call and shared by later ones. Callers fetch it before their timed loop,
// which keeps RSA key generation out of the results.
Fixture &fixture()
{
    static Fixture f;
    return f;
}

void BM_SealEnvelope(benchmark::State &state)
{
    auto &f = fixture();
    for (auto _ : state) {
        // A new envelope for each pass, so its construction counts towards the sealing time.
        const Envelope envelope(QStringLiteral("/api/v2/academic/schedule"));
        benchmark::DoNotOptimize(envelope.seal(f.body, f.key, 1'800'000'000));
    }
}
BENCHMARK(BM_SealEnvelope);

// The same primitives without the envelope: RSA-OAEP-256 of a 32-byte key, AES-256-GCM of the body.
void BM_SealBaseline(benchmark::State &state)
{
    auto &f = fixture();
    const QByteArray aad(60, 'h');
    for (auto _ : state) {
        // Key and IV are drawn inside the loop, so the baseline pays for randomness too. They can
        // start uninitialised because RAND_bytes overwrites all 32 and 12 bytes.
        QByteArray contentKey(32, Qt::Uninitialized);
        QByteArray iv(12, Qt::Uninitialized);
        RAND_bytes(reinterpret_cast<unsigned char *>(contentKey.data()), 32);
        RAND_bytes(reinterpret_cast<unsigned char *>(iv.data()), 12);
        benchmark::DoNotOptimize(f.key.rsa->encryptOaepSha256(contentKey));
        benchmark::DoNotOptimize(aes256GcmEncrypt(contentKey, iv, aad, f.bodyBytes));
    }
}
BENCHMARK(BM_SealBaseline);

// The envelope stays beside its response because the reply is sealed under that envelope's
// response key; the byte arrays hold the same reply in the form the bare decryption takes.
struct Reply
{
    Envelope envelope {QStringLiteral("/api/v2/academic/schedule")};
    HttpResponse response;
    QByteArray iv, aad, ciphertextAndTag;
};

// Plays the backend without sealing or opening a request: the fields an opened request would carry
// are copied straight from the envelope.
Reply makeReply()
{
    auto &f = fixture();
    Reply reply;
    dev_backend::OpenedRequest request;
    request.requestId = reply.envelope.requestId().toStdString();
    request.responseKey = reply.envelope.responseKey();
    request.path = reply.envelope.path().toStdString();
    const QByteArray compact = dev_backend::sealReply(request, Json {{"ok", true}, {"data", f.body}});
    reply.response.status = 200;
    reply.response.json = Json {{"jwe", compact.toStdString()}};
    // Compact JWE is header.key.iv.ciphertext.tag. The header stays base64url text, since that
    // encoded form is what GCM authenticates, and parts[1] is skipped because the baseline already
    // has the response key.
    const QList<QByteArray> parts = compact.split('.');
    reply.aad = parts[0];
    reply.iv = *dev_backend::decodeBase64Url(parts[2]);
    reply.ciphertextAndTag
        = *dev_backend::decodeBase64Url(parts[3]) + *dev_backend::decodeBase64Url(parts[4]);
    return reply;
}

void BM_OpenReply(benchmark::State &state)
{
    const Reply reply = makeReply();
    // The response JSON is already parsed, so reading the outer text is not timed.
    for (auto _ : state)
        benchmark::DoNotOptimize(reply.envelope.open(reply.response));
}
BENCHMARK(BM_OpenReply);

// AES-256-GCM decryption of the same reply, nothing else.
void BM_OpenBaseline(benchmark::State &state)
{
    const Reply reply = makeReply();
    for (auto _ : state)
        benchmark::DoNotOptimize(
            aes256GcmDecrypt(reply.envelope.responseKey(), reply.iv, reply.aad, reply.ciphertextAndTag));
}
BENCHMARK(BM_OpenBaseline);

} // namespace

BENCHMARK_MAIN();
