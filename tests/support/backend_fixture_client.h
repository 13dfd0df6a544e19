#pragma once

#include "core/text/json.h"

#include <QByteArray>
#include <QList>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSslCertificate>
#include <QString>
#include <QUrl>

#include <memory>
#include <optional>

namespace qihe::testing {

/// One finished HTTP exchange with the local backend.
struct HttpExchange
{
    int status = 0; // 0 when no HTTP reply arrived
    QNetworkReply::NetworkError error = QNetworkReply::NoError;
    QByteArray contentType;
    QByteArray location;
    QByteArray body;

    /// The body as JSON, when it parses.
    std::optional<Json> json() const;
};

/// Plain Qt access to the backend of a CTest backend fixture (cmake/BackendFixture.cmake): reads
/// QIHE_BACKEND_DIR, trusts only the fixture's CA, never follows redirects, and waits for each reply
/// with QSignalSpy (so it belongs in tests only).
class BackendFixtureClient final
{
public:
    /// Reads the fixture folder; isValid() is false (see errorString()) when it is unusable.
    BackendFixtureClient();
    ~BackendFixtureClient();

    bool isValid() const { return m_error.isEmpty(); }
    QString errorString() const { return m_error; }

    QString folder() const { return m_folder; }
    quint16 port() const { return m_port; }
    /// "https://127.0.0.1:<port>" (the certificate also names localhost and ::1).
    QUrl origin() const;
    QList<QSslCertificate> trustedCa() const { return m_ca; }
    /// The unrelated CA of the fixture (other-ca/ca.pem), for untrusted-certificate tests.
    QList<QSslCertificate> otherCa() const;

    /// A request to `path` on the fixture's backend, trusting only its CA, redirects not followed.
    QNetworkRequest request(const QString &path) const;
    QNetworkAccessManager &network() { return *m_network; }
    /// Starts a request; the caller owns the reply.
    QNetworkReply *startGet(const QString &path);
    QNetworkReply *startPost(
        const QString &path, const QByteArray &body, const QByteArray &contentType = "application/json");
    /// Waits up to `timeoutMs` for `reply` and reads it (status 0 and a time-out error if it never ends).
    static HttpExchange finish(QNetworkReply *reply, int timeoutMs = 20000);

    HttpExchange get(const QString &path);
    HttpExchange post(const QString &path, const QByteArray &body);

    /// POST /__test/control with `command` (e.g. {"scenario": "reset"}); true when accepted.
    bool control(const Json &command);
    /// GET /__test/stats, or null on failure.
    Json stats();

private:
    QString m_error;
    QString m_folder;
    quint16 m_port = 0;
    QList<QSslCertificate> m_ca;
    std::unique_ptr<QNetworkAccessManager> m_network;
};

} // namespace qihe::testing
