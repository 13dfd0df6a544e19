/*
 * Runs the platform HTTP client against loopback servers inside the test process and checks
 * replies, request format, failures, time limits, shutdown and TLS. A scripted server records each
 * request and lets a callback answer it, while a silent listener stalls a chosen phase of the
 * exchange. Requests are coroutines; helpers spin the event loop until one settles and then return
 * its reply or rethrow its exception. Client and server share that loop, so a test must not block
 * while it waits for a reply. The certificates for the TLS tests are generated once, before the
 * first test.
 */
#include "core/network/platform_client.h"
#include "core/network/qt_http_client.h"
#include "support/test_main.h"

#include <QCoroTask>
#include <QElapsedTimer>
#include <QFile>
#include <QPointer>
#include <QProcess>
#include <QSslKey>
#include <QSslServer>
#include <QSslSocket>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <functional>
#include <memory>

using namespace std::chrono_literals;
using namespace qihe;
using namespace qihe::network;

namespace {

struct ReceivedRequest
{
    QByteArray method;
    QByteArray path;
    QHash<QByteArray, QByteArray> headers; // names in lower case
    QByteArray body;
};

// Speaks just enough HTTP/1.1 for the client: reads one request per connection and hands it to the
// script, which answers it, cuts it off or leaves it hanging.
class ScriptedServer
{
public:
    using Script = std::function<void(QTcpSocket *socket, const ReceivedRequest &request)>;

    // Takes over the given server, so a TLS listener can stand in for the plain one. The handlers
    // capture this, so the object must stay where it was built.
    explicit ScriptedServer(
        Script script, std::unique_ptr<QTcpServer> server = std::make_unique<QTcpServer>())
        : m_script(std::move(script))
        , m_server(std::move(server))
    {
        // Emitted for plain connections at once and for TLS ones after the handshake.
        QObject::connect(m_server.get(), &QTcpServer::pendingConnectionAvailable, m_server.get(), [this] {
            while (QTcpSocket *socket = m_server->nextPendingConnection()) {
                ++connections;
                serve(socket);
            }
        });
        // Port 0 lets the system choose a free port, which url() then reports.
        m_server->listen(QHostAddress::LocalHost, 0);
    }

    QString url(const QString &scheme = QStringLiteral("http")) const
    {
        return QStringLiteral("%1://127.0.0.1:%2").arg(scheme).arg(m_server->serverPort());
    }
    bool isListening() const { return m_server->isListening(); }
    // A closed server reports port 0, so a test that needs the address has to call url() before
    // this.
    void stopListening() { m_server->close(); }

    QList<ReceivedRequest> requests;
    int connections = 0;

private:
    void serve(QTcpSocket *socket)
    {
        // One buffer per connection, shared by successive readyRead calls, because a request may
        // arrive in several pieces.
        auto buffer = std::make_shared<QByteArray>();
        QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, buffer] {
            *buffer += socket->readAll();
            const qsizetype headEnd = buffer->indexOf("\r\n\r\n");
            // The head is not complete yet; the bytes stay in the buffer and the next readyRead
            // tries again.
            if (headEnd < 0) {
                return;
            }
            ReceivedRequest request;
            // Splitting at the line feed leaves a carriage return on each line, which the
            // trimmed() calls below remove.
            const QList<QByteArray> lines = buffer->first(headEnd).split('\n');
            const QList<QByteArray> requestLine = lines.first().trimmed().split(' ');
            // value() yields an empty array for a missing part, so a malformed request line does
            // not stop the test.
            request.method = requestLine.value(0);
            request.path = requestLine.value(1);
            for (const QByteArray &line : lines.mid(1)) {
                const qsizetype colon = line.indexOf(':');
                request.headers.insert(line.first(colon).trimmed().toLower(), line.mid(colon + 1).trimmed());
            }
            // A request without this header counts as having no body, as with GET.
            const qsizetype length = request.headers.value("content-length", "0").toLongLong();
            // The 4 is the blank line's "\r\n\r\n". With a head of 50 bytes and a length of 10,
            // the request is whole at 64 bytes; until then the head is parsed afresh on each call.
            if (buffer->size() < headEnd + 4 + length) {
                return;
            }
            request.body = buffer->mid(headEnd + 4, length);
            // Emptied so that the next request on a kept-alive connection starts clean. Bytes
            // beyond the body go too, so the client must not send a second request before the
            // first is answered.
            buffer->clear();
            // Recorded before the script runs, so a test can count requests that the script never
            // answers.
            requests.append(request);
            m_script(socket, request);
        });
    }

    Script m_script;
    std::unique_ptr<QTcpServer> m_server;
};

