#pragma once

#include "support/scripted_http_client.h"

#include <backend_envelope.h>

#include <QStringList>

#include <functional>
#include <optional>

namespace qihe::testing {

/// The backend's side of the envelope for unit tests, built on the local backend's own envelope
/// code, so the app's sealing and opening are checked against an independent implementation.
/// Install it as the handler of a ScriptedHttpClient.
class FakeBackend
{
public:
    using Opened = dev_backend::OpenedRequest;
    /// Answers one opened request; the default echoes the payload as {"echo": payload}.
    using Operation = std::function<network::HttpResponse(const FakeBackend &, const Opened &)>;

    FakeBackend();

    /// The handler for ScriptedHttpClient: the key for GET, the operation for POST.
    ScriptedHttpClient::Handler handler();
    void setOperation(Operation operation) { m_operation = std::move(operation); }

    /// A fresh key pair with a new kid: envelopes sealed under the old one no longer open.
    void rotateKey();
    QString kid() const { return QString::fromStdString(m_kid); }

    // Replies.
    network::HttpResponse keyReply() const;
    Json keyObject() const;
    network::HttpResponse sealed(const Opened &request, int status, const Json &data,
        dev_backend::ReplyFault fault = dev_backend::ReplyFault::None) const;
    network::HttpResponse success(const Opened &request, const Json &data) const;
    network::HttpResponse error(const Opened &request, int status, const Json &errorObject) const;
    static network::HttpResponse staleReply();
    static network::HttpResponse jsonReply(int status, Json body);

    /// Opens a POST the app sent; none when it does not open under the current key.
    std::optional<Opened> open(const ScriptedHttpClient::Request &request) const;

    /// Request ids of every envelope opened so far, in order.
    const QStringList &requestIds() const { return m_requestIds; }

private:
    std::string m_kid;
    std::shared_ptr<dev_backend::RsaKeyPair> m_key;
    Operation m_operation;
    mutable QStringList m_requestIds;
};

} // namespace qihe::testing
