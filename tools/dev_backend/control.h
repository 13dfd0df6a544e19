#pragma once

#include "backend_envelope.h"
#include "backend_json.h"
#include "operations.h"

#include <deque>
#include <optional>
#include <string>
#include <vector>

namespace qihe::dev_backend {

/// How the next matching POST to "/api/v2/..." is answered instead of the normal reply.
struct Scenario
{
    enum class Kind {
        Normal, // "slow": the normal reply, after `delayMs`
        StaleEnvelope, // plain 400 {"ok": false, "error": {"code": "invalid_envelope", ...}}
        Error, // encrypted error reply with `error`
        Malformed, // a reply that breaks the envelope rules, see `malformed`
        TextReply, // 200 text/plain
        BadJson, // 200 application/json that is not JSON
        Redirect, // 302 to `location`, empty body
        Drop, // the connection closes without a reply
    };
    enum class Malformed {
        Fault, // a sealing fault, see `fault`
        OkFalse200, // encrypted {"ok": false, "error": ...} with status 200
        OkTrue500, // encrypted {"ok": true, "data": ...} with status 500
        PlainObject // 200 {"ok": true, "data": {...}} without "jwe"
    };

    Kind kind = Kind::Normal;
    OperationError error;
    Malformed malformed = Malformed::Fault;
    ReplyFault fault = ReplyFault::None;
    std::string location;
    int delayMs = 0;
};

/// The scenarios that a test queues through "/__test/control", and the counts it reads back from
/// "/__test/stats". Only the server's --test-control mode exposes either.
class TestControl final
{
public:
    struct Outcome
    {
        std::string error; // non-empty when the control body was refused
        bool rotateKey = false; // the server must make a new key pair now
    };

    /// Applies one control body (see tools/dev_backend/README.md).
    Outcome apply(const Json &body);

    /// The scenario for the next POST to the operation `operationPath`, if one is queued for it.
    std::optional<Scenario> takeFor(const std::string &operationPath);

    qsizetype pending() const;

    void recordKeyFetch() { ++m_keyFetches; }
    void recordPost(const std::string &urlPath);
    void recordRequestId(const std::string &requestId);
    void recordDropResend() { ++m_dropResends; }

    /// {"key_fetches": n, "posts": n, "request_ids": [...], "paths": [...], "pending": n,
    ///  "drop_resends": n}
    Json stats() const;

private:
    struct Entry
    {
        Scenario scenario;
        std::string path; // operation path it is limited to; empty for any
        qint64 remaining = 1;
    };

    void reset();

    std::deque<Entry> m_queue;
    qint64 m_keyFetches = 0;
    qint64 m_posts = 0;
    qint64 m_dropResends = 0;
    std::vector<std::string> m_requestIds;
    std::vector<std::string> m_paths;
};

} // namespace qihe::dev_backend
