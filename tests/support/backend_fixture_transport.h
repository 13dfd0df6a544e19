#pragma once

#include "core/network/v2_transport.h"
#include "support/backend_fixture_client.h"
#include "support/v2_outcome.h"

#include <QByteArray>
#include <QString>

#include <memory>
#include <optional>

namespace qihe::testing {

/// The backend of a CTest backend fixture as the app reaches it, through its own encrypted
/// transport (trusting the fixture's CA), with plain access beside it for the test control and
/// the backend's console. For tests of the local backend's operations.
class BackendFixtureTransport final
{
public:
    /// Reads the fixture folder and builds the transport; isValid() is false (see errorString())
    /// when the folder is unusable, and then nothing may be called.
    BackendFixtureTransport();
    ~BackendFixtureTransport();
    Q_DISABLE_COPY_MOVE(BackendFixtureTransport)

    bool isValid() const { return m_plain.isValid(); }
    QString errorString() const { return m_plain.errorString(); }

    /// Plain Qt access to the same backend.
    BackendFixtureClient &plain() { return m_plain; }

    /// Sends `body` to the operation `path` ("auth/login") through the transport and waits for it.
    V2Outcome call(const QString &path, Json body, bool readOnly = false);

    /// Posts `command` to the test control; its reply, or null when it was refused.
    Json control(const Json &command);

    /// All the backend has printed on its console so far; none when its log cannot be read.
    std::optional<QByteArray> console() const;
    /// The `length` bytes the backend printed last after `marker`; empty when it never printed it.
    QString printedAfter(const QByteArray &marker, qsizetype length) const;

private:
    BackendFixtureClient m_plain;
    std::unique_ptr<network::V2Transport> m_transport;
};

/// "success", or the failure's status and code ("401 session_invalid").
QString verdict(const V2Outcome &outcome);

} // namespace qihe::testing