QByteArray httpReply(
    int status, const QByteArray &contentType, const QByteArray &body, const QByteArray &extraHeaders = {})
{
    QByteArray reply = "HTTP/1.1 " + QByteArray::number(status) + " Scripted\r\n";
    // An empty type leaves the header out altogether, which differs from sending an empty value.
    if (!contentType.isEmpty()) {
        reply += "Content-Type: " + contentType + "\r\n";
    }
    // The length is counted in bytes, so UTF-8 bodies come out right. Every line in extraHeaders
    // must end with "\r\n" itself, because the blank line that closes the head follows directly.
    return reply + "Content-Length: " + QByteArray::number(body.size()) + "\r\nConnection: close\r\n"
        + extraHeaders + "\r\n" + body;
}

// Sends the bytes exactly as given, so a test can supply a broken or truncated reply; with no
// bytes it merely closes the connection.
ScriptedServer::Script answer(const QByteArray &raw)
{
    return [raw](QTcpSocket *socket, const ReceivedRequest &) {
        socket->write(raw);
        // Closes only after the pending bytes are written, so the client receives all of them
        // first.
        socket->disconnectFromHost();
    };
}

ScriptedServer::Script neverAnswer()
{
    // The socket is left open, so the exchange lasts until the client gives up or is closed.
    return [](QTcpSocket *, const ReceivedRequest &) {};
}

// A loopback listening socket that nobody accepts from. The kernel still completes TCP handshakes
// into its queue and buffers what the client writes, up to its buffer sizes; once the queue is
// full, further handshakes are never answered.
class SilentListener
{
public:
    // Binds to port 0 and asks the system which port it got. If any step fails the port stays 0,
    // which the caller has to check.
    explicit SilentListener(int backlog)
    {
        m_fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // getsockname reads this as the buffer size and writes the real size back, so it cannot be
        // a constant.
        socklen_t size = sizeof address;
        if (::bind(m_fd, reinterpret_cast<sockaddr *>(&address), size) == 0 && ::listen(m_fd, backlog) == 0
            && ::getsockname(m_fd, reinterpret_cast<sockaddr *>(&address), &size) == 0) {
            m_port = ntohs(address.sin_port);
        }
    }
    ~SilentListener()
    {
        // The filler connections stay open until here so that they hold their places in the queue
        // for as long as the test runs.
        for (const int fd : m_fillers) {
            ::close(fd);
        }
        ::close(m_fd);
    }
    Q_DISABLE_COPY_MOVE(SilentListener)

    // Takes the queue's last place (with a backlog of 0, the only one).
    bool fillQueue()
    {
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        // Stored before connecting, so the destructor closes the socket even when the connection
        // fails.
        m_fillers.push_back(fd);
        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(m_port);
        // A blocking connect returns once the kernel has finished the handshake, so on success the
        // place is already taken.
        return ::connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0;
    }

    quint16 port() const { return m_port; }

private:
    int m_fd = -1;
    quint16 m_port = 0;
    std::vector<int> m_fillers;
};

// Generous limits that no passing test should reach. A test shortens the one it studies, so an
// early time-out can be traced to that phase.
HttpClientOptions optionsFor(const QString &baseUrl)
{
    HttpClientOptions options;
    options.baseUrl = baseUrl;
    options.connectTimeout = 30s;
    options.sendTimeout = 30s;
    options.receiveTimeout = 30s;
    return options;
}

struct Captured
{
    // While this is false the other two members mean nothing; once it is true, exactly one of them
    // is set.
    bool done = false;
    std::optional<HttpResponse> response;
    std::exception_ptr failure;
};

// Awaits `task` the way a feature would and records how it ended.
QCoro::Task<> capture(QCoro::Task<HttpResponse> task, std::shared_ptr<Captured> captured)
{
    // The coroutine owns the task through its by-value parameter, and shares the result record so
    // that the caller can read it after the coroutine has ended.
    try {
        captured->response = co_await std::move(task);
    } catch (...) {
        captured->failure = std::current_exception();
    }
    // Set last, because waiting code reads the result as soon as it sees this flag.
    captured->done = true;
}

// The reply, or the task's exception. (QCoro::waitFor never returns when the task throws.)
HttpResponse awaitReply(QCoro::Task<HttpResponse> task)
{
    const auto captured = std::make_shared<Captured>();
    const QCoro::Task<> capturing = capture(std::move(task), captured);
    // Spins the event loop, which the servers in this process need as well. The 20 s are shorter
    // than the 30 s limits, so a hang is reported here and not as a time-out of the client.
    if (!QTest::qWaitFor([&] { return captured->done; }, 20000)) {
        throw std::runtime_error("the request never settled");
    }
    if (captured->failure) {
        // Rethrows the original object, so callers can tell a refused reply from a failed exchange
        // by its type.
        std::rethrow_exception(captured->failure);
    }
    return *captured->response;
}

