// KeychainStorage against the session's real Secret Service. scripts/test runs CTest inside a
// private D-Bus session with an unlocked gnome-keyring in a throw-away home. Run by hand in a
// desktop session, it uses that session's keyring: every item it writes is named
// "qihe.test.<uuid>...." and removed again, so the app's own items are never touched.

#include "core/platform/keychain_storage.h"
#include "storage_outcome.h"
#include "support/test_main.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusReply>
#include <QTest>
#include <QUuid>

using namespace qihe::platform;
using namespace qihe::platform::testing;

namespace {

const QString secretService = QStringLiteral("org.freedesktop.secrets");

QString longText(int length)
{
    QString text;
    text.reserve(length);
    for (int i = 0; text.size() < length; ++i)
        text += QStringLiteral("%1;").arg(i);
    text.truncate(length);
    return text;
}

} // namespace

class TestKeychainStorage : public QObject
{
    Q_OBJECT

public:
    // A key of this run, never one of the app's own items.
    QString key(const QString &name)
    {
        const QString key = m_prefix + name;
        if (!m_used.contains(key))
            m_used.append(key);
        return key;
    }

private slots:
    void initTestCase()
    {
        if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
            QSKIP("no D-Bus session bus (DBUS_SESSION_BUS_ADDRESS is not set), so no Secret Service: "
                  "run it through scripts/test, which gives CTest a private session with an unlocked "
                  "gnome-keyring");
        const QDBusConnectionInterface *bus = QDBusConnection::sessionBus().interface();
        QVERIFY2(bus, "cannot connect to the D-Bus session bus");
        // gnome-keyring-daemon --unlock may return a few milliseconds before it owns the name. A
        // call in that gap makes the bus start a second, locked daemon; wait for the first instead.
        const bool registered
            = QTest::qWaitFor([bus] { return bus->isServiceRegistered(secretService).value(); }, 5000);
        QVERIFY2(registered,
            "no Secret Service (org.freedesktop.secrets) on the session bus: start "
            "gnome-keyring-daemon --unlock --components=secrets in the session, as scripts/test does");
        // Without a default collection nothing can be stored. That is what a session looks like when
        // the daemon started by activation won the name: its login keyring was never unlocked.
        QDBusMessage readAlias = QDBusMessage::createMethodCall(secretService, u"/org/freedesktop/secrets"_qs,
            u"org.freedesktop.Secret.Service"_qs, u"ReadAlias"_qs);
        readAlias << u"default"_qs;
        const QDBusReply<QDBusObjectPath> collection = QDBusConnection::sessionBus().call(readAlias);
        QVERIFY2(collection.isValid() && collection.value().path() != u"/",
            "the Secret Service has no default collection: was its daemon started by D-Bus activation "
            "instead of gnome-keyring-daemon --unlock?");
        m_prefix = QStringLiteral("qihe.test.%1.").arg(QUuid::createUuid().toString(QUuid::WithoutBraces));
    }

    void cleanupTestCase()
    {
        KeychainStorage storage;
        for (const QString &used : std::as_const(m_used))
            settle(storage.remove(used));
    }

