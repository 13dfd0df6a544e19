// The foreground flag follows the application's state: only Qt::ApplicationActive is resumed.

#include "core/platform/app_lifecycle.h"

#include <QGuiApplication>
#include <QSignalSpy>
#include <QTest>

using qihe::platform::AppLifecycle;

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
        QCOMPARE(flips.size(), resumed ? 0 : 1);
    }

    void flipsOnlyWhenTheForegroundChanges()
    {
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

    void followsTheApplication()
    {
        AppLifecycle lifecycle(Qt::ApplicationSuspended);
        lifecycle.follow(*qGuiApp);
        QCOMPARE(lifecycle.state(), qGuiApp->applicationState());
    }
};

QTEST_MAIN(TestAppLifecycle)
#include "tst_app_lifecycle.moc"
