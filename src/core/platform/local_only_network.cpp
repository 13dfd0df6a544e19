#include "core/platform/local_only_network.h"

#include <QNetworkReply>
#include <QQmlEngine>
#include <QTimer>

namespace qihe::local_only {

namespace {

// A reply that fails on the next turn of the loop, as a refused request does, and reads nothing.
class RefusedReply final : public QNetworkReply
{
public:
    RefusedReply(QNetworkAccessManager::Operation operation, const QNetworkRequest &request, QObject *parent)
        : QNetworkReply(parent)
    {
        setRequest(request);
        setUrl(request.url());
        setOperation(operation);
        QNetworkReply::open(QIODevice::ReadOnly);
        setError(ContentAccessDenied, QStringLiteral("The app loads its own resources only"));
        setFinished(true);
        QTimer::singleShot(0, this, [this] {
            emit errorOccurred(ContentAccessDenied);
            emit finished();
        });
    }

    void abort() override { }
    qint64 bytesAvailable() const override { return 0; }
    bool isSequential() const override { return true; }

protected:
    qint64 readData(char *, qint64) override { return -1; }
};

} // namespace

LocalOnlyNetworkAccessManager::LocalOnlyNetworkAccessManager(QObject *parent)
    : QNetworkAccessManager(parent)
{ }

bool LocalOnlyNetworkAccessManager::isLocalResource(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("qrc") || scheme == QLatin1String("data"))
        return true;
    // A file on this device, never one on another host ("file://server/share").
    return scheme == QLatin1String("file") && url.host().isEmpty();
}

QNetworkReply *LocalOnlyNetworkAccessManager::createRequest(
    Operation operation, const QNetworkRequest &request, QIODevice *outgoingData)
{
    if (isLocalResource(request.url()))
        return QNetworkAccessManager::createRequest(operation, request, outgoingData);
    return new RefusedReply(operation, request, this);
}

QNetworkAccessManager *LocalOnlyNetworkFactory::create(QObject *parent)
{
    return new LocalOnlyNetworkAccessManager(parent);
}

void confineToLocalResources(QQmlEngine &engine)
{
    // One factory for every engine of the process: it keeps no state, and it outlives them all.
    static LocalOnlyNetworkFactory factory;
    if (!engine.networkAccessManagerFactory())
        engine.setNetworkAccessManagerFactory(&factory);
}

} // namespace qihe::local_only
