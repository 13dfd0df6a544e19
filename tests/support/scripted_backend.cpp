/*
 * Connects a scripted HTTP client to an envelope backend, whose opened requests arrive in serve()
 * and are answered by the reply registered for their path.
 */
#include "support/scripted_backend.h"

namespace qihe::testing {

using network::HttpResponse;

ScriptedBackend::ScriptedBackend()
    : m_client(std::make_shared<ScriptedHttpClient>())
{
    m_client->setHandler(m_envelope.handler());
    m_envelope.setOperation([this](const FakeBackend &envelope, const FakeBackend::Opened &request) {
        return serve(envelope, request);
    });
}

void ScriptedBackend::answer(const std::string &path, const Json &data)
{
    reply(path, [data](const FakeBackend &b, const FakeBackend::Opened &r) { return b.success(r, data); });
}

void ScriptedBackend::refuse(const std::string &path, int status, const Json &error)
{
    reply(path, [status, error](const FakeBackend &b, const FakeBackend::Opened &r) {
        return b.error(r, status, error);
    });
}

void ScriptedBackend::reply(const std::string &path, Reply reply)
{
    // A later reply for the same path replaces the earlier one.
    m_replies[path] = std::move(reply);
}

HttpResponse ScriptedBackend::serve(const FakeBackend &envelope, const FakeBackend::Opened &request)
{
    // Stale answers come first and are not logged: with a count of 2, two requests get the stale
    // reply and the third is recorded and served.
    if (m_staleAnswers > 0) {
        --m_staleAnswers;
        return FakeBackend::staleReply();
    }
    // Replies are keyed without the prefix: "/api/v2/a/b" is looked up as "a/b".
    const std::string path = request.path.substr(std::string("/api/v2/").size());
    m_received.append({QString::fromStdString(path), request.payload});
    const auto reply = m_replies.find(path);
    if (reply == m_replies.end())
        return envelope.error(request, 404, Json {{"code", "not_found"}, {"message", "没有这个操作"}});
    return reply->second(envelope, request);
}

} // namespace qihe::testing
