/*
 * Lets a second desktop host hand its addresses to the first over a named local socket. A starting
 * process calls forwardToRunning first and listen only if that returns false; the order matters
 * because listen removes a name already in use, taking it that nobody answers there. On the
 * listening side, accept gives each connection its own buffer, fills it until the peer
 * disconnects, and then emits activated once with the lines found.
 */
#include "single_instance.h"

#include <QLocalSocket>
#include <QStandardPaths>

#include <memory>

namespace qihe::desktop_host {

namespace {

QStringList addressesIn(const QByteArray &message)
{
    QStringList addresses;
    for (const QByteArray &line : message.split('\n')) {
        const QString address = QString::fromUtf8(line).trimmed();
        if (!address.isEmpty())
            addresses.append(address);
    }
    return addresses;
}

} // namespace

QString SingleInstance::defaultName()
{
    // A folder of the user's own (Qt makes one, mode 0700, when the session names none).
    return QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation)
        + QStringLiteral("/qihe-desktop-host");
}

SingleInstance::SingleInstance(QString name, QObject *parent)
    : QObject(parent)
    , m_name(std::move(name))
{
    m_server.setSocketOptions(QLocalServer::UserAccessOption);
    connect(&m_server, &QLocalServer::newConnection, this, &SingleInstance::accept);
}

SingleInstance::~SingleInstance() = default;

bool SingleInstance::forwardToRunning(const QStringList &addresses, int timeoutMs)
{
    QLocalSocket socket;
    socket.connectToServer(m_name);
    if (!socket.waitForConnected(timeoutMs))
        return false;
    QByteArray message;
    for (const QString &address : addresses)
        message += address.toUtf8() + '\n';
    // An empty message still counts: the running instance comes to the front.
    message += '\n';
    // Without addresses this is a single newline, so there is still a byte to wait for;
    // addressesIn drops the blank line and activated carries an empty list.
    socket.write(message);
    if (!socket.waitForBytesWritten(timeoutMs))
        return false;
    socket.disconnectFromServer();
    if (socket.state() != QLocalSocket::UnconnectedState)
        socket.waitForDisconnected(timeoutMs);
    return true;
}

bool SingleInstance::listen()
{
    if (m_server.listen(m_name))
        return true;
    if (m_server.serverError() != QAbstractSocket::AddressInUseError)
        return false;
    // Nobody answered on it (forwardToRunning came first): a socket left behind.
    QLocalServer::removeServer(m_name);
    return m_server.listen(m_name);
}

void SingleInstance::accept()
{
    while (QLocalSocket *socket = m_server.nextPendingConnection()) {
        auto message = std::make_shared<QByteArray>();
        auto read = [socket, message] {
            const QByteArray chunk = socket->readAll();
            // With 16,000 bytes stored, room is 384, so a 1,000-byte chunk adds 384 and the rest
            // is read but dropped.
            const qint64 room = kMaxMessage - message->size();
            if (room > 0)
                message->append(chunk.left(room));
        };
        auto finish = [this, socket, message, read] {
            read();
            socket->deleteLater();
            emit activated(addressesIn(*message));
        };
        connect(socket, &QLocalSocket::readyRead, socket, read);
        // A peer may have written and closed before this slot runs; disconnected would not fire
        // again, so finish is called directly.
        if (socket->state() == QLocalSocket::ConnectedState)
            connect(socket, &QLocalSocket::disconnected, this, finish, Qt::SingleShotConnection);
        else
            finish();
    }
}

} // namespace qihe::desktop_host
