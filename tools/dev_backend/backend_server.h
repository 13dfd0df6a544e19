#pragma once

#include "backend_crypto.h"
#include "control.h"
#include "operations.h"

#include <QAbstractHttpServer>
#include <QString>

#include <optional>
#include <string>
#include <unordered_set>

class QHttpServerResponder;

namespace qihe::dev_backend {

/// The local backend: serves the envelope key, opens sealed requests, runs the registered operation
/// and seals its reply. Every request goes through handleRequest() (a route placeholder of
/// QHttpServer cannot match "auth/login"), and replies can be sent later than the call that received
/// the request, which the slow and dropped replies of the test control need.
class BackendServer final : public QAbstractHttpServer
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(BackendServer)

public:
    struct Options
    {
        bool testControl = false; // serve /__test/control and /__test/stats to loopback peers
        QString dataDir; // sample data of the operations (not read yet)
    };

    BackendServer(Options options, OperationRegistry operations, QObject *parent = nullptr);
    ~BackendServer() override;

protected:
    bool handleRequest(const QHttpServerRequest &request, QTcpSocket *socket) override;
    void missingHandler(const QHttpServerRequest &request, QTcpSocket *socket) override;

private:
    struct Reply
    {
        int status = 200;
        QByteArray contentType = "application/json";
        QByteArray body;
        QByteArray location; // a redirect: Location header, empty body
        QByteArray authenticate; // a WWW-Authenticate challenge
        bool drop = false; // close the connection without a reply
        int delayMs = 0;
        std::string note; // for the console
    };

    void makeKey();
    Reply keyReply(const QHttpServerRequest &request);
    Reply apiReply(const QHttpServerRequest &request);
    Reply sealedReply(const OpenedRequest &opened, const std::string &operationPath,
        const std::optional<Scenario> &scenario);
    Reply controlReply(const QHttpServerRequest &request);
    Reply immediateControlReply(const ControlHandler &handler, const Json &body);
    Reply statsReply(const QHttpServerRequest &request);
    void send(QHttpServerResponder &&responder, const QHttpServerRequest &request, Reply reply);

    Options m_options;
    OperationRegistry m_operations;
    TestControl m_control;
    std::optional<RsaKeyPair> m_key;
    std::string m_kid;
    QByteArray m_keyDocument; // the body of the key endpoint
    std::unordered_set<std::string> m_seenRequestIds;
    std::unordered_set<std::string> m_droppedRequestIds;
};

} // namespace qihe::dev_backend
