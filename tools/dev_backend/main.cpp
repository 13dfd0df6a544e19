// The local HTTPS stand-in for the app's backend. See README.md beside this file.

#include "auth_operations.h"
#include "backend_server.h"
#include "campus_operations.h"
#include "cashier_pages.h"
#include "web_test_pages.h"
#include "dev_operations.h"
#include "operations.h"
#include "ops_operations.h"
#include "password_reset_operations.h"
#include "wechat_pages.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QSocketNotifier>
#include <QSslCertificate>
#include <QSslKey>

#include <csignal>
#include <cstdio>
#include <sys/socket.h>
#include <unistd.h>

using namespace qihe::dev_backend;

namespace {

// The signal handler writes to end 1 and the event loop watches end 0. It is global because a
// handler receives nothing but the signal number.
int signalPipe[2] = {-1, -1};

// Runs in signal context, where Qt calls are not allowed but write() is. The byte's value has no
// meaning; its arrival wakes the notifier.
void onQuitSignal(int)
{
    const char byte = 1;
    [[maybe_unused]] const auto written = ::write(signalPipe[1], &byte, 1);
}

// SIGTERM and SIGINT end the event loop, so the process exits normally (and the sanitizers report).
void quitOnSignals(QCoreApplication &app)
{
    // Without the socket pair no handlers are installed, so the signals keep their default action
    // and end the process directly.
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, signalPipe) != 0)
        return;
    // The pair and its notifier exist before sigaction() below, so the handler never sees the -1
    // descriptors. The application owns the notifier.
    auto *notifier = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, &app);
    QObject::connect(notifier, &QSocketNotifier::activated, &app, [] { QCoreApplication::quit(); });
    struct sigaction action = {};
    action.sa_handler = onQuitSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
}

// Ends the process with status 2. Being noreturn, it lets readKey() finish without a return value.
[[noreturn]] void fail(const QString &message)
{
    std::fprintf(stderr, "dev_backend: %s\n", qPrintable(message));
    std::exit(2);
}

// The server certificate's key may be EC or RSA; QSslKey is silently null for the wrong algorithm.
QSslKey readKey(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        fail(QStringLiteral("cannot read %1 (run scripts/dev-cert)").arg(path));
    const QByteArray pem = file.readAll();
    // Tries EC, then RSA, on the same bytes, and takes the first that parses.
    for (const auto algorithm : {QSsl::Ec, QSsl::Rsa}) {
        QSslKey key(pem, algorithm, QSsl::Pem, QSsl::PrivateKey);
        if (!key.isNull())
            return key;
    }
    fail(QStringLiteral("%1 holds no EC or RSA private key").arg(path));
}

void writePortFile(const QString &path, quint16 port)
{
    QSaveFile file(path); // a temporary file renamed into place: readers never see a partial number
    // Only commit() puts the file in place; if any step fails, an earlier port file keeps its
    // content.
    if (!file.open(QIODevice::WriteOnly) || file.write(QByteArray::number(port) + '\n') < 0 || !file.commit())
        fail(QStringLiteral("cannot write the port file %1").arg(path));
}

} // namespace

