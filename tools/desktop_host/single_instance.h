#pragma once

#include <QLocalServer>
#include <QObject>
#include <QString>
#include <QStringList>

namespace qihe::desktop_host {

/// One desktop host per user. The first one listens on a local socket in the user's runtime
/// folder; a later one hands the addresses it was started with to it and ends, and the first one
/// takes them as if it had been opened with them (and brings its window to the front).
///
/// On the socket a later instance writes its addresses, one per line in UTF-8, and closes. The
/// running instance reads at most kMaxMessage bytes of a connection and drops the rest.
class SingleInstance final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SingleInstance)

public:
    static constexpr qint64 kMaxMessage = 16 * 1024;

    /// "<runtime folder>/qihe-desktop-host": one socket per user.
    static QString defaultName();

    explicit SingleInstance(QString name = defaultName(), QObject *parent = nullptr);
    ~SingleInstance() override;

    const QString &name() const { return m_name; }

    /// Hands `addresses` to an instance that is already running. True when one took them: this
    /// process should end. False when none answers within `timeoutMs`.
    bool forwardToRunning(const QStringList &addresses, int timeoutMs = 2000);

    /// Listens for later instances, replacing a socket that a crashed instance left behind.
    /// False when it cannot listen.
    bool listen();
    bool isListening() const { return m_server.isListening(); }

signals:
    /// A later instance started, with the addresses it was given (none for a plain start).
    void activated(const QStringList &addresses);

private:
    void accept();

    QString m_name;
    QLocalServer m_server;
};

} // namespace qihe::desktop_host
