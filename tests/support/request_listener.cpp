/*
 * Listens on a free loopback port, counts connections as they are accepted and logs the first line
 * of what they send.
 */
#include "support/request_listener.h"

#include <QTcpSocket>

namespace qihe::testing {

RequestListener::RequestListener(QObject *parent)
    : QObject(parent)
{
    if (!m_server.listen(QHostAddress::LocalHost))
        qFatal("RequestListener: no loopback port");
    connect(&m_server, &QTcpServer::newConnection, this, [this] {
        // One signal may cover several pending connections, so the queue is drained.
        while (QTcpSocket *socket = m_server.nextPendingConnection()) {
            // Counted before any data arrives, so a client that connects and sends nothing still
            // shows up.
            ++m_connections;
            emit connectionsChanged();
            connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                const QByteArray head = socket->readAll();
                m_requests << QString::fromLatin1(head.left(head.indexOf('\r')));
                socket->write("HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
                socket->disconnectFromHost();
            });
            connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        }
    });
}

QString RequestListener::url(const QString &path) const
{
    return url(QStringLiteral("http"), path);
}

QString RequestListener::url(const QString &scheme, const QString &path) const
{
    // The path goes in last, so percent sequences in it are not taken for placeholders.
    return QStringLiteral("%1://127.0.0.1:%2/%3").arg(scheme).arg(m_server.serverPort()).arg(path);
}

} // namespace qihe::testing
