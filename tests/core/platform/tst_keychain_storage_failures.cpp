// KeychainStorage where the store cannot work. CTest runs this twice: with a session bus address
// where no bus listens (the store is unreachable), and with Qt's event loop without GLib
// (QT_NO_GLIB=1), which never delivers the Secret Service's answers. Either way every call must
// end, promptly, in a SecureStorageError that names the call and never carries the value.

#include "core/platform/keychain_storage.h"
#include "storage_outcome.h"
#include "support/test_main.h"

#include <QFileInfo>
#include <QTest>

using namespace qihe::platform;
using namespace qihe::platform::testing;
using Operation = SecureStorageOperation;

class TestKeychainStorageFailures : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        const QString bus = qEnvironmentVariable("DBUS_SESSION_BUS_ADDRESS");
        const bool unreachable = bus.startsWith(u"unix:path=/nonexistent/"_qs)
            && !QFileInfo::exists(bus.mid(int(qstrlen("unix:path="))));
        if (!unreachable && qEnvironmentVariableIsEmpty("QT_NO_GLIB"))
            QSKIP("run through CTest, which makes the secure store unusable for this test");
    }

    void everyCallFails_data()
    {
        QTest::addColumn<Operation>("operation");
        QTest::addRow("read") << Operation::Read;
        QTest::addRow("write") << Operation::Write;
        QTest::addRow("remove") << Operation::Remove;
    }

    void everyCallFails()
    {
        QFETCH(Operation, operation);
        const QString key = u"qihe.auth.session.v2"_qs;
        const QString value = u"qh2_do-not-leak-this-token"_qs;
        const auto storage = platformSecureStorage();

        Ending ending;
        switch (operation) {
        case Operation::Read:
            ending = settle(storage->read(key), 10000);
            break;
        case Operation::Write:
            ending = settle(storage->write(key, value), 10000);
            break;
        case Operation::Remove:
            ending = settle(storage->remove(key), 10000);
            break;
        }
        QCOMPARE(ending.state, u"storage error"_qs);
        QCOMPARE(ending.error->operation(), operation);
        QCOMPARE(ending.error->key(), key);
        const QString text = QString::fromUtf8(ending.error->what());
        QVERIFY2(text.contains(key), qPrintable(text));
        QVERIFY2(!text.contains(u"do-not-leak"_qs), qPrintable(text));
    }
};

QIHE_TEST_GUILESS_MAIN(TestKeychainStorageFailures)
#include "tst_keychain_storage_failures.moc"
