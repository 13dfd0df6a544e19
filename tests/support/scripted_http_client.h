#pragma once

#include "core/network/http_client.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <deque>
#include <functional>

namespace qihe::testing {

/// An HTTP client for tests: records every request and answers it on a later loop turn, from a
/// handler or from a queue of scripted answers. A handler may throw HttpClientError to stand for
/// a failure of the client itself.
class ScriptedHttpClient final : public network::HttpClient
{
public:
    struct Request
    {
        QString method;
        QString path;
        QByteArray body;
        network::HttpRequestOptions options;
    };
    using Handler = std::function<network::HttpResponse(const Request &)>;

    explicit ScriptedHttpClient(QString baseUrl = QStringLiteral("https://backend.test"));

    /// Answers every request (scripted answers, when queued, go first).
    void setHandler(Handler handler);
    /// Queues one answer, or one failure of the client.
    void enqueue(network::HttpResponse response);
    void enqueueFailure();

    const QList<Request> &requests() const { return m_requests; }
    int count(const QString &method) const;
    bool isClosed() const { return m_closed; }

    QString baseUrl() const override { return m_baseUrl; }
    QCoro::Task<network::HttpResponse> get(QString path, network::HttpRequestOptions options) override;
    QCoro::Task<network::HttpResponse> post(
        QString path, QByteArray body, network::HttpRequestOptions options) override;
    void close() override;

private:
    QCoro::Task<network::HttpResponse> answer(Request request);

    QString m_baseUrl;
    Handler m_handler;
    std::deque<std::function<network::HttpResponse(const Request &)>> m_queue;
    QList<Request> m_requests;
    bool m_closed = false;
};

} // namespace qihe::testing