    void roundTrip_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addRow("ASCII") << "qh2_0123456789abcdef";
        QTest::addRow("JSON with quotes, backslashes and line breaks")
            << "{\"accessToken\":\"qh2_x\",\"note\":\"a \\\"b\\\" \\\\ "
               "c\",\n\t\"expiresAt\":\"2025-09-01T08:00:00Z\"}";
        QTest::addRow("non-ASCII")
            << u"张三 · 电费 ¥12.50 · e\u0301 · 🎓 · \u202Eright to left\u202C · \u3000"_qs;
        QTest::addRow("64 KB") << longText(64 * 1024);
        QTest::addRow("64 K CJK characters") << QString(64 * 1024, QChar(u'课'));
        QTest::addRow("empty") << QString();
    }

    void roundTrip()
    {
        QFETCH(QString, value);
        const QString name = key(QString::fromUtf8(QTest::currentDataTag()).replace(QLatin1Char(' '), '-'));
        QCOMPARE(settle(KeychainStorage().write(name, value)).summary(), u"done"_qs);

        // A storage of its own reads it: the text comes from the store, not from memory.
        const Ending read = settle(KeychainStorage().read(name));
        QCOMPARE(read.state, u"text"_qs);
        QCOMPARE(read.text.size(), value.size());
        QVERIFY(read.text == value);
    }

    void replaceThenRemove()
    {
        KeychainStorage storage;
        const QString name = key(QStringLiteral("replaced"));
        QCOMPARE(settle(storage.write(name, u"first"_qs)).summary(), u"done"_qs);
        QCOMPARE(settle(storage.write(name, u"second"_qs)).summary(), u"done"_qs);
        QCOMPARE(settle(storage.read(name)).summary(), u"text: second"_qs);

        QCOMPARE(settle(storage.remove(name)).summary(), u"done"_qs);
        QCOMPARE(settle(storage.read(name)).summary(), u"none"_qs);
        QCOMPARE(settle(storage.remove(name)).summary(), u"done"_qs);
    }

    void absentItem()
    {
        KeychainStorage storage;
        const QString name = key(QStringLiteral("never-written"));
        QCOMPARE(settle(storage.read(name)).summary(), u"none"_qs);
        QCOMPARE(settle(storage.remove(name)).summary(), u"done"_qs);
    }

    void callsReachTheStoreInCallOrder()
    {
        KeychainStorage storage;
        const QString name = key(QStringLiteral("ordered"));
        // Started together, none awaited before the next starts, awaited backwards.
        auto first = storage.write(name, u"1"_qs);
        auto second = storage.read(name);
        auto third = storage.write(name, u"2"_qs);
        auto fourth = storage.remove(name);
        auto fifth = storage.read(name);
        QCOMPARE(settle(std::move(fifth)).summary(), u"none"_qs);
        QCOMPARE(settle(std::move(fourth)).summary(), u"done"_qs);
        QCOMPARE(settle(std::move(third)).summary(), u"done"_qs);
        QCOMPARE(settle(std::move(second)).summary(), u"text: 1"_qs);
        QCOMPARE(settle(std::move(first)).summary(), u"done"_qs);
    }

    void keysAreItemNamesAsGiven()
    {
        // Keys that differ only in case or in a trailing character are different items.
        const QStringList names = {key(u"Theme.v1"_qs), key(u"theme.v1"_qs), key(u"theme.v1."_qs)};
        KeychainStorage storage;
        for (const QString &name : names)
            QCOMPARE(settle(storage.write(name, name)).summary(), u"done"_qs);
        for (const QString &name : names)
            QCOMPARE(settle(storage.read(name)).summary(), u"text: "_qs + name);
    }

    void oneServiceForEveryStorage()
    {
        const auto writer = platformSecureStorage();
        const auto reader = platformSecureStorage();
        QVERIFY(writer != reader);
        const auto *keychain = dynamic_cast<const KeychainStorage *>(reader.get());
        QVERIFY(keychain);
        QCOMPARE(keychain->service(), KeychainStorage::defaultService());

        const QString name = key(QStringLiteral("shared"));
        QCOMPARE(settle(writer->write(name, u"seen by all"_qs)).summary(), u"done"_qs);
        QCOMPARE(settle(reader->read(name)).summary(), u"text: seen by all"_qs);

        // The service name is part of the item's identity.
        KeychainStorage elsewhere(KeychainStorage::defaultService() + u"-elsewhere"_qs);
        QCOMPARE(settle(elsewhere.read(name)).summary(), u"none"_qs);
        QCOMPARE(settle(elsewhere.remove(name)).summary(), u"done"_qs);
        QCOMPARE(settle(reader->read(name)).summary(), u"text: seen by all"_qs);
    }

    void refusesTextWithNul()
    {
        // The Secret Service keeps text as a C string and would cut it at the NUL without a word.
        KeychainStorage storage;
        const QString name = key(QStringLiteral("nul"));
        QCOMPARE(settle(storage.write(name, u"kept"_qs)).summary(), u"done"_qs);
        const QString secret = u"secret"_qs + QChar(u'\0') + u"tail"_qs;
        const Ending ending = settle(storage.write(name, secret));
        QCOMPARE(ending.summary(), u"storage error: write "_qs + name);
        QVERIFY(!QString::fromUtf8(ending.error->what()).contains(u"secret"_qs));
        QCOMPARE(settle(storage.read(name)).summary(), u"text: kept"_qs);
    }

    void outlivesItsStorage()
    {
        // Operations finish on their own when the storage that started them is gone.
        const QString name = key(QStringLiteral("orphan"));
        auto storage = std::make_unique<KeychainStorage>();
        auto write = storage->write(name, u"orphan"_qs);
        auto read = storage->read(name);
        storage.reset();
        QCOMPARE(settle(std::move(write)).summary(), u"done"_qs);
        QCOMPARE(settle(std::move(read)).summary(), u"text: orphan"_qs);
    }

private:
    QString m_prefix;
    QStringList m_used;
};

QIHE_TEST_GUILESS_MAIN(TestKeychainStorage)
#include "tst_keychain_storage.moc"
