/*
 * Turns HTTP calls into recorded requests with scripted replies. get() and post() both build a
 * Request and hand it to answer(), which records it, waits one loop turn and then takes the front
 * of the queue or, when that is empty, calls the handler. A call made after close() throws and is
 * not recorded.
 */
#include "support/scripted_http_client.h"

#include "core/async/later_turn.h"

namespace qihe::testing {

using network::HttpClientError;
using network::HttpResponse;

ScriptedHttpClient::ScriptedHttpClient(QString baseUrl)
    : m_baseUrl(std::move(baseUrl))
{ }

void ScriptedHttpClient::setHandler(Handler handler)
{
    m_handler = std::move(handler);
}

void ScriptedHttpClient::enqueue(HttpResponse response)
{
    m_queue.push_back([response](const Request &) { return response; });
}

void ScriptedHttpClient::enqueueFailure()
{
    m_queue.push_back([](const Request &) -> HttpResponse { throw HttpClientError("scripted failure"); });
}

int ScriptedHttpClient::count(const QString &method) const
{
    return int(std::count_if(
        m_requests.cbegin(), m_requests.cend(), [&](const Request &r) { return r.method == method; }));
}

QCoro::Task<HttpResponse> ScriptedHttpClient::get(QString path, network::HttpRequestOptions options)
{
    return answer(Request {QStringLiteral("GET"), std::move(path), {}, options});
}

QCoro::Task<HttpResponse> ScriptedHttpClient::post(
    QString path, QByteArray body, network::HttpRequestOptions options)
{
    return answer(Request {QStringLiteral("POST"), std::move(path), std::move(body), options});
}

void ScriptedHttpClient::close()
{
    m_closed = true;
}

QCoro::Task<HttpResponse> ScriptedHttpClient::answer(Request request)
{
    if (m_closed)
        throw HttpClientError("closed");
    m_requests.append(request);
    co_await async::laterTurn();
    // close() may have run during the wait, so the flag is read again; such a request stays
    // recorded but takes nothing from the queue.
    if (m_closed)
        throw HttpClientError("closed");
    if (!m_queue.empty()) {
        auto next = std::move(m_queue.front());
        // Removed before it runs, so a queued failure that throws is used up as well.
        m_queue.pop_front();
        co_return next(request);
    }
    if (!m_handler)
        throw HttpClientError("no scripted answer");
    co_return m_handler(request);
}

} // namespace qihe::testing
