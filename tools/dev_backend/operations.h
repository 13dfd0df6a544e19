#pragma once

#include "backend_json.h"

#include <QByteArray>
#include <QUrl>

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace qihe::dev_backend {

/// An error reply of an operation: sent encrypted with `status` (400 or more) as
/// {"ok": false, "error": {"code": ..., "message": ..., ...details}}.
struct OperationError
{
    int status = 400;
    std::string code;
    std::string message;
    Json details = Json::object(); // further members of the error object
};

/// The "data" object of a successful reply, or an error reply.
using OperationResult = std::variant<Json, OperationError>;

/// Acts on the payload of one opened request. May throw; the server then answers 500 "internal".
using OperationHandler = std::function<OperationResult(const Json &payload)>;

/// Why an immediate control scenario refused its body (the control route answers 400 "bad_control").
struct ControlRefusal
{
    std::string message;
};

/// The members an immediate control scenario adds to the control route's {"ok": true, ...} reply,
/// or its refusal.
using ControlResult = std::variant<Json, ControlRefusal>;

/// An immediate scenario of the test control: acts at once on the operations' own state when its
/// body is posted to "/__test/control" (served with --test-control only, to loopback peers).
using ControlHandler = std::function<ControlResult(const Json &body)>;

/// One request for a web page the backend serves beside its operations (the school's cashier).
struct PageRequest
{
    QByteArray method; // "GET", "POST"
    QUrl url;
    QByteArray body;
    QByteArray referer; // the Referer header as sent, empty without one
};

/// A web page, or a redirect to `location` (303) when that is set.
struct PageReply
{
    int status = 200;
    QByteArray body;
    QByteArray location;
    QByteArray authenticate; // a WWW-Authenticate challenge, sent when set
};

/// Answers the pages it serves and none for every other request.
using PageHandler = std::function<std::optional<PageReply>(const PageRequest &request)>;

/// The operations the backend serves, keyed by operation path ("auth/login", without "/api/v2/").
/// Each feature registers its operations from its own file with an add...Operations(registry) function.
class OperationRegistry final
{
public:
    /// Registers `handler` for `path`; a second registration of the same path replaces the first.
    void add(const std::string &path, OperationHandler handler);

    /// The handler for `path`, or null when no operation has that path.
    const OperationHandler *find(const std::string &path) const;

    std::vector<std::string> paths() const;

    /// Registers the immediate control scenario `scenario`; its name must differ from the queued
    /// scenarios of the test control, which it would otherwise hide.
    void addControl(const std::string &scenario, ControlHandler handler);

    /// The handler of the immediate control scenario `scenario`, or null.
    const ControlHandler *findControl(const std::string &scenario) const;

    /// Registers web pages (answered in the order registered).
    void addPages(PageHandler handler);
    /// The first page that answers `request`.
    std::optional<PageReply> page(const PageRequest &request) const;

private:
    std::map<std::string, OperationHandler> m_handlers;
    std::map<std::string, ControlHandler> m_controls;
    std::vector<PageHandler> m_pages;
};

/// The error object of the reply: {"code", "message"} followed by the details' other members.
Json errorObject(const OperationError &error);

} // namespace qihe::dev_backend
