// The system's light or dark preference and its text size from the desktop's settings portal:
// the values it sends, and a stand-in portal on the session bus that answers the first read and
// tells its changes.

#include "core/platform/system_color_scheme.h"
#include "core/platform/system_text_scale.h"
#include "support/test_main.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusContext>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QSignalSpy>
#include <QTest>

#include <limits>
#include <memory>
#include <optional>

using namespace qihe::platform;

namespace {

// Feeds PortalColorScheme and PortalTextScale from a FakePortal published on the session bus, and
// checks directly the functions that turn raw variants into a flag or a factor. For each test row
// init() makes a fresh portal, the test sets its fields, startPortal() publishes it, and only then
// is the client created, since it reads at the start. Later changes go out as signals through
// tell(), and cleanup() takes the service off the bus again. Portal and client share one thread,
// so answers and signals arrive only while a test waits.
const QString kService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kInterface = QStringLiteral("org.freedesktop.portal.Settings");

// Each pass adds one QDBusVariant layer: wrapping 1u twice gives a variant in a variant around 1u,
// and zero times gives the value unchanged.
QVariant wrapped(const QVariant &value, int times)
{
    QVariant result = value;
    for (int i = 0; i < times; ++i)
        result = QVariant::fromValue(QDBusVariant(result));
    return result;
}

} // namespace

/// The settings portal's side, on a connection of its own: answers "color-scheme" with `scheme`
/// and "text-scaling-factor" with `textScale` (nothing when none: the portal has no such
/// setting) and may lack ReadOne, as older portals do.
class FakePortal final : public QObject, protected QDBusContext
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Settings")

public:
    std::optional<uint> scheme;
    std::optional<double> textScale;
    bool hasReadOne = true;
    // Method names in call order, whatever the key; tests compare the list to see which calls the
    // client made.
    QStringList asked;

public slots:
    QDBusVariant ReadOne(const QString &group, const QString &key)
    {
        // Recorded before the check, so a refused ReadOne is listed too: an older portal ends with
        // "ReadOne", "Read".
        asked.append(QStringLiteral("ReadOne"));
        if (!hasReadOne) {
            // Once an error reply is sent, QtDBus ignores the slot's return value, so the empty
            // result below never reaches the caller.
            sendErrorReply(QDBusError::UnknownMethod, QStringLiteral("no ReadOne here"));
            return {};
        }
        return answer(group, key);
    }

    // Read wraps the value in one more variant.
    QDBusVariant Read(const QString &group, const QString &key)
    {
        asked.append(QStringLiteral("Read"));
        const QDBusVariant value = answer(group, key);
        // An invalid value means that answer() has already sent an error, so it is passed on as it
        // is. The explicit fromValue keeps the extra layer; passing the QDBusVariant straight to
        // the constructor would merely copy it.
        return value.variant().isValid() ? QDBusVariant(QVariant::fromValue(value)) : value;
    }

private:
    // Must run inside a D-Bus call, because the error reply goes to the caller held by
    // QDBusContext.
    QDBusVariant answer(const QString &group, const QString &key)
    {
        if (group == u"org.gnome.desktop.interface" && key == u"text-scaling-factor" && textScale)
            return QDBusVariant(QVariant::fromValue(*textScale));
        // An unset textScale also ends here, since its group is not the appearance group, and so
        // gets the same NotFound error.
        if (group != u"org.freedesktop.appearance" || key != u"color-scheme" || !scheme) {
            sendErrorReply(
                QStringLiteral("org.freedesktop.portal.Error.NotFound"), QStringLiteral("no such key"));
            return {};
        }
        return QDBusVariant(QVariant::fromValue(*scheme));
    }
};

class TestSystemColorScheme : public QObject
{
    Q_OBJECT

    std::unique_ptr<FakePortal> portal;
    // Empty in tests that never publish the portal; cleanup() relies on this to know whether there
    // is anything to take down.
    std::optional<QDBusConnection> portalBus;

    // Uses a named connection apart from sessionBus(), so that calls really cross the bus. The
    // object is registered before the service name, so a client that finds the name also finds the
    // object.
    void startPortal()
    {
        portalBus = QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("fake-portal"));
        QVERIFY(portalBus->isConnected());
        QVERIFY(portalBus->registerObject(kPath, portal.get(), QDBusConnection::ExportAllSlots));
        QVERIFY(portalBus->registerService(kService));
    }

    // Only queues the signal; the client sees it once the event loop runs. The value is wrapped in
    // a QDBusVariant so that it travels as a D-Bus variant.
    void tell(const QString &group, const QString &key, const QVariant &value)
    {
        QDBusMessage signal = QDBusMessage::createSignal(kPath, kInterface, QStringLiteral("SettingChanged"));
        signal << group << key << QVariant::fromValue(QDBusVariant(value));
        QVERIFY(portalBus->send(signal));
    }

    // A plain literal such as 1 picks this overload, because int to uint is a standard conversion,
    // and so travels as unsigned. A bare 1.5 would land here as well and be cut to 1, which is why
    // the text size tests pass QVariant(1.5) explicitly.
    void tell(const QString &group, const QString &key, uint scheme) { tell(group, key, QVariant::fromValue(scheme)); }

