/*
 * Checks RouteAnimation on a clock that moves only when a test moves it, so exact values can be
 * compared without real waiting. The test class installs one ManualDriver for all its tests; each
 * test then makes its own animation, starts a run and calls step to let it progress. A step(0)
 * comes after each start that needs time, so that the run has begun before any milliseconds are
 * counted.
 */
#include "shared/widgets/motion_curves.h"
#include "shared/widgets/route_animation.h"
#include "support/test_main.h"

#include <QAnimationDriver>
#include <QCoreApplication>
#include <QSignalSpy>
#include <QTest>

using qihe::widgets::Curve;
using qihe::widgets::RouteAnimation;

namespace {

// Qt's animation clock on virtual time: advance(ms) moves every running animation.
class ManualDriver final : public QAnimationDriver
{
public:
    void advance(qint64 ms)
    {
        // The time must move first, because advanceAnimation makes Qt read elapsed().
        m_now += ms;
        advanceAnimation();
    }
    qint64 elapsed() const override { return m_now; }

protected:
    // Qt's clock counts from each start of the driver.
    void start() override
    {
        // Reset before the base class starts, so that a new run does not see time left over from
        // an earlier one.
        m_now = 0;
        QAnimationDriver::start();
    }

private:
    qint64 m_now = 0;
};

} // namespace

// A route's progress: the scaled durations of forward and reverse runs, curved runs, jumps
// and the status each leaves.
class TestRouteAnimation : public QObject
{
    Q_OBJECT

private:
    ManualDriver m_driver;

    // Runs start on the next turn of the event loop; then the clock moves.
    void step(qint64 ms)
    {
        QCoreApplication::processEvents();
        m_driver.advance(ms);
    }

private slots:
    void initTestCase() { m_driver.install(); }

    void forwardRunsOverTheDuration()
    {
        RouteAnimation animation;
        animation.setDuration(460);
        QSignalSpy statuses(&animation, &RouteAnimation::statusChanged);
        animation.forward();
        QCOMPARE(animation.status(), RouteAnimation::Forward);
        QVERIFY(animation.running());
        step(0);
        // 230 of 460 ms is half the way, and a plain forward run is linear, so the value is 0.5.
        step(230);
        QCOMPARE(animation.value(), 0.5);
        step(230);
        QCOMPARE(animation.value(), 1.0);
        QCOMPARE(animation.status(), RouteAnimation::Completed);
        QVERIFY(!animation.running());
        // One signal for Forward and one for Completed; the steps in between send none.
        QCOMPARE(statuses.count(), 2);
    }

    void reverseTakesTheRemainingShare()
    {
        RouteAnimation animation;
        animation.setReverseDuration(280);
        animation.setValue(0.5);
        animation.reverse();
        QCOMPARE(animation.status(), RouteAnimation::Reverse);
        step(0);
        // From 0.5 only half of the 280 ms is left to run, 140 ms, so 70 ms covers half of that
        // and reaches 0.25.
        step(70);
        QCOMPARE(animation.value(), 0.25);
        step(70);
        QCOMPARE(animation.value(), 0.0);
        QCOMPARE(animation.status(), RouteAnimation::Dismissed);
    }

    void animateToFollowsItsCurveAndCompletes()
    {
        RouteAnimation animation;
        animation.setValue(0.4);
        animation.animateTo(1, 240, QStringLiteral("easeOutCubic"));
        step(0);
        step(120);
        // The curve shapes only the stretch still to go: 120 of 240 ms gives progress 0.5, eased
        // and scaled to the 0.6 between 0.4 and 1.
        QCOMPARE(animation.value(), 0.4 + 0.6 * qihe::widgets::ease(Curve::easeOutCubic, 0.5));
        step(120);
        QCOMPARE(animation.value(), 1.0);
        QCOMPARE(animation.status(), RouteAnimation::Completed);
    }

    void settingTheValueStopsARun()
    {
        RouteAnimation animation;
        animation.setDuration(400);
        animation.forward();
        step(0);
        step(100);
        animation.setValue(0.6);
        QVERIFY(!animation.running());
        // 0.6 is at neither end, so the status keeps the direction of the stopped run.
        QCOMPARE(animation.status(), RouteAnimation::Forward);
        step(100);
        QCOMPARE(animation.value(), 0.6);
        // Values outside 0 to 1 are held at the nearest end, and reaching an end sets its status
        // even without a run.
        animation.setValue(2);
        QCOMPARE(animation.value(), 1.0);
        QCOMPARE(animation.status(), RouteAnimation::Completed);
        animation.setValue(-1);
        QCOMPARE(animation.status(), RouteAnimation::Dismissed);
    }

    // A run that is already at its target ends inside the call, so the status is checked without
    // any step.
    void runsThatHaveNothingToDoEndAtOnce()
    {
        RouteAnimation animation;
        animation.setValue(1);
        animation.forward();
        QVERIFY(!animation.running());
        QCOMPARE(animation.status(), RouteAnimation::Completed);
        animation.animateTo(1, 240, QStringLiteral("easeOutCubic"));
        QVERIFY(!animation.running());
        QCOMPARE(animation.status(), RouteAnimation::Completed);
        animation.setValue(0);
        animation.reverse();
        QCOMPARE(animation.status(), RouteAnimation::Dismissed);
    }

    void aReverseTakesOverARun()
    {
        RouteAnimation animation;
        animation.setDuration(500);
        animation.setReverseDuration(420);
        animation.forward();
        step(0);
        step(250);
        animation.reverse();
        QCOMPARE(animation.status(), RouteAnimation::Reverse);
        step(0);
        // The forward run got to 0.5 in 250 of 500 ms, so the way back takes half of 420 ms, which
        // is 210.
        step(210);
        QCOMPARE(animation.value(), 0.0);
        QCOMPARE(animation.status(), RouteAnimation::Dismissed);
    }
};

QIHE_TEST_GUILESS_MAIN(TestRouteAnimation)
#include "tst_route_animation.moc"
