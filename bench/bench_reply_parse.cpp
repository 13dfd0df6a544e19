// Reading hostile reply shapes through the app's path (the HTTP client's body decoding, and the
// opener of a sealed reply), beside nlohmann's plain `json` parse of the same bytes measured in the
// same run. Report the ratios, not the absolute times. The ordered parse that replies went through
// before is measured where it finishes in reasonable time (10,000 members), for comparison.

#include "core/network/envelope.h"
#include "core/network/qt_http_client.h"
#include "support/raw_reply.h"

#include <benchmark/benchmark.h>

#include <string>

using namespace qihe;
using namespace qihe::network;

namespace {

const QByteArray kJsonType = QByteArrayLiteral("application/json");

// One object of `count` members, about 10 bytes each (100,000 members: about 1 MB).
QByteArray manyMembers(int count)
{
    QByteArray text = "{";
    for (int i = 0; i < count; ++i)
        text += (i ? ",\"" : "\"") + QByteArray::number(i, 36) + "\":" + QByteArray::number(i % 10);
    return text + "}";
}

QByteArray nested(int depth)
{
    return QByteArray(depth, '[') + QByteArray(depth, ']');
}

void plainParse(benchmark::State &state, const QByteArray &body)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(nlohmann::json::parse(body.cbegin(), body.cend()));
    state.SetBytesProcessed(state.iterations() * body.size());
}

void orderedParse(benchmark::State &state, const QByteArray &body)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(Json::parse(body.cbegin(), body.cend()));
    state.SetBytesProcessed(state.iterations() * body.size());
}

void appReply(benchmark::State &state, const QByteArray &body)
{
    for (auto _ : state) {
        try {
            benchmark::DoNotOptimize(decodeReply(200, kJsonType, body));
        } catch (const ReplyRefused &) {
        }
    }
    state.SetBytesProcessed(state.iterations() * body.size());
}

// The whole opening of a sealed reply whose data object is `result`: decryption, the plaintext's
// parse and every check. The baseline is the plain parse of the same plaintext.
QByteArray plaintextOf(const QByteArray &result)
{
    return R"({"request_id":"@id","data":{"ok":true,"data":)" + result + "}}";
}

void appSealedReply(benchmark::State &state, const QByteArray &result)
{
    const Envelope envelope(QStringLiteral("/api/v2/academic/schedule"));
    QByteArray plaintext = plaintextOf(result);
    plaintext.replace("@id", envelope.requestId().toUtf8());
    HttpResponse response;
    response.status = 200;
    response.json = parseJson(testing::rawReplyBody(envelope, plaintext).toStdString());
    for (auto _ : state)
        benchmark::DoNotOptimize(envelope.open(response));
    state.SetBytesProcessed(state.iterations() * plaintext.size());
}

const QByteArray kWide = manyMembers(100'000);
const QByteArray kTenThousand = manyMembers(10'000);
const QByteArray kDeep = nested(100'000);

} // namespace

BENCHMARK_CAPTURE(plainParse, members_100000, kWide)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(appReply, members_100000, kWide)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(plainParse, sealed_members_100000, plaintextOf(kWide))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(appSealedReply, members_100000, kWide)->Unit(benchmark::kMillisecond);

BENCHMARK_CAPTURE(plainParse, members_10000, kTenThousand)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(orderedParse, members_10000, kTenThousand)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(appReply, members_10000, kTenThousand)->Unit(benchmark::kMillisecond);

// Refused at the bound: the cost is that of the first 256 levels, not of the whole text.
BENCHMARK_CAPTURE(plainParse, depth_100000, kDeep)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(appReply, depth_100000, kDeep)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
