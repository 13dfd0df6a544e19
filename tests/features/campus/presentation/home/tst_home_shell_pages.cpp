// The pages the home shell opens: the placeholder of a feature, the announcement center whose
// route actions come back to the shell, the counted covering that keeps the home clock off while
// any pushed page is open, and the spinner flag of the home tab's pull to refresh.
#include "campus_scenario.h"
#include "support/test_main.h"

#include "support/event_loop.h"

#include <QSignalSpy>
#include <QTest>

using namespace qihe;
using namespace qihe::testing;
using campus::HomeShellModel;

class HomeShellPagesTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<CampusScenario> scenario;

    // A shell past its first frame, its clock running.
    HomeShellModel *shownShell()
    {
        HomeShellModel *shell = scenario->homeShell();
        drainEvents();
        return shell;
    }

private Q_SLOTS:
    void init() { scenario = std::make_unique<CampusScenario>(); }
    void cleanup() { scenario.reset(); }

    void coveringIsCounted()
    {
        HomeShellModel *shell = shownShell();
        QVERIFY(scenario->homeClockRunning());
        shell->pageCovered(); // the announcement center
        shell->pageCovered(); // a second center over the first
        QVERIFY(!scenario->homeClockRunning());
        shell->pageUncovered(); // the second one popped: the first still covers
        QVERIFY(!scenario->homeClockRunning());
        QVERIFY(!shell->isActive());
        shell->pageUncovered();
        QVERIFY(scenario->homeClockRunning());
        // A quick entry's own flag and a pushed page add up the same way.
        shell->setCovered(true);
        shell->pageCovered();
        shell->setCovered(false);
        QVERIFY(!scenario->homeClockRunning());
        shell->pageUncovered();
        QVERIFY(scenario->homeClockRunning());
    }

    // The shell's center page hands its route actions to handleOpsRoute() (the QML test of the
    // shell drives that page; the update sheet it opens is a manual check there).
    void centerRoutesComeBackToTheShell()
    {
        HomeShellModel *shell = shownShell();
        QVERIFY(shell->ops());
        QSignalSpy another(shell, &HomeShellModel::announcementsRequested);
        QSignalSpy feedback(shell, &HomeShellModel::feedbackRequested);
        QSignalSpy updates(shell, &HomeShellModel::updateSheetRequested);
        shell->handleOpsRoute(QStringLiteral("announcements"));
        shell->handleOpsRoute(QStringLiteral("feedback"));
        shell->handleOpsRoute(QStringLiteral("schedule"));
        shell->handleOpsRoute(QStringLiteral("updates"));
        QCOMPARE(another.size(), 1);
        QCOMPARE(feedback.size(), 1);
        QCOMPARE(updates.size(), 1);
        QCOMPARE(shell->selectedTab(), 1);
    }

    void openFeatureAsksForItsPlaceholder()
    {
        HomeShellModel *shell = shownShell();
        QSignalSpy features(shell, &HomeShellModel::featureRequested);
        shell->openFeature(QStringLiteral("毕业情况"));
        QCOMPARE(features.size(), 1);
        QCOMPARE(features.at(0).at(0).toString(), QStringLiteral("毕业情况"));
        shell->dispose();
        shell->openFeature(QStringLiteral("毕业情况"));
        QCOMPARE(features.size(), 1);
    }

    void refreshingLastsUntilEveryLoadEnded()
    {
        HomeShellModel *shell = shownShell();
        QSignalSpy changes(shell, &HomeShellModel::refreshingChanged);
        // The loads fail (the fake backend serves nothing): a failure ends the spinner too.
        scenario->holdCampus();
        shell->refreshHome();
        QVERIFY(shell->refreshing());
        shell->refreshHome(); // a second pull while the first runs
        drainEvents();
        QVERIFY(shell->refreshing());
        QCOMPARE(changes.size(), 1);
        scenario->releaseCampus();
        QTRY_VERIFY(!shell->refreshing());
        QCOMPARE(changes.size(), 2);
    }
};

QIHE_TEST_GUILESS_MAIN(HomeShellPagesTest)
#include "tst_home_shell_pages.moc"
