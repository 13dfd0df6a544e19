#pragma once

#include "support/fake_backend.h"
#include "support/scripted_http_client.h"

#include <QList>
#include <QString>

#include <map>
#include <memory>
#include <string>
#include <utility>

namespace qihe::testing {

/// An in-process backend for tests of the app's calls through its real transport: the backend's
/// side of the envelope (FakeBackend) behind a ScriptedHttpClient, answering each operation as the
/// test scripted it and recording every request it opened. An operation without an answer gets
/// 404 "not_found".
class ScriptedBackend final
{
public:
    /// Answers one opened request of an operation.
    using Reply = FakeBackend::Operation;

    ScriptedBackend();
    Q_DISABLE_COPY_MOVE(ScriptedBackend)

    /// The client to build the transport on; its handler is the envelope's.
    const std::shared_ptr<ScriptedHttpClient> &client() const { return m_client; }
    FakeBackend &envelope() { return m_envelope; }

    /// Answers the operation `path` ("auth/login", without "/api/v2/") with `data`; a later answer
    /// replaces an earlier one.
    void answer(const std::string &path, const Json &data);
    /// Answers `path` with the error object `error` under `status`.
    void refuse(const std::string &path, int status, const Json &error);
    /// Answers `path` with whatever `reply` returns (an unsealed reply, say).
    void reply(const std::string &path, Reply reply);
    /// The next `count` requests get the stale-envelope answer, before they are recorded.
    void answerStale(int count) { m_staleAnswers = count; }

    /// The operation path and payload of every request answered other than stale, in order.
    const QList<std::pair<QString, Json>> &received() const { return m_received; }
    void clearReceived() { m_received.clear(); }

private:
    network::HttpResponse serve(const FakeBackend &envelope, const FakeBackend::Opened &request);

    FakeBackend m_envelope;
    std::shared_ptr<ScriptedHttpClient> m_client;
    std::map<std::string, Reply> m_replies;
    QList<std::pair<QString, Json>> m_received;
    int m_staleAnswers = 0;
};

} // namespace qihe::testing
