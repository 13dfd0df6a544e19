#pragma once

// What a QML engine of ours may load: the app's own resources (qrc:, its image providers, the
// module files on disk, data: images made in the app) and nothing from the network. An address
// inside a text or a picture's source never makes the engine send a request.

#include <QNetworkAccessManager>
#include <QQmlNetworkAccessManagerFactory>

class QQmlEngine;

namespace qihe::local_only {

/// A network manager that answers every address outside the app's own resources at once with
/// ContentAccessDenied, without a connection, a name lookup or a proxy.
class LocalOnlyNetworkAccessManager final : public QNetworkAccessManager
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(LocalOnlyNetworkAccessManager)

public:
    explicit LocalOnlyNetworkAccessManager(QObject *parent = nullptr);

    /// True for the schemes the app reads without the network: qrc, file and data.
    static bool isLocalResource(const QUrl &url);

protected:
    QNetworkReply *createRequest(Operation operation, const QNetworkRequest &request,
        QIODevice *outgoingData) override;
};

/// Makes a LocalOnlyNetworkAccessManager for each of an engine's threads.
class LocalOnlyNetworkFactory final : public QQmlNetworkAccessManagerFactory
{
public:
    QNetworkAccessManager *create(QObject *parent) override;
};

/// Confines `engine` to the app's own resources. Call it where the engine is made, before it
/// loads anything; an engine that already has a factory keeps it (whoever made the engine chose).
void confineToLocalResources(QQmlEngine &engine);

} // namespace qihe::local_only
