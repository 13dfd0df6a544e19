#pragma once

#include <QAbstractHttpServer>
#include <QCommandLineOption>
#include <QString>

#include <map>
#include <string>

class QCommandLineParser;
class QSslCertificate;
class QSslKey;

namespace qihe::dev_backend {

class OperationRegistry;

/// The school's WeChat authorisation pages, as the app's embedded web view loads them: the page at
/// "/authserver/login?service=<portal address>" shows a stand-in QR code (in a frame, with a
/// "weixin" link that opens WeChat) and waits for the scan; once the test control confirms the
/// scan ("wechat_confirm"), the page redirects to the portal address with a ticket, as the
/// school's page does. The portal itself is not served: the app catches that redirect.
///
/// Served on a port of its own (443 in the local run, where the app's challenge addresses point
/// when the school's single-sign-on host is "localhost"), over the backend's certificate.
class WechatPages final : public QAbstractHttpServer
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(WechatPages)

public:
    /// Registers the immediate control scenario "wechat_confirm" in `registry`; the pages must
    /// outlive the server that runs it.
    explicit WechatPages(OperationRegistry &registry, QObject *parent = nullptr);
    ~WechatPages() override;

    /// --wechat-pages-port N and --wechat-pages-port-file F.
    static void addOptions(QCommandLineParser &parser);

    /// With --wechat-pages-port, listens on 127.0.0.1 (and ::1) at that port. A port that cannot be
    /// bound is reported on the console and the backend runs on without the pages (WeChat sign-in
    /// then cannot finish in the app); with port 0, it is fatal. False only when fatal.
    bool start(const QCommandLineParser &parser, const QSslCertificate &certificate, const QSslKey &key);

protected:
    bool handleRequest(const QHttpServerRequest &request, QTcpSocket *socket) override;
    void missingHandler(const QHttpServerRequest &request, QTcpSocket *socket) override;

private:
    struct Challenge
    {
        std::string serviceUrl;
        std::string redirectUrl; // set once the scan is confirmed
    };

    struct Reply
    {
        int status = 200;
        QByteArray contentType = "text/html; charset=utf-8";
        QByteArray body;
    };

    Reply loginPage(const QHttpServerRequest &request);
    Reply qrFrame(const QHttpServerRequest &request) const;
    Reply pollReply(const QHttpServerRequest &request) const;
    void send(const QHttpServerRequest &request, QTcpSocket *socket, const Reply &reply);

    std::map<std::string, Challenge> m_challenges; // by state, as the pages were shown
    std::string m_latestState;
};

} // namespace qihe::dev_backend
