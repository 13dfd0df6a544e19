/*
 * Seals each call under the backend's key, posts it and opens the reply. send() runs attempt() at
 * most twice and turns what it throws into a V2Failure; attempt() takes the key from State, which
 * calls under way share with the transport. A key operation stays cached until its fetch fails or
 * a stale-envelope answer comes back for it.
 */
#include "core/network/v2_transport.h"

#include "core/async/shared_operation.h"
#include "core/network/envelope.h"
#include "core/network/server_key.h"
#include "core/network/v2_failure.h"

#include <chrono>

namespace qihe::network {

namespace {

using KeyOperation = async::SharedOperation<ServerKey>;

const QString kPublicKeyPath = QStringLiteral("/api/v2/security/public-key");
const QString kApiPrefix = QStringLiteral("/api/v2/");

// A 400 has to come back as a reply, because isStaleEnvelopeReply() inspects it.
HttpRequestOptions requestOptions()
{
    return HttpRequestOptions {.acceptEveryStatus = true, .followRedirects = false};
}

QCoro::Task<ServerKey> fetchServerKey(std::shared_ptr<HttpClient> client)
{
    const HttpResponse response = co_await client->get(kPublicKeyPath, requestOptions());
    co_return readServerKey(response);
}

} // namespace

// Shared with every call under way, so a call that resumes after the transport is gone still has
// what it needs.
struct V2Transport::State
{
    std::shared_ptr<HttpClient> client;
    // Not owned: the clock must outlive the transport and every call still under way.
    const async::Clock *clock;
    KeyOperation::Pointer cachedKey;

    // Nothing suspends between the test and the store, so calls that arrive during a fetch join it
    // instead of starting another.
    KeyOperation::Pointer key()
    {
        if (!cachedKey)
            cachedKey = KeyOperation::start(fetchServerKey(client));
        return cachedKey;
    }

    qint64 nowSeconds() const
    {
        using namespace std::chrono;
        return duration_cast<seconds>(clock->now().time_since_epoch()).count();
    }
};

namespace {

// One attempt: take the key, seal, send, open. Reports the key operation it used so a stale answer
// clears that very key and no other.
QCoro::Task<Json> attempt(
    std::shared_ptr<V2Transport::State> state, QString urlPath, Json body, KeyOperation::Pointer *usedKey)
{
    KeyOperation::Pointer keyOperation = state->key();
    *usedKey = keyOperation;
    ServerKey key;
    try {
        key = co_await keyOperation->future();
    } catch (...) {
        // A failed fetch is forgotten: the next call fetches again.
        if (state->cachedKey == keyOperation)
            state->cachedKey.reset();
        throw;
    }
    const Envelope envelope(urlPath);
    // The time is read after the key has arrived, so a slow key fetch does not age the envelope.
    const QString compact = envelope.seal(body, key, state->nowSeconds());
    Json request = Json::object();
    request["jwe"] = compact.toStdString();
    const HttpResponse response
        = co_await state->client->post(urlPath, QByteArray::fromStdString(request.dump()), requestOptions());
    if (isStaleEnvelopeReply(response))
        throw V2Failure::staleEnvelope();
    co_return envelope.open(response);
}

// Goes by status and code, so a backend error with the same pair thrown by open() counts like
// staleEnvelope().
bool isStaleEnvelope(const V2Failure &failure)
{
    return failure.status() == 400 && failure.code() == QLatin1String("invalid_envelope");
}

QCoro::Task<Json> send(std::shared_ptr<V2Transport::State> state, QString path, Json body, bool readOnly)
{
    const QString urlPath = kApiPrefix + path;
    bool replayed = false;
    while (true) {
        KeyOperation::Pointer usedKey;
        std::exception_ptr failure;
        try {
            // The path and body are copied into each attempt, since a replay needs them again.
            Json data = co_await attempt(state, urlPath, body, &usedKey);
            co_return data;
        } catch (const V2Failure &) {
            failure = std::current_exception();
        } catch (const HttpClientError &) {
            // Covers the key fetch as well as the post, as both run inside attempt().
            throw V2Failure::network();
        } catch (...) {
            throw V2Failure::invalidResponse();
        }
        try {
            std::rethrow_exception(failure);
        } catch (const V2Failure &v2) {
            if (!isStaleEnvelope(v2))
                throw;
            // Another call may have replaced the key meanwhile. If A and B both used K1 and A has
            // already fetched K2, B's late stale answer leaves K2 in place.
            if (usedKey && state->cachedKey == usedKey)
                state->cachedKey.reset();
            // The key is dropped before this test, so even a call that may not be replayed leaves
            // the next one to fetch a fresh key.
            if (!readOnly || replayed)
                throw;
        }
        replayed = true;
    }
}

} // namespace

V2Transport::V2Transport(std::shared_ptr<HttpClient> client, const async::Clock &clock)
    : m_state(std::make_shared<State>(State {std::move(client), &clock, nullptr}))
{ }

V2Transport::~V2Transport() = default;

QCoro::Task<Json> V2Transport::post(QString path, Json body, bool readOnly)
{
    return send(m_state, std::move(path), std::move(body), readOnly);
}

const std::shared_ptr<HttpClient> &V2Transport::client() const
{
    return m_state->client;
}

} // namespace qihe::network
