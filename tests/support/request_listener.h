#pragma once

#include <QObject>
#include <QStringList>
#include <QTcpServer>

namespace qihe::testing {

/// A host on the loopback that records the request line of every connection it gets, for tests
/// that prove nothing leaves the app (the singleton RequestListener of Qihe.Testing in every Qt
/// Quick test). It answers each request with an empty 404.
class RequestListener : public QObject
{
    Q_OBJECT
    /// Connections made to it so far.
    Q_PROPERTY(int connections READ connections NOTIFY connectionsChanged)

public:
    explicit RequestListener(QObject *parent = nullptr);

    int connections() const { return m_connections; }

    /// An address on this host, as "http://127.0.0.1:PORT/" followed by `path`.
    Q_INVOKABLE QString url(const QString &path) const;
    /// The same with another scheme ("https://127.0.0.1:PORT/path"), for addresses the host
    /// would not even understand.
    QString url(const QString &scheme, const QString &path) const;
    /// The request lines received ("GET /x HTTP/1.1").
    Q_INVOKABLE QStringList requests() const { return m_requests; }

signals:
    void connectionsChanged();

private:
    QTcpServer m_server;
    int m_connections = 0;
    QStringList m_requests;
};

} // namespace qihe::testing
