#pragma once

#include "core/async/clock.h"
#include "core/network/http_client.h"
#include "core/text/json.h"

#include <QCoroTask>
#include <QString>

#include <memory>

namespace qihe::network {

/// The encrypted transport of one feature. Every backend call is one sealed envelope sent by POST
/// to "/api/v2/" + path; the reply is opened and checked, and its data object returned. The
/// server key is fetched on first use, shared by concurrent calls, and kept until the backend
/// answers a stale envelope.
///
/// Failures: every failure is a V2Failure (a backend error reply unchanged; "network" for a failure
/// of the HTTP client; "invalid_response" for anything else). A call marked read-only is sent once
/// more, with a fresh key and a fresh envelope, after a stale-envelope answer; nothing else is
/// ever retried.
class V2Transport
{
public:
    explicit V2Transport(
        std::shared_ptr<HttpClient> client, const async::Clock &clock = async::systemClock());
    ~V2Transport();
    V2Transport(const V2Transport &) = delete;
    V2Transport &operator=(const V2Transport &) = delete;

    /// Sends `body` (a JSON object) to `path` ("auth/login", without a leading "/") and yields the
    /// reply's data object. Throws V2Failure.
    QCoro::Task<Json> post(QString path, Json body, bool readOnly = false);

    const std::shared_ptr<HttpClient> &client() const;

    struct State; // opaque; shared with the calls under way

private:
    std::shared_ptr<State> m_state;
};

} // namespace qihe::network
