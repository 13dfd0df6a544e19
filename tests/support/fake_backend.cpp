/*
 * Unseals what the app posts and seals the replies, using one current RSA key pair and its kid.
 * The function from handler() answers GET with the public key, and passes other requests through
 * open() to the current operation, which builds its reply with success(), error() or sealed(). A
 * request that does not open gets a plain, unsealed 400 and never reaches the operation.
 */
#include "support/fake_backend.h"

#include <backend_crypto.h>

namespace qihe::testing {

using dev_backend::RsaKeyPair;
using network::HttpResponse;

namespace {

// Generating RSA keys is slow; tests share a small pool and rotate through it.
std::shared_ptr<RsaKeyPair> pooledKey()
{
    // The first three calls each add a pair and return it; from then on the index wraps, so the
    // fourth call (next = 3, 3 % 3 = 0) returns the first pair again.
    static std::vector<std::shared_ptr<RsaKeyPair>> pool;
    static size_t next = 0;
    if (pool.size() < 3)
        pool.push_back(std::make_shared<RsaKeyPair>(RsaKeyPair::generate(2048)));
    return pool[next++ % pool.size()];
}

// Shared by all backends in the process, so a kid is not reused even when the pool hands out the
// same key pair again.
int keyCounter = 0;

} // namespace

FakeBackend::FakeBackend()
    : m_operation([](const FakeBackend &backend, const Opened &request) {
        // Works on the backend passed in rather than on a captured one, as any operation can.
        return backend.success(request, Json {{"echo", request.payload}});
    })
{
    rotateKey();
}

void FakeBackend::rotateKey()
{
    m_key = pooledKey();
    m_kid = "test-key-" + std::to_string(++keyCounter);
}

Json FakeBackend::keyObject() const
{
    return Json {{"version", 1},
        {"public_key",
            {{"kty", "RSA"}, {"alg", "RSA-OAEP-256"}, {"use", "enc"}, {"kid", m_kid},
                {"n", dev_backend::encodeBase64Url(m_key->modulus()).toStdString()},
                {"e", dev_backend::encodeBase64Url(m_key->publicExponent()).toStdString()}}}};
}

HttpResponse FakeBackend::keyReply() const
{
    return jsonReply(200, keyObject());
}

HttpResponse FakeBackend::jsonReply(int status, Json body)
{
    HttpResponse response;
    response.status = status;
    response.json = std::move(body);
    return response;
}

HttpResponse FakeBackend::staleReply()
{
    return jsonReply(
        400, Json {{"ok", false}, {"error", {{"code", "invalid_envelope"}, {"message", "stale"}}}});
}

// The status goes on the outer HTTP response, while `data` travels inside the sealed text under
// "jwe"; `fault` is handed on to the sealing code.
HttpResponse FakeBackend::sealed(
    const Opened &request, int status, const Json &data, dev_backend::ReplyFault fault) const
{
    return jsonReply(status, Json {{"jwe", dev_backend::sealReply(request, data, fault).toStdString()}});
}

HttpResponse FakeBackend::success(const Opened &request, const Json &data) const
{
    return sealed(request, 200, Json {{"ok", true}, {"data", data}});
}

HttpResponse FakeBackend::error(const Opened &request, int status, const Json &errorObject) const
{
    return sealed(request, status, Json {{"ok", false}, {"error", errorObject}});
}

std::optional<FakeBackend::Opened> FakeBackend::open(const ScriptedHttpClient::Request &request) const
{
    auto opened = dev_backend::openRequest(request.body, m_kid, *m_key, request.path);
    if (auto *ok = std::get_if<Opened>(&opened)) {
        // Noted only after a successful opening, so rejected envelopes leave no id. The list is
        // mutable because open() is const.
        m_requestIds.append(QString::fromStdString(ok->requestId));
        return *ok;
    }
    return std::nullopt;
}

ScriptedHttpClient::Handler FakeBackend::handler()
{
    // Captures the backend by pointer, so it must outlive the client that holds this handler. Key
    // and operation are read on each request, so rotateKey() and setOperation() take effect
    // without installing it again.
    return [this](const ScriptedHttpClient::Request &request) -> HttpResponse {
        if (request.method == QLatin1String("GET"))
            return keyReply();
        const auto opened = open(request);
        if (!opened)
            return staleReply();
        return m_operation(*this, *opened);
    };
}

} // namespace qihe::testing
