/*
 * Joins two ways to one backend: call goes through the app's own V2Transport, while control uses
 * the plain client and the console functions read the log file in the fixture's folder. Both ways
 * take their address and CA from the plain client, which is therefore set up first.
 */
#include "support/backend_fixture_transport.h"

#include "core/network/platform_client.h"

#include <QCoroTask>
#include <QDir>
#include <QFile>

namespace qihe::testing {

BackendFixtureTransport::BackendFixtureTransport()
{
    // m_transport stays null here, so call must not be used.
    if (!m_plain.isValid())
        return;
    m_transport = std::make_unique<network::V2Transport>(network::platformClient(network::HttpClientOptions {
        .baseUrl = m_plain.origin().toString(), .extraCaFile = m_plain.folder() + "/certs/ca.pem"}));
}

BackendFixtureTransport::~BackendFixtureTransport() = default;

V2Outcome BackendFixtureTransport::call(const QString &path, Json body, bool readOnly)
{
    // waitFor runs an event loop until the coroutine is done, which lets a test use the result
    // directly.
    return QCoro::waitFor(outcomeOf(m_transport->post(path, std::move(body), readOnly)));
}

Json BackendFixtureTransport::control(const Json &command)
{
    const HttpExchange exchange
        = m_plain.post(QStringLiteral("/__test/control"), QByteArray::fromStdString(command.dump()));
    const auto reply = exchange.json();
    if (exchange.status != 200 || !reply)
        return nullptr;
    return *reply;
}

std::optional<QByteArray> BackendFixtureTransport::console() const
{
    QFile log(QDir(m_plain.folder()).filePath(QStringLiteral("backend.log")));
    if (!log.open(QIODevice::ReadOnly))
        return std::nullopt;
    return log.readAll();
}

QString BackendFixtureTransport::printedAfter(const QByteArray &marker, qsizetype length) const
{
    const QByteArray text = console().value_or(QByteArray());
    // The search goes from the end, so the newest print wins when a marker occurs more than once.
    // An unreadable log counts as empty text and finds nothing.
    const qsizetype at = text.lastIndexOf(marker);
    return at < 0 ? QString() : QString::fromUtf8(text.mid(at + marker.size(), length));
}

QString verdict(const V2Outcome &outcome)
{
    if (const auto *failure = std::get_if<network::V2Failure>(&outcome))
        return QStringLiteral("%1 %2").arg(failure->status()).arg(failure->code());
    return QStringLiteral("success");
}

} // namespace qihe::testing
