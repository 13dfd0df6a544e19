/*
 * Answers HTTP requests for the envelope key, the encrypted operations, the web pages and the test
 * control. handleRequest picks a branch by path, the branch fills a Reply, and send logs it and
 * writes it now, later or not at all. An operation call goes through apiReply, which opens the
 * envelope and takes any waiting scenario, and then usually through sealedReply, which runs the
 * handler and encrypts its result. The key and the sets of used and dropped request ids live in
 * the server object, and the order of the checks in apiReply decides what is counted, replayed or
 * refused.
 */
#include "backend_server.h"

#include "backend_envelope.h"

#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QPointer>
#include <QTcpSocket>
#include <QTimer>

#include <cstdio>
#include <memory>

namespace qihe::dev_backend {

namespace {

const QString apiPrefix = QStringLiteral("/api/v2/");
const QString keyPath = QStringLiteral("/api/v2/security/public-key");
const QString controlPath = QStringLiteral("/__test/control");
const QString statsPath = QStringLiteral("/__test/stats");

// An error sent in the clear, for replies that have no opened request and therefore no response
// key to seal with.
QByteArray plainError(const std::string &code, const std::string &message)
{
    return compactJson(Json {{"ok", false}, {"error", {{"code", code}, {"message", message}}}});
}

// The reply to an envelope the backend cannot open or accept: the client drops its key and may retry.
QByteArray staleEnvelopeBody()
{
    return plainError("invalid_envelope", "加密请求失效，请重试");
}

QByteArray methodName(QHttpServerRequest::Method method)
{
    switch (method) {
    case QHttpServerRequest::Method::Get:
        return "GET";
    case QHttpServerRequest::Method::Post:
        return "POST";
    default:
        return "other";
    }
}

} // namespace

BackendServer::BackendServer(Options options, OperationRegistry operations, QObject *parent)
    : QAbstractHttpServer(parent)
    , m_options(std::move(options))
    , m_operations(std::move(operations))
{
    // The key has to exist before the first request, because apiReply dereferences m_key without
    // testing it.
    makeKey();
}

BackendServer::~BackendServer() = default;

// Replaces key, key id and published document together so that they always match. After a
// rotation, an envelope sealed for the old key still names the old id, and openRequest refuses it.
// The id is "dev-" plus 16 characters, the base64url form of 12 bytes.
void BackendServer::makeKey()
{
    m_key = RsaKeyPair::generate(2048);
    m_kid = "dev-" + encodeBase64Url(randomBytes(12)).toStdString();
    const Json document = {{"version", 1},
        {"public_key",
            {{"kty", "RSA"}, {"alg", "RSA-OAEP-256"}, {"use", "enc"}, {"kid", m_kid},
                {"n", encodeBase64Url(m_key->modulus()).toStdString()},
                {"e", encodeBase64Url(m_key->publicExponent()).toStdString()}}}};
    m_keyDocument = compactJson(document);
}

// Returning false hands the request back to the Qt base class, which then calls missingHandler.
// With test control switched off, its two paths therefore look like any unknown page.
bool BackendServer::handleRequest(const QHttpServerRequest &request, QTcpSocket *socket)
{
    const QString path = request.url().path();
    const bool isControl = path == controlPath || path == statsPath;
    if (isControl && !m_options.testControl)
        return false;

    Reply reply;
    if (isControl && !request.remoteAddress().isLoopback()) {
        reply.status = 403;
        reply.body = plainError("forbidden", "test control is served to loopback peers only");
    } else if (path == keyPath) {
        // This path also starts with the API prefix, so it has to be matched before the general
        // branch, which would treat it as an operation.
        reply = keyReply(request);
    } else if (path.startsWith(apiPrefix) && path.size() > apiPrefix.size()) {
        // The bare prefix names no operation and does not get here; it is offered to the pages
        // instead.
        reply = apiReply(request);
    } else if (path == controlPath) {
        reply = controlReply(request);
    } else if (path == statsPath) {
        reply = statsReply(request);
    } else if (const std::optional<PageReply> page = m_operations.page(
                   {methodName(request.method()), request.url(), request.body(), request.value("Referer")})) {
        // A page that sets a location is sent as 303 whatever its own status says, so a browser
        // follows it with GET even after posting a form.
        reply.status = page->location.isEmpty() ? page->status : 303;
        reply.contentType = "text/html; charset=utf-8";
        reply.body = page->body;
        reply.location = page->location;
        reply.authenticate = page->authenticate;
    } else {
        return false;
    }
    send(makeResponder(request, socket), request, std::move(reply));
    return true;
}

void BackendServer::missingHandler(const QHttpServerRequest &request, QTcpSocket *socket)
{
    Reply reply;
    reply.status = 404;
    reply.body = plainError("not_found", "no such page");
    send(makeResponder(request, socket), request, std::move(reply));
}

BackendServer::Reply BackendServer::keyReply(const QHttpServerRequest &request)
{
    Reply reply;
    if (request.method() != QHttpServerRequest::Method::Get) {
        reply.status = 405;
        reply.body = plainError("method_not_allowed", "the key is read with GET");
        return reply;
    }
    // Counted after the method check, so a refused request does not show up as a key fetch.
    m_control.recordKeyFetch();
    reply.body = m_keyDocument;
    return reply;
}

BackendServer::Reply BackendServer::apiReply(const QHttpServerRequest &request)
{
    Reply reply;
    if (request.method() != QHttpServerRequest::Method::Post) {
        reply.status = 405;
        reply.body = plainError("method_not_allowed", "operations are called with POST");
        return reply;
    }
    const QString urlPath = request.url().path();
    // "/api/v2/auth/login" becomes "auth/login", the form in which operations are looked up.
    const std::string operationPath = urlPath.mid(apiPrefix.size()).toStdString();
    auto opened = openRequest(request.body(), m_kid, *m_key, urlPath);
    // Points into `opened`, which must outlive it, and is null when the envelope was rejected.
    const auto *accepted = std::get_if<OpenedRequest>(&opened);

    // Qt's network access (and other HTTP clients) silently resends a request whose connection
    // closed before any reply. Dropping those resends too keeps a drop a network failure for the app
    // and out of the statistics.
    if (accepted && m_droppedRequestIds.count(accepted->requestId)) {
        // Leaving before recordPost and takeFor means a resend is not counted as a post and does
        // not take a scenario meant for a later request.
        m_control.recordDropResend();
        reply.drop = true;
        reply.note = "dropped again (the client resent a dropped request)";
        return reply;
    }

    m_control.recordPost(urlPath.toStdString());
    // Asked for even when the envelope was rejected, so a scenario can be spent on a request that
    // could not be opened.
    const std::optional<Scenario> scenario
        = m_options.testControl ? m_control.takeFor(operationPath) : std::optional<Scenario>();
    // The envelope is opened even when a scenario decides the reply, so the statistics show every
    // request id a client sent.
    std::string rejection = accepted ? std::string() : std::get<EnvelopeRejection>(opened).reason;
    if (accepted) {
        m_control.recordRequestId(accepted->requestId);
        // A request id is good for one request: a replayed envelope is refused like a stale one.
        if (!m_seenRequestIds.insert(accepted->requestId).second) {
            // insert reports false for an id already in the set. Clearing `accepted` sends the
            // replay down the same branch as an envelope that did not open, while the reason is
            // kept for the console.
            rejection = "the request id was used before";
            accepted = nullptr;
        }
    }

    using Kind = Scenario::Kind;
    const Kind kind = scenario ? scenario->kind : Kind::Normal;
    // The kinds tested first replace the whole reply and need no response key, so they work even
    // on a rejected envelope. Whatever reaches the last branch has an accepted request to seal
    // for.
    if (kind == Kind::Drop) {
        reply.drop = true;
        reply.note = "dropped (test control)";
        // The id is already among the used ones by now. Only the separate dropped set, looked up
        // at the top, lets a resend be dropped again; without it the resend would get a 400 as a
        // replay.
        if (accepted)
            m_droppedRequestIds.insert(accepted->requestId);
    } else if (kind == Kind::TextReply) {
        reply.contentType = "text/plain; charset=utf-8";
        reply.body = "a plain text reply from the local backend";
        reply.note = "text (test control)";
    } else if (kind == Kind::BadJson) {
        reply.body = "{\"ok\": tru";
        reply.note = "broken JSON (test control)";
    } else if (kind == Kind::Redirect) {
        reply.status = 302;
        reply.location = QByteArray::fromStdString(scenario->location);
        reply.note = "redirect (test control)";
    } else if (!accepted || kind == Kind::StaleEnvelope) {
        reply.status = 400;
        reply.body = staleEnvelopeBody();
        // The detailed reason goes to the console only; the client gets the same body for every
        // rejected envelope.
        reply.note = accepted ? "stale envelope (test control)" : rejection;
    } else {
        reply = sealedReply(*accepted, operationPath, scenario);
    }
    // Set last, because assigning the result of sealedReply overwrites the whole Reply.
    if (scenario)
        reply.delayMs = scenario->delayMs;
    return reply;
}

// Works out the HTTP status and the {"ok": ...} object, lets a malformed-reply scenario spoil
// them, then seals the object under the request's response key. Errors are sealed as well, so the
// client has to decrypt before it can read the code.
BackendServer::Reply BackendServer::sealedReply(
    const OpenedRequest &opened, const std::string &operationPath, const std::optional<Scenario> &scenario)
{
    Reply reply;
    Json data;
    if (scenario && scenario->kind == Scenario::Kind::Error) {
        // The handler is not run for a forced error, so the operation changes nothing.
        reply.status = scenario->error.status;
        data = {{"ok", false}, {"error", errorObject(scenario->error)}};
        reply.note = scenario->error.code + " (test control)";
    } else if (const OperationHandler *handler = m_operations.find(operationPath)) {
        OperationResult result;
        try {
            result = (*handler)(opened.payload);
        } catch (const std::exception &failure) {
            // An exception becomes a sealed 500 with a general message; its own text is printed to
            // the console only.
            result = OperationError {500, "internal", "服务器内部错误", {}};
            std::fprintf(stdout, "dev_backend: %s failed: %s\n", operationPath.c_str(), failure.what());
        }
        if (const auto *error = std::get_if<OperationError>(&result)) {
            reply.status = error->status;
            data = {{"ok", false}, {"error", errorObject(*error)}};
            reply.note = error->code;
        } else if (const Json &value = std::get<Json>(result); value.is_object()) {
            // A successful reply carries an object as its data. If a handler returns an array or
            // null, the branch below answers 500 instead.
            data = {{"ok", true}, {"data", value}};
        } else {
            reply.status = 500;
            data = {{"ok", false}, {"error", {{"code", "internal"}, {"message", "服务器内部错误"}}}};
            reply.note = "the operation answered something other than an object";
        }
    } else {
        reply.status = 404;
        data = {{"ok", false}, {"error", {{"code", "not_found"}, {"message", "未找到该接口"}}}};
        reply.note = "no such operation";
    }

    ReplyFault fault = ReplyFault::None;
    // The handler has already run by this point, so its effects stand and only the reply is
    // spoiled.
    if (scenario && scenario->kind == Scenario::Kind::Malformed) {
        reply.note = "malformed reply (test control)";
        // Empty when the operation failed, since `data` then holds "error" and no "data" member.
        const Json inner = data.value("data", Json::object());
        switch (scenario->malformed) {
        case Scenario::Malformed::Fault:
            fault = scenario->fault;
            break;
        case Scenario::Malformed::OkFalse200:
            reply.status = 200;
            data = {
                {"ok", false}, {"error", {{"code", "dev_fault"}, {"message", "an error with status 200"}}}};
            break;
        case Scenario::Malformed::OkTrue500:
            reply.status = 500;
            data = {{"ok", true}, {"data", inner}};
            break;
        case Scenario::Malformed::PlainObject:
            reply.status = 200;
            reply.body = compactJson(Json {{"ok", true}, {"data", inner}});
            // Leaves before sealing: the point of this scenario is a well-formed object that is
            // not in an envelope.
            return reply;
        }
    }
    reply.body = compactJson(Json {{"jwe", sealReply(opened, data, fault).toStdString()}});
    return reply;
}

// Scenarios come from two places. A name registered with the operations is tried first and acts at
// once, so it would hide a scenario of the same name in m_control; everything else goes to
// m_control.apply.
BackendServer::Reply BackendServer::controlReply(const QHttpServerRequest &request)
{
    Reply reply;
    const auto body = parseJson(request.body());
    if (request.method() == QHttpServerRequest::Method::Post && body && body->is_object()) {
        const auto name = body->find("scenario");
        if (name != body->end() && name->is_string()) {
            if (const ControlHandler *handler = m_operations.findControl(name->get<std::string>()))
                return immediateControlReply(*handler, *body);
        }
    }
    // Tested in this order so that apply runs only for a POST whose body parsed.
    const TestControl::Outcome outcome = request.method() != QHttpServerRequest::Method::Post
        ? TestControl::Outcome {"use POST", false}
        : body ? m_control.apply(*body)
               : TestControl::Outcome {"the body is not JSON", false};
    if (!outcome.error.empty()) {
        reply.status = 400;
        reply.body = plainError("bad_control", outcome.error);
        reply.note = outcome.error;
        return reply;
    }
    // apply only reports that a new key is wanted, since the key belongs to the server.
    if (outcome.rotateKey) {
        makeKey();
        reply.note = "new envelope key";
    }
    reply.body = compactJson(Json {{"ok", true}, {"pending", m_control.pending()}});
    return reply;
}

// A scenario of an operation file acts at once on that file's state (a scanned WeChat challenge,
// lapsed sessions) and may answer members of its own.
BackendServer::Reply BackendServer::immediateControlReply(const ControlHandler &handler, const Json &body)
{
    Reply reply;
    ControlResult result;
    try {
        // A handler may refuse by returning ControlRefusal or by throwing; both end as a 400 with
        // the message.
        result = handler(body);
    } catch (const std::exception &failure) {
        result = ControlRefusal {failure.what()};
    }
    if (const auto *refusal = std::get_if<ControlRefusal>(&result)) {
        reply.status = 400;
        reply.body = plainError("bad_control", refusal->message);
        reply.note = refusal->message;
        return reply;
    }
    Json answer = {{"ok", true}, {"pending", m_control.pending()}};
    if (const Json &members = std::get<Json>(result); members.is_object()) {
        for (const auto &member : members.items()) {
            // The server's own two members win: a handler that returns "pending" cannot replace
            // the real list.
            if (member.key() != "ok" && member.key() != "pending")
                answer[member.key()] = member.value();
        }
    }
    reply.body = compactJson(answer);
    // controlReply calls this only after finding a string under "scenario", so neither call can
    // throw here.
    reply.note = body.at("scenario").get<std::string>() + " (test control)";
    return reply;
}

BackendServer::Reply BackendServer::statsReply(const QHttpServerRequest &request)
{
    Reply reply;
    if (request.method() != QHttpServerRequest::Method::Get) {
        reply.status = 405;
        reply.body = plainError("method_not_allowed", "the statistics are read with GET");
        return reply;
    }
    reply.body = compactJson(m_control.stats());
    return reply;
}

// Prints the log line straight away, even for a delayed reply, so the console follows the order in
// which replies were decided and not the order in which they were sent.
void BackendServer::send(QHttpServerResponder &&responder, const QHttpServerRequest &request, Reply reply)
{
    std::fprintf(stdout, "dev_backend: %s %s -> %s%s%s\n", methodName(request.method()).constData(),
        qPrintable(request.url().path()), reply.drop ? "no reply" : std::to_string(reply.status).c_str(),
        reply.note.empty() ? "" : ", ", reply.note.c_str());
    std::fflush(stdout);

    // QtHttpServer 6.4 leaves the responder's socket a plain pointer: the client may be gone (and the
    // socket deleted) by the time a delayed reply is due, so a QPointer guards it.
    auto held = std::make_shared<QHttpServerResponder>(std::move(responder));
    const QPointer<QTcpSocket> socket = held->socket();
    // The responder can only be moved. Holding it in a shared_ptr lets this closure be copied into
    // the timer and keeps the responder alive until the reply is written.
    auto write = [held, socket, reply]() {
        if (!socket || socket->state() != QAbstractSocket::ConnectedState)
            return;
        const auto status = QHttpServerResponder::StatusCode(reply.status);
        // abort closes the connection at once without a response, so the client sees a network
        // failure. For the other replies a location takes precedence, and a redirect is sent
        // without its body.
        if (reply.drop)
            socket->abort();
        else if (!reply.location.isEmpty())
            held->write({{"Location", reply.location}}, status);
        else if (!reply.authenticate.isEmpty())
            held->write(reply.body, {{"Content-Type", reply.contentType}, {"WWW-Authenticate", reply.authenticate}},
                status);
        else
            held->write(reply.body, reply.contentType, status);
    };
    // A drop waits for the next loop turn so the server has finished with the socket's request.
    if (reply.delayMs > 0 || reply.drop)
        QTimer::singleShot(reply.delayMs, this, write);
    else
        write();
}

} // namespace qihe::dev_backend
