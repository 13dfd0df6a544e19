/*
 * Finds the fixture's port and CA certificate in its folder and makes blocking HTTPS calls to it.
 * The constructor stops at the first thing it cannot read and leaves an error text, so isValid
 * must be checked before any call. Every call is built by request, sent by startGet or startPost,
 * and turned into an HttpExchange by finish, which also disposes of the reply; control and stats
 * are such calls to the backend's test paths.
 */
#include "support/backend_fixture_client.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QSslConfiguration>

namespace qihe::testing {

std::optional<Json> HttpExchange::json() const
{
    // The last argument turns exceptions off, so a body that does not parse, an empty one
    // included, comes back as a discarded value.
    Json value = Json::parse(body.begin(), body.end(), nullptr, false);
    if (value.is_discarded())
        return std::nullopt;
    return value;
}

BackendFixtureClient::BackendFixtureClient()
    : m_network(std::make_unique<QNetworkAccessManager>())
{
    m_folder = qEnvironmentVariable("QIHE_BACKEND_DIR");
    if (m_folder.isEmpty()) {
        m_error = QStringLiteral("QIHE_BACKEND_DIR is not set (run the test through ctest, which starts the "
                                 "backend fixture)");
        return;
    }
    QFile portFile(QDir(m_folder).filePath(QStringLiteral("port")));
    // Stays false when the file cannot be opened, so a missing file and a bad number end in the
    // same error below.
    bool ok = false;
    if (portFile.open(QIODevice::ReadOnly))
        m_port = quint16(portFile.readAll().trimmed().toUInt(&ok));
    if (!ok || m_port == 0) {
        m_error = QStringLiteral("no backend port in %1").arg(portFile.fileName());
        return;
    }
    m_ca = QSslCertificate::fromPath(QDir(m_folder).filePath(QStringLiteral("certs/ca.pem")));
    if (m_ca.isEmpty())
        m_error = QStringLiteral("no CA certificate in %1/certs").arg(m_folder);
}

BackendFixtureClient::~BackendFixtureClient() = default;

QUrl BackendFixtureClient::origin() const
{
    return QUrl(QStringLiteral("https://127.0.0.1:%1").arg(m_port));
}

QList<QSslCertificate> BackendFixtureClient::otherCa() const
{
    return QSslCertificate::fromPath(QDir(m_folder).filePath(QStringLiteral("other-ca/ca.pem")));
}

QNetworkRequest BackendFixtureClient::request(const QString &path) const
{
    QUrl url = origin();
    url.setPath(path);
    QNetworkRequest request(url);
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.setCaCertificates(m_ca); // only the fixture's CA, not the system's
    request.setSslConfiguration(tls);
    // A redirect comes back as the reply itself, so a test can check its status and location.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    // In milliseconds, the same limit as the default wait in finish.
    request.setTransferTimeout(20000);
    return request;
}

QNetworkReply *BackendFixtureClient::startGet(const QString &path)
{
    return m_network->get(request(path));
}

QNetworkReply *BackendFixtureClient::startPost(
    const QString &path, const QByteArray &body, const QByteArray &contentType)
{
    QNetworkRequest post = request(path);
    post.setHeader(QNetworkRequest::ContentTypeHeader, contentType);
    return m_network->post(post, body);
}

HttpExchange BackendFixtureClient::finish(QNetworkReply *reply, int timeoutMs)
{
    HttpExchange exchange;
    // A reply that has already finished does not send the signal again, and waiting for it would
    // use up the whole time limit.
    if (!reply->isFinished()) {
        QSignalSpy finished(reply, &QNetworkReply::finished);
        if (!finished.wait(timeoutMs)) {
            // The exchange keeps its status 0 and empty body, so a caller can tell a time-out from
            // an HTTP error.
            reply->abort();
            exchange.error = QNetworkReply::TimeoutError;
            reply->deleteLater();
            return exchange;
        }
    }
    // Without an HTTP reply the attribute is invalid, and toInt makes it 0.
    exchange.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    exchange.error = reply->error();
    exchange.contentType = reply->rawHeader("Content-Type");
    exchange.location = reply->rawHeader("Location");
    exchange.body = reply->readAll();
    // Callers must not use the reply after finish. The parts they need were copied out above, also
    // for HTTP error statuses.
    reply->deleteLater();
    return exchange;
}

HttpExchange BackendFixtureClient::get(const QString &path)
{
    return finish(startGet(path));
}

HttpExchange BackendFixtureClient::post(const QString &path, const QByteArray &body)
{
    return finish(startPost(path, body));
}

bool BackendFixtureClient::control(const Json &command)
{
    const HttpExchange exchange
        = post(QStringLiteral("/__test/control"), QByteArray::fromStdString(command.dump()));
    return exchange.status == 200;
}

Json BackendFixtureClient::stats()
{
    const HttpExchange exchange = get(QStringLiteral("/__test/stats"));
    const auto json = exchange.json();
    // A body that does not parse gives the same null as a status other than 200.
    return exchange.status == 200 && json ? *json : Json();
}

} // namespace qihe::testing
