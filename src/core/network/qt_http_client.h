#pragma once

#include "core/network/http_client.h"
#include "core/network/platform_client.h"

#include <QNetworkAccessManager>
#include <QSslConfiguration>
#include <QString>

#include <future>
#include <memory>
#include <vector>

namespace qihe::network {

namespace detail {
class Exchange;
}

/// How the client reads a whole reply: a body of a JSON content type decoded through parseJson(),
/// any other body as UTF-8 text, an empty one as neither. Throws ReplyRefused for a body longer
/// than kMaxReplyBodyBytes or nested deeper than kMaxJsonDepth, HttpClientError for a
/// JSON-labelled body that is not JSON.
HttpResponse decodeReply(int status, const QByteArray &contentType, const QByteArray &body);

/// The HTTP client on QNetworkAccessManager.
///
/// Every HTTP status comes back as a reply; only a failure of the exchange itself (no
/// connection, a TLS failure, a time-out, a cut-off reply, a reply labelled as JSON that does
/// not parse, a closed client) throws HttpClientError; a reply that is too long or nested too
/// deeply throws ReplyRefused. Redirects are never followed, nothing is
/// cached, and no cookie is kept between requests. TLS is always verified.
///
/// An awaiter always resumes on a later turn of the event loop, never inside a call into the
/// client: close() and the destructor return before any aborted request's awaiter runs.
/// The client belongs to the thread that creates it.
class QtHttpClient final : public HttpClient
{
public:
    explicit QtHttpClient(HttpClientOptions options);
    /// Aborts every request under way (their awaiters see HttpClientError).
    ~QtHttpClient() override;
    Q_DISABLE_COPY_MOVE(QtHttpClient)

    QString baseUrl() const override;
    QCoro::Task<HttpResponse> get(QString path, HttpRequestOptions options) override;
    QCoro::Task<HttpResponse> post(QString path, QByteArray body, HttpRequestOptions options) override;
    void close() override;

private:
    QCoro::Task<HttpResponse> send(QNetworkAccessManager::Operation operation, const QString &path,
        const QByteArray &body, HttpRequestOptions options);
    QNetworkRequest makeRequest(const QUrl &url, QNetworkAccessManager::Operation operation) const;
    QUrl resolve(const QString &path) const;

    HttpClientOptions m_options;
    // Completed with the system's CAs when an extra CA is configured (read in the background).
    mutable QSslConfiguration m_tls;
    mutable std::shared_future<QList<QSslCertificate>> m_systemCas;
    QList<QSslCertificate> m_extraCas;
    // Why every request fails before it starts (an unusable extra CA file); empty when none.
    QString m_setupError;
    std::unique_ptr<QNetworkAccessManager> m_manager;
    std::vector<std::weak_ptr<detail::Exchange>> m_exchanges;
    bool m_closed = false;
};

} // namespace qihe::network