// Everything that can be refused cheaply (arguments, certificate, key) is checked first, then
// operations are registered, then the ports are opened, and the port file comes last.
int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("dev_backend"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("The local HTTPS stand-in for the app's backend."));
    parser.addHelpOption();
    const QCommandLineOption portOption(QStringLiteral("port"),
        QStringLiteral("Port on 127.0.0.1 (and ::1); 0 picks a free one."), QStringLiteral("N"));
    const QCommandLineOption portFileOption(QStringLiteral("port-file"),
        QStringLiteral("Write the port number here once listening."), QStringLiteral("F"));
    const QCommandLineOption certDirOption(QStringLiteral("cert-dir"),
        QStringLiteral("Folder with server.pem and server.key (scripts/dev-cert)."), QStringLiteral("DIR"),
        QStringLiteral(QIHE_SOURCE_DIR "/.dev/certs"));
    const QCommandLineOption testControlOption(QStringLiteral("test-control"),
        QStringLiteral("Serve /__test/control and /__test/stats on loopback."));
    const QCommandLineOption dataOption(
        QStringLiteral("data"), QStringLiteral("Folder of sample data."), QStringLiteral("DIR"));
    parser.addOptions({portOption, portFileOption, certDirOption, testControlOption, dataOption});
    WechatPages::addOptions(parser);
    // Exits by itself for --help and for unknown options, so all options, including those of
    // WechatPages, must be added before it.
    parser.process(app);
    if (!parser.positionalArguments().isEmpty())
        fail(QStringLiteral("unexpected argument %1").arg(parser.positionalArguments().constFirst()));

    bool portOk = false;
    // The upper limit matters for the quint16 cast further down, where 65536 would wrap to 0 and
    // mean "pick a free port".
    const uint requestedPort = parser.value(portOption).toUInt(&portOk);
    if (!parser.isSet(portOption) || !portOk || requestedPort > 65535)
        fail(QStringLiteral("--port N (0 to 65535) is required"));
    // A script that asks for a free port needs the file to learn which one it got.
    if (requestedPort == 0 && !parser.isSet(portFileOption))
        fail(QStringLiteral("--port 0 needs --port-file F"));

    const QDir certDir(parser.value(certDirOption));
    // The first certificate in the file is the one handed to both servers below, so the server's
    // own must lead.
    const QList<QSslCertificate> chain
        = QSslCertificate::fromPath(certDir.filePath(QStringLiteral("server.pem")), QSsl::Pem);
    if (chain.isEmpty())
        fail(QStringLiteral("no certificate in %1 (run scripts/dev-cert)")
                 .arg(certDir.filePath("server.pem")));
    const QSslKey key = readKey(certDir.filePath(QStringLiteral("server.key")));

    OperationRegistry operations;
    addDevOperations(operations);
    addAuthOperations(operations);
    addPasswordResetOperations(operations);
    // The inner call runs first and returns the card cashier, so the pages and the campus
    // operations share one set of orders.
    addCashierPages(operations, addCampusOperations(operations)); // after the sign-in: it checks their sessions
    addOpsOperations(operations);
    if (parser.isSet(testControlOption))
        addWebTestPages(operations);
    // Gets the registry before it is moved into the server below; anything registered on
    // `operations` after that move would not be served.
    WechatPages wechatPages(operations);

    BackendServer::Options options;
    options.testControl = parser.isSet(testControlOption);
    options.dataDir = parser.value(dataOption);
    BackendServer server(options, std::move(operations));
    // Set before listen(), so no connection can arrive without a certificate in place.
    server.sslSetup(chain.constFirst(), key);

    // Returns the port really opened, which differs from the request when that was 0. A result of
    // 0 means failure.
    const quint16 port = server.listen(QHostAddress::LocalHost, quint16(requestedPort));
    if (port == 0)
        fail(QStringLiteral("cannot listen on 127.0.0.1:%1").arg(requestedPort));
    // The app's default origin names "localhost", which may resolve to ::1 first.
    const bool ipv6 = server.listen(QHostAddress::LocalHostIPv6, port) != 0;
    // Failing here ends with the same status as fail(). A missing IPv6 listener, by contrast, is
    // tolerated and only shortens the line printed below.
    if (!wechatPages.start(parser, chain.constFirst(), key))
        return 2;
    // Written only after the listeners are up, so a script that waits for the file finds the port
    // already open.
    if (parser.isSet(portFileOption))
        writePortFile(parser.value(portFileOption), port);

    // Installed before the event loop starts, since the quit it triggers acts on a running loop.
    quitOnSignals(app);
    std::fprintf(stdout, "dev_backend: https://127.0.0.1:%u%s%s\n", unsigned(port),
        ipv6 ? " and https://[::1]:" : "", ipv6 ? qPrintable(QString::number(port)) : "");
    // Output to a pipe is buffered in blocks, so without the flush a reader would not see the line
    // while the loop runs.
    std::fflush(stdout);
    return app.exec();
}