QString failureOf(QCoro::Task<HttpResponse> task)
{
    try {
        // Only the error text matters, so the reply is dropped. Exceptions of other types pass
        // through and fail the test.
        awaitReply(std::move(task));
    } catch (const HttpClientError &error) {
        return QString::fromUtf8(error.what());
    }
    return QStringLiteral("no failure");
}

} // namespace

// Lets a script travel through a test table, whose cells are stored as QVariant.
Q_DECLARE_METATYPE(ScriptedServer::Script)

class TestQtHttpClient : public QObject
{
    Q_OBJECT

private slots:
    // Builds a CA, an unrelated second CA and a server certificate signed by the first. The order
    // matters: signing needs the CA's files and the server's request.
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        QVERIFY2(!QStandardPaths::findExecutable(QStringLiteral("openssl")).isEmpty(), "openssl is missing");
        // CA:TRUE and keyCertSign are what allow this certificate to vouch for another one.
        writeFile("ca.cnf",
            "[req]\ndistinguished_name = dn\nx509_extensions = ca_ext\nprompt = no\n"
            "[dn]\nCN = Throw-away test CA\n"
            "[ca_ext]\nbasicConstraints = critical, CA:TRUE\nkeyUsage = critical, keyCertSign, cRLSign\n"
            "subjectKeyIdentifier = hash\n");
        writeFile("server.cnf",
            "[req]\ndistinguished_name = dn\nprompt = no\n[dn]\nCN = 127.0.0.1\n"
            "[server_ext]\nbasicConstraints = CA:FALSE\nkeyUsage = critical, digitalSignature\n"
            "extendedKeyUsage = serverAuth\nsubjectAltName = IP:127.0.0.1\n");
        writeFile("empty.pem", "");
        // "-nodes" writes the private keys unencrypted, so they can be loaded without a
        // passphrase. tlsServer() reads the server key as an EC key and must change along with
        // this choice.
        const QStringList newEcKey = {"-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes"};
        QVERIFY(openssl(QStringList {"req", "-x509", "-config", "ca.cnf"} + newEcKey
            + QStringList {"-keyout", "ca.key", "-out", "ca.pem", "-days", "2"}));
        // "-subj" replaces the name in the shared config, so the two CAs differ in name as well as
        // in key.
        QVERIFY(openssl(QStringList {"req", "-x509", "-config", "ca.cnf", "-subj", "/CN=Another test CA"}
            + newEcKey + QStringList {"-keyout", "other-ca.key", "-out", "other-ca.pem", "-days", "2"}));
        QVERIFY(openssl(QStringList {"req", "-new", "-config", "server.cnf"} + newEcKey
            + QStringList {"-keyout", "server.key", "-out", "server.csr"}));
        // The server's extensions are given again at signing through "-extfile", since the request
        // was made without them.
        QVERIFY(openssl(
            {"x509", "-req", "-in", "server.csr", "-CA", "ca.pem", "-CAkey", "ca.key", "-CAcreateserial",
                "-days", "2", "-extfile", "server.cnf", "-extensions", "server_ext", "-out", "server.pem"}));
    }

    // Every status is a reply; the body is decoded by its content type.
    void replies_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("contentType");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QByteArray>("extraHeaders");
        QTest::addColumn<QString>("kind"); // "json", "text" or "none"

        // "b" comes before "a" and the text is compact, so dump() gives back the same bytes only
        // if member order, number forms and the Chinese text survive.
        const QByteArray json = R"({"b":1,"a":[true,null,12,12.5],"s":"校园"})";
        QTest::addRow("200 JSON, member order kept")
            << 200 << QByteArray("application/json") << json << QByteArray() << "json";
        QTest::addRow("400 JSON") << 400 << QByteArray("application/json") << json << QByteArray() << "json";
        QTest::addRow("401 JSON with a challenge") << 401 << QByteArray("application/json") << json
                                                   << QByteArray("WWW-Authenticate: Bearer\r\n") << "json";
        QTest::addRow("404 text") << 404 << QByteArray("text/plain") << QByteArray("missing") << QByteArray()
                                  << "text";
        QTest::addRow("500 JSON") << 500 << QByteArray("application/json") << json << QByteArray() << "json";
        QTest::addRow("503 without body") << 503 << QByteArray() << QByteArray() << QByteArray() << "none";
        QTest::addRow("302 not followed")
            << 302 << QByteArray() << QByteArray() << QByteArray("Location: /api/v2/elsewhere\r\n") << "none";
        // Both the "+json" suffix and the charset parameter must be coped with for this to count
        // as JSON.
        QTest::addRow("problem+json with charset")
            << 422 << QByteArray("application/problem+json; charset=utf-8") << json << QByteArray() << "json";
        QTest::addRow("JSON type in capitals")
            << 200 << QByteArray("Application/JSON") << json << QByteArray() << "json";
        QTest::addRow("UTF-8 text") << 200 << QByteArray("text/plain; charset=utf-8")
                                    << QByteArray("今天 no classes") << QByteArray() << "text";
        QTest::addRow("HTML") << 503 << QByteArray("text/html") << QByteArray("<p>maintenance</p>")
                              << QByteArray() << "text";
        // The content type decides, not the look of the body: without a type even valid JSON is
        // handed on as text.
        QTest::addRow("JSON-looking body without a type")
            << 200 << QByteArray() << QByteArray(R"({"a":1})") << QByteArray() << "text";
        QTest::addRow("204") << 204 << QByteArray() << QByteArray() << QByteArray() << "none";
        // An empty body is no parse error here: the reply carries neither JSON nor text.
        QTest::addRow("JSON type, empty body")
            << 200 << QByteArray("application/json") << QByteArray() << QByteArray() << "none";
        // Exactly at the bound and so accepted; refusedReplies_data() holds the case one level
        // deeper.
        QTest::addRow("JSON nested at the depth bound")
            << 200 << QByteArray("application/json")
            << QByteArray(kMaxJsonDepth, '[') + QByteArray(kMaxJsonDepth, ']') << QByteArray() << "json";
        QTest::addRow("text at the size limit")
            << 200 << QByteArray("text/plain") << QByteArray(kMaxReplyBodyBytes, 'a') << QByteArray() << "text";
    }

    void replies()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, contentType);
        QFETCH(QByteArray, body);
        QFETCH(QByteArray, extraHeaders);
        QFETCH(QString, kind);

        ScriptedServer server(answer(httpReply(status, contentType, body, extraHeaders)));
        const auto client = platformClient(optionsFor(server.url()));
        const HttpResponse response = awaitReply(client->get(QStringLiteral("/api/v2/ping"), {}));

        QCOMPARE(response.status, status);
        // Together with the next check this fixes the kind: "json" and "text" each exclude the
        // other, and "none" means that both are empty.
        QCOMPARE(response.json.has_value(), kind == "json");
        QCOMPARE(response.text.has_value(), kind == "text");
        if (kind == "json") {
            // A byte comparison works because the JSON bodies in the table are already in the
            // compact form that dump() writes.
            QCOMPARE(QByteArray::fromStdString(response.json->dump()), body);
        } else if (kind == "text") {
            QCOMPARE(*response.text, QString::fromUtf8(body));
        }
        // One exchange only: no redirect followed, no authentication retry.
        QCOMPARE(server.requests.size(), 1);
    }

    void requestShape_data()
    {
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<bool>("baseEndsWithSlash");
        QTest::addColumn<QByteArray>("body");

        // In this raw string the escapes are literal backslash sequences, not control bytes.
        // Parsing the body and writing it out again could alter them or the 1.0, so the test would
        // notice.
        const QByteArray body = R"({"name":"张三","note":"tab\t, nul \u0000","n":1.0})";
        QTest::addRow("GET, base without slash") << QByteArray("GET") << false << QByteArray();
        QTest::addRow("GET, base with slash") << QByteArray("GET") << true << QByteArray();
        QTest::addRow("POST, base without slash") << QByteArray("POST") << false << body;
        QTest::addRow("POST, base with slash") << QByteArray("POST") << true << body;
        // A POST without content must still announce JSON, which sets it apart from a GET.
        QTest::addRow("POST, empty body") << QByteArray("POST") << false << QByteArray();
    }

    void requestShape()
    {
        QFETCH(QByteArray, method);
        QFETCH(bool, baseEndsWithSlash);
        QFETCH(QByteArray, body);

        ScriptedServer server(answer(httpReply(200, "application/json", "{}")));
        // The path starts with a slash, so a base that ends with one must not lead to a double
        // slash in the request.
        const QString base = server.url() + (baseEndsWithSlash ? "/" : "");
        const auto client = platformClient(optionsFor(base));
        // The base is reported as it was given, with its trailing slash if it had one.
        QCOMPARE(client->baseUrl(), base);
        const QString path = QStringLiteral("/api/v2/security/public-key");
        if (method == "GET") {
            awaitReply(client->get(path, {}));
        } else {
            awaitReply(client->post(path, body, {}));
        }

        QCOMPARE(server.requests.size(), 1);
        const ReceivedRequest &request = server.requests.first();
        QCOMPARE(request.method, method);
        QCOMPARE(request.path, QByteArray("/api/v2/security/public-key"));
        QCOMPARE(request.headers.value("accept"), QByteArray("application/json"));
        // value() returns an empty array for a header that is absent, so a GET must not carry a
        // content type.
        QCOMPARE(request.headers.value("content-type"),
            method == "POST" ? QByteArray("application/json") : QByteArray());
        QCOMPARE(request.body, body);
    }

    // Whole replies that the client will not hand on: neither a failed exchange nor a reply.
    void refusedReplies_data()
    {
        QTest::addColumn<QByteArray>("contentType");
        QTest::addColumn<QByteArray>("body");
        const int deep = kMaxJsonDepth + 1;
        QTest::addRow("JSON nested one above the depth bound")
            << QByteArray("application/json") << QByteArray(deep, '[') + QByteArray(deep, ']');
        // Far beyond the bound: a parser that went one call deeper per level could run out of
        // stack before it refused.
        QTest::addRow("JSON nested 100,000 deep")
            << QByteArray("application/json") << QByteArray(100'000, '[') + QByteArray(100'000, ']');
        // The parts add up to (limit - 2) + 2 + 1, one byte too many. Spaces around "{}" are valid
        // JSON, so size is the only ground for refusal.
        QTest::addRow("JSON one byte over the size limit")
            << QByteArray("application/json") << QByteArray(kMaxReplyBodyBytes - 2, ' ') + "{}" + " ";
        QTest::addRow("text one byte over the size limit")
            << QByteArray("text/plain") << QByteArray(kMaxReplyBodyBytes + 1, 'a');
    }

    void refusedReplies()
    {
        QFETCH(QByteArray, contentType);
        QFETCH(QByteArray, body);
        ScriptedServer server(answer(httpReply(200, contentType, body)));
        const auto client = platformClient(optionsFor(server.url()));
        QVERIFY_THROWS_EXCEPTION(ReplyRefused, awaitReply(client->get(QStringLiteral("/api/v2/ping"), {})));
        // Calls the decoder directly with the same input, which shows that the refusal does not
        // depend on the network path.
        QVERIFY_THROWS_EXCEPTION(ReplyRefused, decodeReply(200, contentType, body));
    }

    // Failures of the exchange itself, even where a status line had already arrived.
    void clientFailures_data()
    {
        QTest::addColumn<ScriptedServer::Script>("script");
        QTest::addColumn<bool>("refuseConnections");

        QTest::addRow("JSON-labelled body that does not parse")
            << answer(httpReply(200, "application/json", R"({"data":)")) << false;
        QTest::addRow("problem+json body that does not parse")
            << answer(httpReply(502, "application/problem+json", "<html>bad gateway</html>")) << false;
        // The bytes 0xff and 0xfe cannot occur in UTF-8, so the string is invalid although its
        // quotes match.
        QTest::addRow("JSON with invalid UTF-8")
            << answer(httpReply(200, "application/json", "\"\xff\xfe\"")) << false;
        // Announces 100 bytes but sends 9 and closes; the status 200 that came first must not turn
        // this into a reply.
        QTest::addRow("reply cut short")
            << answer("HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nContent-Length: 100\r\n\r\nonly this")
            << false;
        QTest::addRow("connection closed without a reply") << answer({}) << false;
        QTest::addRow("not an HTTP reply") << answer("SSH-2.0-OpenSSH_9.2\r\n\r\n") << false;
        // The script is a placeholder for the column and does not run, since nothing accepts the
        // connection.
        QTest::addRow("connection refused") << neverAnswer() << true;
    }

    void clientFailures()
    {
        QFETCH(ScriptedServer::Script, script);
        QFETCH(bool, refuseConnections);

        ScriptedServer server(script);
        // Read while the server still listens, because closing it loses the port number.
        const QString base = server.url();
        if (refuseConnections) {
            server.stopListening();
        }
        const auto client = platformClient(optionsFor(base));
        QVERIFY_THROWS_EXCEPTION(
            HttpClientError, awaitReply(client->get(QStringLiteral("/api/v2/ping"), {})));
    }

    // Requests that cannot be made as asked fail at once, before reaching the network.
    void refusedRequests()
    {
        // This server would answer anything, so the zero count at the end shows that the requests
        // were refused on the client's side.
        ScriptedServer server(answer(httpReply(200, "application/json", "{}")));
        const auto client = platformClient(optionsFor(server.url()));
        QVERIFY_THROWS_EXCEPTION(
            HttpClientError, awaitReply(client->get(QStringLiteral("/a"), {.followRedirects = true})));
        QVERIFY_THROWS_EXCEPTION(HttpClientError,
            awaitReply(client->post(QStringLiteral("/a"), "{}", {.acceptEveryStatus = false})));
        // The URL has a scheme but no host, so there is nowhere to connect to.
        const auto hostless = platformClient(optionsFor(QStringLiteral("https://")));
        QVERIFY_THROWS_EXCEPTION(HttpClientError, awaitReply(hostless->get(QStringLiteral("/a"), {})));
        QCOMPARE(server.requests.size(), 0);
    }

    // Each phase has its own limit: only the phase that stalls may trip, and it trips on time.
    void timeouts_data()
    {
        QTest::addColumn<QString>("scheme");
        QTest::addColumn<bool>("queueFull");
        QTest::addColumn<int>("bodySize"); // 0: GET
        QTest::addColumn<QString>("phase");

        QTest::addRow("connect: TCP handshake never answered") << "http" << true << 0 << "connect";
        // The kernel completes the TCP connection, but no one answers the TLS greeting. That wait
        // has to count as connecting.
        QTest::addRow("connect: TLS handshake never answered") << "https" << false << 0 << "connect";
        // 32 MiB is meant to exceed what the kernel's socket buffers take in, so the upload stalls
        // partway.
        QTest::addRow("send: request never taken in") << "http" << false << 32 * 1024 * 1024 << "send";
        QTest::addRow("receive: GET never answered") << "http" << false << 0 << "receive";
        // 64 bytes fit into the buffers, so sending finishes and the wait falls to the receive
        // limit.
        QTest::addRow("receive: POST never answered") << "http" << false << 64 << "receive";
    }

    void timeouts()
    {
        QFETCH(QString, scheme);
        QFETCH(bool, queueFull);
        QFETCH(int, bodySize);
        QFETCH(QString, phase);

        // A backlog of 0 leaves one place, which fillQueue() takes; 16 leaves ample room, so the
        // client's connection succeeds.
        SilentListener listener(queueFull ? 0 : 16);
        QVERIFY(listener.port() != 0);
        if (queueFull) {
            QVERIFY(listener.fillQueue());
        }
        HttpClientOptions options
            = optionsFor(QStringLiteral("%1://127.0.0.1:%2").arg(scheme).arg(listener.port()));
        // Only the limit under test drops to 200 ms. The others stay at 30 s, so a time-out
        // charged to the wrong phase fails on its name or on its duration.
        if (phase == "connect") {
            options.connectTimeout = 200ms;
        } else if (phase == "send") {
            options.sendTimeout = 200ms;
        } else {
            options.receiveTimeout = 200ms;
        }
        const auto client = platformClient(options);

        QElapsedTimer clock;
        clock.start();
        const QString path = QStringLiteral("/api/v2/slow");
        const QString failure = bodySize == 0 ? failureOf(client->get(path, {}))
                                              : failureOf(client->post(path, QByteArray(bodySize, 'x'), {}));
        QVERIFY2(failure.startsWith(phase + " time-out"), qPrintable(failure));
        // The lower bound leaves room for a timer that fires slightly early. The upper one is
        // generous for a busy machine yet far below 30 s.
        QVERIFY2(
            clock.elapsed() >= 150 && clock.elapsed() < 5000, qPrintable(QString::number(clock.elapsed())));
    }

    // A backend that takes its time is held to the receive limit only, whatever the request
    // carries, on a new connection and on a kept-alive one.
    void slowAnswerIsHeldToTheReceiveLimit_data()
    {
        QTest::addColumn<QString>("scheme");
        QTest::addColumn<QByteArray>("body"); // empty: GET
        QTest::addColumn<bool>("post");

        for (const QString &scheme : {QStringLiteral("http"), QStringLiteral("https")}) {
            QTest::addRow("%s GET", qPrintable(scheme)) << scheme << QByteArray() << false;
            QTest::addRow("%s POST", qPrintable(scheme)) << scheme << QByteArray(R"({"a":1})") << true;
            // The body is empty here as it is for GET, which is why the method has a column of its
            // own.
            QTest::addRow("%s POST, empty body", qPrintable(scheme)) << scheme << QByteArray() << true;
        }
    }

    void slowAnswerIsHeldToTheReceiveLimit()
    {
        QFETCH(QString, scheme);
        QFETCH(QByteArray, body);
        QFETCH(bool, post);

        // Later than the connect and send limits, which leave a loaded machine's TLS handshake
        // time enough.
        const auto answerLater = [](QTcpSocket *socket, const ReceivedRequest &) {
            // The socket is the timer's context, so nothing is written if the connection has gone
            // by then.
            QTimer::singleShot(1500ms, socket, [socket] {
                // Unlike httpReply() this sends no "Connection: close", so the client can keep the
                // connection for the second round.
                socket->write(
                    "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: 2\r\n\r\n{}");
            });
        };
        std::unique_ptr<QTcpServer> listener = std::make_unique<QTcpServer>();
        if (scheme == "https") {
            listener = tlsServer();
            QVERIFY(listener);
        }
        ScriptedServer server(answerLater, std::move(listener));
        HttpClientOptions options = optionsFor(server.url(scheme));
        options.extraCaFile = m_dir.filePath("ca.pem");
        // Both limits are shorter than the 1,500 ms answer. If either still ran while the client
        // waits for the reply, the request would fail after about 1 s.
        options.connectTimeout = 1000ms;
        options.sendTimeout = 1000ms;
        const auto client = platformClient(options);

        const QString path = QStringLiteral("/api/v2/slow");
        // The first round opens the connection and the second reuses it, so the limits are tested
        // in both states.
        for (int round = 1; round <= 2; ++round) {
            const HttpResponse response
                = post ? awaitReply(client->post(path, body, {})) : awaitReply(client->get(path, {}));
            QCOMPARE(response.status, 200);
        }
        QCOMPARE(server.requests.size(), 2);
        // Two requests over one connection prove that the second round really was the kept-alive
        // case.
        QCOMPARE(server.connections, 1);
    }

    // The receive limit is for silence: a slow reply that keeps coming is not cut off.
    void receiveTimeoutCountsSilenceOnly()
    {
        const QByteArray body = "abcdefgh";
        ScriptedServer server([body](QTcpSocket *socket, const ReceivedRequest &) {
            socket->write(
                "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nConnection: close\r\nContent-Length: "
                + QByteArray::number(body.size()) + "\r\n\r\n");
            // A child of the socket, so the timer ends with the connection.
            auto *drip = new QTimer(socket);
            QObject::connect(drip, &QTimer::timeout, socket, [socket, drip, body, sent = 0]() mutable {
                // The counter moves on after the byte is picked; when it equals the body size, the
                // last byte has just been written.
                socket->write(body.mid(sent++, 1));
                if (sent == body.size()) {
                    drip->stop();
                    socket->disconnectFromHost();
                }
            });
            drip->start(100ms);
        });
        HttpClientOptions options = optionsFor(server.url());
        // Eight bytes 100 ms apart take about 800 ms, twice this limit, yet each pause is only a
        // quarter of it.
        options.receiveTimeout = 400ms;
        const auto client = platformClient(options);

        QElapsedTimer clock;
        clock.start();
        const HttpResponse response = awaitReply(client->get(QStringLiteral("/api/v2/slow"), {}));
        QCOMPARE(response.text.value_or(QString()), QString::fromUtf8(body));
        // Confirms that the reply really outlasted the 400 ms limit; a faster one would prove
        // nothing.
        QVERIFY(clock.elapsed() > 600);
    }

    // close() and destruction release every awaiter (on a later turn, never inside the call), and a
    // closed client refuses new requests.
    void endingTheClient_data()
    {
        QTest::addColumn<bool>("destroy");
        QTest::addColumn<bool>("requestsArrived");

        QTest::addRow("close, requests at the backend") << false << true;
        QTest::addRow("close, right after the requests start") << false << false;
        QTest::addRow("destroy, requests at the backend") << true << true;
        QTest::addRow("destroy, right after the requests start") << true << false;
    }

    // Starts two requests that are never answered, ends the client in one of two ways and checks
    // that both awaiting coroutines are released with an error.
    void endingTheClient()
    {
        QFETCH(bool, destroy);
        QFETCH(bool, requestsArrived);

        ScriptedServer server(neverAnswer());
        auto client = platformClient(optionsFor(server.url()));
        const auto first = std::make_shared<Captured>();
        const auto second = std::make_shared<Captured>();
        const QCoro::Task<> firstTask = capture(client->get(QStringLiteral("/api/v2/a"), {}), first);
        const QCoro::Task<> secondTask = capture(client->post(QStringLiteral("/api/v2/b"), "{}", {}), second);
        // Waiting here runs the event loop until both requests have reached the server. Otherwise
        // the client is ended before this test has given the loop a turn.
        if (requestsArrived) {
            QTRY_COMPARE(server.requests.size(), 2);
        }

        if (destroy) {
            client.reset();
        } else {
            client->close();
        }
        // No coroutine may resume inside close() or the destructor, where it could call back into
        // a client that is just being taken down.
        QVERIFY(!first->done && !second->done);
        QTRY_VERIFY(first->done && second->done); // far inside the 30 s limits
        QVERIFY_THROWS_EXCEPTION(HttpClientError, std::rethrow_exception(first->failure));
        QVERIFY_THROWS_EXCEPTION(HttpClientError, std::rethrow_exception(second->failure));

        // Only the closed client still exists to be asked again.
        if (!destroy) {
            QVERIFY_THROWS_EXCEPTION(
                HttpClientError, awaitReply(client->get(QStringLiteral("/api/v2/c"), {})));
            QVERIFY_THROWS_EXCEPTION(
                HttpClientError, awaitReply(client->post(QStringLiteral("/api/v2/c"), "{}", {})));
        }
        // The first two may or may not have left before the abort reached the network thread; the
        // refused ones never leave.
        for (const ReceivedRequest &request : std::as_const(server.requests)) {
            // Holds even if neither early request arrived, as the loop then has nothing to check.
            QVERIFY(request.path != "/api/v2/c");
        }
    }

    // TLS is always verified; the extra CA is trusted on top of the system's CAs, and an unusable
    // extra CA file fails every request.
    void tls_data()
    {
        QTest::addColumn<QString>("caFile");
        QTest::addColumn<bool>("works");

        QTest::addRow("extra CA that signed the server") << "ca.pem" << true;
        // The test CA is unknown to the system, so without the extra file the server must be
        // rejected.
        QTest::addRow("no extra CA") << "" << false;
        QTest::addRow("extra CA that did not sign the server") << "other-ca.pem" << false;
        QTest::addRow("missing CA file") << "missing.pem" << false;
        QTest::addRow("empty CA file") << "empty.pem" << false;
        // A readable PEM file that holds a private key. Being able to open the file is not enough;
        // it must yield a certificate.
        QTest::addRow("CA file without a certificate") << "ca.key" << false;
    }

    void tls()
    {
        QFETCH(QString, caFile);
        QFETCH(bool, works);

        std::unique_ptr<QSslServer> listener = tlsServer();
        QVERIFY(listener);
        // The server takes over the listener, so the local pointer is null from here on.
        ScriptedServer server(
            answer(httpReply(200, "application/json", R"({"kid":"k1"})")), std::move(listener));

        HttpClientOptions options = optionsFor(server.url(QStringLiteral("https")));
        // An empty name leaves the option unset, which is the case without an extra CA.
        if (!caFile.isEmpty()) {
            options.extraCaFile = m_dir.filePath(caFile);
        }
        const auto client = platformClient(options);
        const QString path = QStringLiteral("/api/v2/security/public-key");
        if (works) {
            const HttpResponse response = awaitReply(client->get(path, {}));
            QCOMPARE(response.status, 200);
            QVERIFY(response.json.has_value());
            QCOMPARE(response.json->dump(), R"({"kid":"k1"})");
        } else {
            QVERIFY_THROWS_EXCEPTION(HttpClientError, awaitReply(client->get(path, {})));
        }
        // A rejected certificate ends the handshake, and an unusable CA file stops the request, so
        // in neither case does an HTTP request reach the server.
        QCOMPARE(server.requests.size(), works ? 1 : 0);
    }

private:
    // A TLS listener with the throw-away server certificate (signed by ca.pem); null if it cannot load.
    std::unique_ptr<QSslServer> tlsServer() const
    {
        QFile certificateFile(m_dir.filePath("server.pem"));
        QFile keyFile(m_dir.filePath("server.key"));
        if (!certificateFile.open(QIODevice::ReadOnly) || !keyFile.open(QIODevice::ReadOnly)) {
            return nullptr;
        }
        QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
        tls.setLocalCertificate(QSslCertificate(certificateFile.readAll(), QSsl::Pem));
        // The key kind must be stated and has to match the EC keys made in initTestCase().
        tls.setPrivateKey(QSslKey(keyFile.readAll(), QSsl::Ec, QSsl::Pem, QSsl::PrivateKey));
        // This is the server's side: it asks for no client certificate. The client's check of the
        // server is not affected.
        tls.setPeerVerifyMode(QSslSocket::VerifyNone);
        // Data that cannot be parsed gives null objects instead of an error, so this is where a
        // bad file is noticed.
        if (tls.localCertificate().isNull() || tls.privateKey().isNull()) {
            return nullptr;
        }
        auto server = std::make_unique<QSslServer>();
        server->setSslConfiguration(tls);
        return server;
    }

    void writeFile(const QString &name, const QByteArray &content)
    {
        // The file is closed when the function returns, so its content is on disk before openssl
        // is started to read it.
        QFile file(m_dir.filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
    }

    // Runs one openssl command to its end and returns whether it succeeded; on failure the log
    // shows the arguments and the tool's error output.
    bool openssl(const QStringList &arguments)
    {
        QProcess process;
        // Lets the commands use bare file names and keeps everything they write inside the
        // temporary directory.
        process.setWorkingDirectory(m_dir.path());
        process.start(QStringLiteral("openssl"), arguments);
        // The wait also fails if the program cannot be started. A crash is checked separately,
        // because the exit code means something only after a normal exit.
        if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit
            || process.exitCode() != 0) {
            qWarning().noquote() << "openssl" << arguments.join(' ')
                                 << "failed:" << process.readAllStandardError();
            return false;
        }
        return true;
    }

    // Holds the configs, keys and certificates for all tests and deletes them when the test object
    // is destroyed.
    QTemporaryDir m_dir;
};

QIHE_TEST_GUILESS_MAIN(TestQtHttpClient)
#include "tst_qt_http_client.moc"
