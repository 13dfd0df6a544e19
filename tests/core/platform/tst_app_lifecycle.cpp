// The foreground flag follows the application's state: only Qt::ApplicationActive is resumed.

#include "core/platform/app_lifecycle.h"
#include "support/test_main.h"

#include <QGuiApplication>
#include <QSignalSpy>
#include <QTest>

using qihe::platform::AppLifecycle;

// Two tests drive AppLifecycle through setState(), the third through follow() and the
// application's own signal. Each run builds a fresh lifecycle, so no state carries over between
// rows.
class TestAppLifecycle : public QObject
{
    Q_OBJECT

private slots:
    void onlyActiveIsResumed_data()
    {
        QTest::addColumn<int>("state");
        QTest::addColumn<bool>("resumed");
        QTest::addRow("active") << int(Qt::ApplicationActive) << true;
        QTest::addRow("inactive (focus lost)") << int(Qt::ApplicationInactive) << false;
        QTest::addRow("hidden") << int(Qt::ApplicationHidden) << false;
        QTest::addRow("suspended") << int(Qt::ApplicationSuspended) << false;
    }

    void onlyActiveIsResumed()
    {
        QFETCH(int, state);
        QFETCH(bool, resumed);
        AppLifecycle lifecycle;
        QSignalSpy flips(&lifecycle, &AppLifecycle::resumedChanged);
        lifecycle.setState(Qt::ApplicationState(state));
        QCOMPARE(lifecycle.isResumed(), resumed);
        // A default-constructed lifecycle already counts as resumed, so Active gives no signal
        // while each other state flips the flag to false once.
        QCOMPARE(flips.size(), resumed ? 0 : 1);
    }

    void flipsOnlyWhenTheForegroundChanges()
    {
        // Starting suspended makes the flag false. Hidden and Inactive change the state but not
        // the flag, Active flips it to true, the repeated Active gives no signal, and the last
        // Inactive flips it back: five calls, four state changes, two flips.
        AppLifecycle lifecycle(Qt::ApplicationSuspended);
        QSignalSpy flips(&lifecycle, &AppLifecycle::resumedChanged);
        QSignalSpy states(&lifecycle, &AppLifecycle::stateChanged);
        lifecycle.setState(Qt::ApplicationHidden);
        lifecycle.setState(Qt::ApplicationInactive);
        lifecycle.setState(Qt::ApplicationActive);
        lifecycle.setState(Qt::ApplicationActive);
        lifecycle.setState(Qt::ApplicationInactive);
        QCOMPARE(states.size(), 4);
        QCOMPARE(flips.size(), 2);
        QCOMPARE(flips.at(0).at(0).toBool(), true);
        QCOMPARE(flips.at(1).at(0).toBool(), false);
    }

    // What the application reports, in order, and what the app makes of it: the launch (Inactive
    // before the window first shows) is no departure, so the first activation is no return.
    void followsTheApplication_data()
    {
        QTest::addColumn<QList<int>>("reports");
        QTest::addColumn<QList<bool>>("flips");
        QTest::addColumn<bool>("resumed");
        const int active = Qt::ApplicationActive, inactive = Qt::ApplicationInactive,
                  hidden = Qt::ApplicationHidden;
        QTest::addRow("launch, window shows") << QList<int> {active} << QList<bool> {} << true;
        QTest::addRow("launch, focus lost") << QList<int> {active, inactive} << QList<bool> {false} << false;
        QTest::addRow("a real return") << QList<int> {active, inactive, active} << QList<bool> {false, true}
                                       << true;
        // Hidden, unlike the Inactive of the launch, is a departure even before the first
        // activation, so the Active after it counts as a return.
        QTest::addRow("sent away before the window showed")
            << QList<int> {hidden, active} << QList<bool> {false, true} << true;
    }

    void followsTheApplication()
    {
        QFETCH(QList<int>, reports);
        QFETCH(QList<bool>, flips);
        QFETCH(bool, resumed);
        // Without a window the application is still launching.
        QCOMPARE(qGuiApp->applicationState(), Qt::ApplicationInactive);
        AppLifecycle lifecycle;
        QSignalSpy seen(&lifecycle, &AppLifecycle::resumedChanged);
        // The application is still Inactive here, yet the flag must stay true; copying that state
        // would turn the first activation into a return.
        lifecycle.follow(*qGuiApp);
        QVERIFY(lifecycle.isResumed());
        // Emitting the signal by hand does not change applicationState(), so the lifecycle has to
        // go by the signal's argument.
        for (const int state : reports)
            emit qGuiApp->applicationStateChanged(Qt::ApplicationState(state));
        QList<bool> got;
        for (const QList<QVariant> &flip : seen)
            got.append(flip.at(0).toBool());
        QCOMPARE(got, flips);
        QCOMPARE(lifecycle.isResumed(), resumed);
    }
};

// qGuiApp is an unchecked cast of the application object, so this test needs a main that creates a
// QGuiApplication.
QIHE_TEST_MAIN(TestAppLifecycle)
#include "tst_app_lifecycle.moc"
