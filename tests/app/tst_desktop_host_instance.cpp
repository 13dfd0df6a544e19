// One desktop host per user: a later start hands its addresses to the running one and ends.
#include "single_instance.h"
#include "support/test_main.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using qihe::desktop_host::SingleInstance;

class DesktopHostInstanceTest : public QObject
{
    Q_OBJECT

    QTemporaryDir folder;

    // A path in the test's own folder, so no test meets a host the user has running. All tests
    // share it, and their instances are locals that go before the next test begins.
    QString socketName() const { return folder.filePath(QStringLiteral("qihe-desktop-host")); }

private Q_SLOTS:
    void init() { QVERIFY(folder.isValid()); }

    void laterStartsReachTheRunningOne_data()
    {
        QTest::addColumn<QStringList>("addresses");
        QTest::addRow("the widget's address") << QStringList {QStringLiteral("zuzazire://schedule")};
        QTest::addRow("a plain start") << QStringList {};
        QTest::addRow("several, blank ones dropped") << QStringList {
            QStringLiteral("zuzazire://schedule"), QStringLiteral("  "), QStringLiteral("https://a.example")};
    }

    void laterStartsReachTheRunningOne()
    {
        QFETCH(QStringList, addresses);
        SingleInstance running(socketName());
        QVERIFY(running.listen());
        // The spy comes before the forward so that no signal is missed. Both instances live in
        // this thread, and wait() runs the event loop that gives the running one its turn.
        QSignalSpy activated(&running, &SingleInstance::activated);

        SingleInstance later(socketName());
        QVERIFY(later.forwardToRunning(addresses));
        QVERIFY(activated.wait());
        // Blank addresses go, the others arrive untrimmed and in order: of the three in the last
        // row, the first and third remain. An empty list still has to activate the running host.
        QStringList expected;
        for (const QString &address : addresses) {
            if (!address.trimmed().isEmpty())
                expected << address;
        }
        QCOMPARE(activated.takeFirst().at(0).toStringList(), expected);
    }

    void theFirstStartFindsNobody()
    {
        SingleInstance first(socketName());
        // The failed forward must leave the same object able to listen, since a first start does
        // both in this order.
        QVERIFY(!first.forwardToRunning({QStringLiteral("zuzazire://schedule")}, 200));
        QVERIFY(first.listen());
        QVERIFY(first.isListening());
    }

    // A host that crashed leaves its socket file: the next one takes the name over.
    void aSocketLeftBehindIsReplaced()
    {
        // A plain file with nobody behind it plays the socket; the forward has to fail on it and
        // listen() has to take the name over.
        QFile leftOver(socketName());
        QVERIFY(leftOver.open(QIODevice::WriteOnly));
        leftOver.close();

        SingleInstance next(socketName());
        QVERIFY(!next.forwardToRunning({}, 200));
        QVERIFY(next.listen());
        QSignalSpy activated(&next, &SingleInstance::activated);
        QVERIFY(SingleInstance(socketName()).forwardToRunning({QStringLiteral("zuzazire://schedule")}));
        QVERIFY(activated.wait());
    }

    void anOversizedMessageIsCut()
    {
        SingleInstance running(socketName());
        QVERIFY(running.listen());
        QSignalSpy activated(&running, &SingleInstance::activated);
        // Twice the limit goes out and the forward still succeeds; one address of exactly
        // kMaxMessage characters comes in.
        const QString huge(int(SingleInstance::kMaxMessage) * 2, QLatin1Char('a'));
        QVERIFY(SingleInstance(socketName()).forwardToRunning({huge}));
        QVERIFY(activated.wait());
        const QStringList received = activated.takeFirst().at(0).toStringList();
        QCOMPARE(received.size(), 1);
        QCOMPARE(received.first().size(), SingleInstance::kMaxMessage);
    }
};

QIHE_TEST_GUILESS_MAIN(DesktopHostInstanceTest)
#include "tst_desktop_host_instance.moc"
