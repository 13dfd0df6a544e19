// The QML engines' network: the app's own resources load, and no address from outside (a picture's
// source, an image inside a rich text, a request of a script) reaches the network. A listener on
// the loopback stands for the outside host and must see nothing.

#include "core/platform/local_only_network.h"
#include "support/request_listener.h"
#include "support/sample_png.h"
#include "support/test_main.h"

#include <QGuiApplication>
#include <QNetworkReply>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTemporaryFile>
#include <QTest>

#include <memory>

using namespace qihe::local_only;

namespace {

using qihe::testing::RequestListener;

// Waits long enough for a connection that was going to come: a request that leaves does so
// within a few turns of the loop on the loopback.
void letRequestsArrive(const RequestListener &listener, int expected)
{
    if (expected > 0)
        QTRY_VERIFY_WITH_TIMEOUT(listener.connections() >= expected, 5000);
    else
        QTest::qWait(300);
}

} // namespace

class TestLocalOnlyNetwork : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QQuickWindow::setGraphicsApi(QSGRendererInterface::Software); }

    // Every address outside the app's resources is refused at once, without a connection.
    void refusesTheNetwork_data()
    {
        QTest::addColumn<QString>("scheme");
        QTest::addColumn<QString>("path");
        QTest::addRow("http") << QStringLiteral("http") << QStringLiteral("x");
        QTest::addRow("HTTP in capitals") << QStringLiteral("HTTP") << QStringLiteral("x");
        QTest::addRow("https") << QStringLiteral("https") << QStringLiteral("x");
        QTest::addRow("ftp") << QStringLiteral("ftp") << QStringLiteral("x");
        QTest::addRow("file on another host") << QStringLiteral("file") << QStringLiteral("x");
        QTest::addRow("unknown scheme") << QStringLiteral("gopher") << QStringLiteral("x");
    }

    void refusesTheNetwork()
    {
        QFETCH(QString, scheme);
        QFETCH(QString, path);
        RequestListener listener;
        LocalOnlyNetworkAccessManager manager;
        for (auto operation : {QNetworkAccessManager::GetOperation, QNetworkAccessManager::PostOperation}) {
            const QNetworkRequest request(QUrl(listener.url(scheme, path)));
            std::unique_ptr<QNetworkReply> reply(operation == QNetworkAccessManager::GetOperation
                    ? manager.get(request)
                    : manager.post(request, QByteArray("body")));
            QSignalSpy finished(reply.get(), &QNetworkReply::finished);
            QVERIFY(finished.wait(2000));
            QCOMPARE(reply->error(), QNetworkReply::ContentAccessDenied);
            QVERIFY(reply->readAll().isEmpty());
        }
        letRequestsArrive(listener, 0);
        QCOMPARE(listener.requests(), QStringList());
        QCOMPARE(listener.connections(), 0);
    }

    // What the app reads without the network stays readable: data: (the sign-in captcha is one)
    // and files on this device.
    void readsLocalResources()
    {
        LocalOnlyNetworkAccessManager manager;
        QTemporaryFile file;
        QVERIFY(file.open());
        file.write("on this device");
        file.flush();
        const QList<QPair<QUrl, QByteArray>> cases {
            {QUrl(QStringLiteral("data:text/plain;base64,") + QString::fromLatin1(QByteArray("made here").toBase64())),
                QByteArray("made here")},
            {QUrl::fromLocalFile(file.fileName()), QByteArray("on this device")},
        };
        for (const auto &[url, content] : cases) {
            std::unique_ptr<QNetworkReply> reply(manager.get(QNetworkRequest(url)));
            QSignalSpy finished(reply.get(), &QNetworkReply::finished);
            QVERIFY(reply->isFinished() || finished.wait(2000));
            QCOMPARE(reply->error(), QNetworkReply::NoError);
            QCOMPARE(reply->readAll(), content);
        }
    }

    // An engine that is confined fetches nothing for a picture, an image inside a rich text or a
    // script's request; the same engine unconfined does (the listener would see a leak).
    void engineFetchesNothing_data()
    {
        QTest::addColumn<bool>("confined");
        QTest::addRow("confined") << true;
        QTest::addRow("unconfined, as before") << false;
    }

    void engineFetchesNothing()
    {
        QFETCH(bool, confined);
        RequestListener listener;
        QQmlEngine engine;
        if (confined)
            confineToLocalResources(engine);
        const QString captcha = QStringLiteral("data:image/png;base64,") + QString::fromLatin1(qihe::testing::samplePng(4, 4, Qt::red).toBase64());
        QQmlComponent component(&engine);
        component.setData(QStringLiteral("import QtQuick\n"
                                         "Item {\n"
                                         "  width: 300; height: 300\n"
                                         "  property alias picture: picture\n"
                                         "  property alias captcha: captcha\n"
                                         "  property alias rich: rich\n"
                                         "  Image { id: picture; source: \"%1\" }\n"
                                         "  Image { id: captcha; source: \"%2\" }\n"
                                         "  Text { id: rich; textFormat: Text.RichText; text: \"<img src=\\\"%3\\\"> <b>x</b>\" }\n"
                                         "  Component.onCompleted: {\n"
                                         "    const request = new XMLHttpRequest();\n"
                                         "    request.open(\"GET\", \"%4\");\n"
                                         "    request.send();\n"
                                         "  }\n"
                                         "}\n")
                              .arg(listener.url(QStringLiteral("http"), QStringLiteral("picture")), captcha,
                                  listener.url(QStringLiteral("http"), QStringLiteral("rich")),
                                  listener.url(QStringLiteral("http"), QStringLiteral("script")))
                              .toUtf8(),
            QUrl(QStringLiteral("qrc:/probe.qml")));
        QQuickWindow window;
        std::unique_ptr<QQuickItem> root(qobject_cast<QQuickItem *>(component.create()));
        QVERIFY2(root, qPrintable(component.errorString()));
        root->setParentItem(window.contentItem());
        window.resize(300, 300);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.grabWindow();

        auto *picture = root->property("picture").value<QQuickItem *>();
        auto *captchaImage = root->property("captcha").value<QQuickItem *>();
        // The app's own picture loads either way.
        QTRY_COMPARE(captchaImage->property("status").toInt(), 1); // Image.Ready
        if (confined) {
            QTRY_COMPARE(picture->property("status").toInt(), 3); // Image.Error
            letRequestsArrive(listener, 0);
            QCOMPARE(listener.requests(), QStringList());
            QCOMPARE(listener.connections(), 0);
        } else {
            letRequestsArrive(listener, 3);
            QTRY_COMPARE(listener.requests().size(), 3);
            QStringList requests = listener.requests();
            requests.sort();
            QCOMPARE(requests,
                QStringList({QStringLiteral("GET /picture HTTP/1.1"), QStringLiteral("GET /rich HTTP/1.1"),
                    QStringLiteral("GET /script HTTP/1.1")}));
        }
    }

    // The engine's maker chose a factory: it is kept.
    void keepsAChosenFactory()
    {
        QQmlEngine engine;
        LocalOnlyNetworkFactory chosen;
        engine.setNetworkAccessManagerFactory(&chosen);
        confineToLocalResources(engine);
        QCOMPARE(engine.networkAccessManagerFactory(), &chosen);
        QQmlEngine other;
        confineToLocalResources(other);
        QVERIFY(other.networkAccessManagerFactory());
        QVERIFY(qobject_cast<LocalOnlyNetworkAccessManager *>(other.networkAccessManager()));
    }
};

QIHE_TEST_MAIN(TestLocalOnlyNetwork)
#include "tst_local_only_network.moc"