private slots:
    void initTestCase()
    {
        if (!QDBusConnection::sessionBus().isConnected())
            QSKIP("no session bus");
        // Another owner of the name would make registerService() fail, and the client would read
        // the desktop's real settings.
        if (QDBusConnection::sessionBus().interface()->isServiceRegistered(kService))
            QSKIP("a real settings portal runs on this bus");
    }

    void init() { portal = std::make_unique<FakePortal>(); }

    // Runs after every row. The portal object is destroyed last, when the bus no longer refers to
    // it.
    void cleanup()
    {
        if (portalBus) {
            portalBus->unregisterService(kService);
            portalBus->unregisterObject(kPath);
            QDBusConnection::disconnectFromBus(QStringLiteral("fake-portal"));
            // disconnectFromBus() closes the connection only once the last QDBusConnection
            // referring to it is gone. Dropping this one lets the next row open a new connection
            // under the same name.
            portalBus.reset();
        }
        portal.reset();
    }

    void valuesThePortalSends_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<bool>("dark");
        QTest::addRow("prefers dark") << QVariant::fromValue(1u) << true;
        QTest::addRow("prefers light") << QVariant::fromValue(2u) << false;
        QTest::addRow("no preference") << QVariant::fromValue(0u) << false;
        QTest::addRow("in a variant") << wrapped(QVariant::fromValue(1u), 1) << true;
        QTest::addRow("in two variants (Read)") << wrapped(QVariant::fromValue(1u), 2) << true;
        QTest::addRow("a signed number") << QVariant::fromValue(1) << true;
        // QVariant would convert both this text and the flag below to 1, so the expected false
        // requires a look at the stored type, not just a conversion.
        QTest::addRow("text is no number") << QVariant(QStringLiteral("1")) << false;
        QTest::addRow("a flag is no number") << QVariant(true) << false;
        QTest::addRow("nothing") << QVariant() << false;
    }

    void valuesThePortalSends()
    {
        QFETCH(QVariant, value);
        QFETCH(bool, dark);
        QCOMPARE(portalPrefersDark(value), dark);
    }

    void readsThePortalFirst_data()
    {
        QTest::addColumn<bool>("running");
        QTest::addColumn<bool>("hasReadOne");
        QTest::addColumn<int>("scheme"); // -1: the portal has no such setting
        QTest::addColumn<bool>("dark");
        QTest::addColumn<QStringList>("asked");
        QTest::addRow("dark") << true << true << 1 << true << QStringList {"ReadOne"};
        QTest::addRow("light") << true << true << 2 << false << QStringList {"ReadOne"};
        // An UnknownMethod error makes the client try again with Read.
        QTest::addRow("older portal") << true << false << 1 << true << QStringList {"ReadOne", "Read"};
        // NotFound is a final answer: the client does not go on to Read.
        QTest::addRow("setting unknown") << true << true << -1 << false << QStringList {"ReadOne"};
        // The portal object still holds scheme 1 but is never published, so nothing is asked and
        // the result stays light.
        QTest::addRow("no portal") << false << true << 1 << false << QStringList {};
    }

    void readsThePortalFirst()
    {
        QFETCH(bool, running);
        QFETCH(bool, hasReadOne);
        QFETCH(int, scheme);
        QFETCH(bool, dark);
        QFETCH(QStringList, asked);
        portal->hasReadOne = hasReadOne;
        // For -1 the field stays unset; converting it would give a huge unsigned number instead of
        // a missing setting.
        if (scheme >= 0)
            portal->scheme = uint(scheme);
        if (running)
            startPortal();
        PortalColorScheme colors;
        QVERIFY(!colors.isDark()); // light until the portal answers
        // A light result never changes the flag, so there is nothing in it to wait for; those rows
        // wait for the expected number of calls instead.
        if (dark)
            QTRY_VERIFY(colors.isDark());
        else
            QTRY_COMPARE(portal->asked.size(), asked.size());
        // Leaves time for a late change or an unexpected further call, such as a Read after
        // NotFound, before the exact comparison.
        QTest::qWait(50);
        QCOMPARE(colors.isDark(), dark);
        QCOMPARE(portal->asked, asked);
    }

    void followsTheChanges()
    {
        // Starting from 0 means that the first read leaves the flag false and emits nothing, so
        // the spy below counts only what the signals cause.
        portal->scheme = 0u;
        startPortal();
        PortalColorScheme colors;
        QTRY_COMPARE(portal->asked.size(), 1);
        QSignalSpy changed(&colors, &SystemColorScheme::darkChanged);

        tell(QStringLiteral("org.freedesktop.appearance"), QStringLiteral("color-scheme"), 1);
        QTRY_VERIFY(colors.isDark());
        // Other settings change nothing.
        tell(QStringLiteral("org.freedesktop.appearance"), QStringLiteral("accent-color"), 2);
        tell(QStringLiteral("org.gnome.desktop.interface"), QStringLiteral("color-scheme"), 2);
        tell(QStringLiteral("org.freedesktop.appearance"), QStringLiteral("color-scheme"), 2);
        QTRY_VERIFY(!colors.isDark());
        // One change to dark for the value 1, one back to light for the value 2.
        QCOMPARE(changed.size(), 2);
    }

    void textSizesThePortalSends_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<double>("factor");
        QTest::addRow("larger") << QVariant(1.25) << 1.25;
        QTest::addRow("smaller") << QVariant(0.8) << 0.8;
        // The factor passes through unclamped: 3.0 stays 3.0.
        QTest::addRow("beyond what the app draws (clamped by the screens)") << QVariant(3.0) << 3.0;
        QTest::addRow("in two variants (Read)") << wrapped(QVariant(1.5), 2) << 1.5;
        QTest::addRow("a whole number") << QVariant::fromValue(2u) << 2.0;
        // From here on the values are unusable as a factor, and each falls back to the base size
        // of 1.0.
        QTest::addRow("zero") << QVariant(0.0) << 1.0;
        QTest::addRow("negative") << QVariant(-1.5) << 1.0;
        QTest::addRow("not a number") << QVariant(std::numeric_limits<double>::quiet_NaN()) << 1.0;
        QTest::addRow("infinite") << QVariant(std::numeric_limits<double>::infinity()) << 1.0;
        QTest::addRow("text") << QVariant(QStringLiteral("1.5")) << 1.0;
        QTest::addRow("nothing") << QVariant() << 1.0;
    }

    void textSizesThePortalSends()
    {
        QFETCH(QVariant, value);
        QFETCH(double, factor);
        QCOMPARE(portalTextScale(value), factor);
    }

    // Read once (Read on an older portal), then followed; other settings change nothing.
    void textSizeReadAndFollowed_data()
    {
        QTest::addColumn<bool>("hasReadOne");
        QTest::addRow("ReadOne") << true;
        QTest::addRow("older portal") << false;
    }

    void textSizeReadAndFollowed()
    {
        QFETCH(bool, hasReadOne);
        portal->hasReadOne = hasReadOne;
        portal->textScale = 1.25;
        startPortal();
        PortalTextScale scale;
        QCOMPARE(scale.factor(), 1.0); // the base size until the portal answers
        QTRY_COMPARE(scale.factor(), 1.25);
        // Created after the first read has arrived, so the step from 1.0 to 1.25 is not counted.
        QSignalSpy changed(&scale, &SystemTextScale::factorChanged);

        tell(QStringLiteral("org.gnome.desktop.interface"), QStringLiteral("text-scaling-factor"), QVariant(1.5));
        QTRY_COMPARE(scale.factor(), 1.5);
        // The right group with another key, then the right key in another group: both parts have
        // to match.
        tell(QStringLiteral("org.gnome.desktop.interface"), QStringLiteral("cursor-size"), QVariant(2.0));
        tell(QStringLiteral("org.freedesktop.appearance"), QStringLiteral("text-scaling-factor"), QVariant(2.0));
        // An unusable value resets the factor to 1.0 rather than keeping the last good 1.5.
        tell(QStringLiteral("org.gnome.desktop.interface"), QStringLiteral("text-scaling-factor"), QVariant(-3.0));
        QTRY_COMPARE(scale.factor(), 1.0);
        // The steps are 1.25 to 1.5 and 1.5 to 1.0. Signals from one connection arrive in order,
        // so the two unrelated ones were handled before the last; taking either 2.0 would have
        // added a change.
        QCOMPARE(changed.size(), 2);
    }

    // startPortal() is not called, so the read finds no service and the factor has to stay at the
    // base size.
    void textSizeWithoutAPortal()
    {
        PortalTextScale scale;
        QTest::qWait(50);
        QCOMPARE(scale.factor(), 1.0);
    }
};

QIHE_TEST_GUILESS_MAIN(TestSystemColorScheme)
#include "tst_system_color_scheme.moc"
