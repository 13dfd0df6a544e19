/*
 * Runs coroutines that await sleepFor on a virtual timer source and checks when they resume and
 * what the manual clock reads then. No real time passes: advance and advanceTo move the clock and
 * resume due sleepers inside the call, so the next line can check the result. The coroutines hold
 * plain pointers, so the clock and timers are declared before the task and outlive it.
 */
#include "core/async/sleep_for.h"
#include "core/async/virtual_timer_source.h"
#include "support/test_main.h"

#include <QTest>

#include <memory>

using namespace qihe::async;
using namespace std::chrono_literals;

namespace {

const Instant morning = std::chrono::sys_days {std::chrono::year {2024} / 9 / 2} + 8h;

QCoro::Task<Instant> sleepThenRead(
    VirtualTimerSource *timers, ManualClock *clock, std::chrono::microseconds delay)
{
    co_await sleepFor(*timers, delay);
    co_return clock->now();
}

// Polls `polls` times, `every` apart, noting the clock at each poll (in seconds since morning).
QCoro::Task<> poll(VirtualTimerSource *timers, ManualClock *clock, int polls, std::chrono::seconds every,
    std::shared_ptr<QList<qint64>> log)
{
    // The clock is noted before each sleep, so the last sleep still has to end before the task is
    // ready.
    for (int i = 0; i < polls; ++i) {
        log->append(std::chrono::duration_cast<std::chrono::seconds>(clock->now() - morning).count());
        co_await sleepFor(*timers, every);
    }
}

} // namespace

class TestSleepFor : public QObject
{
    Q_OBJECT

private slots:
    void resumesAfterTheDelay_data()
    {
        QTest::addColumn<qint64>("delayUs");
        QTest::addRow("two seconds") << qint64(2'000'000);
        QTest::addRow("a microsecond over a millisecond") << qint64(1'001);
        QTest::addRow("zero waits for an advance") << qint64(0);
    }

    void resumesAfterTheDelay()
    {
        QFETCH(qint64, delayUs);
        const std::chrono::microseconds delay(delayUs);

        ManualClock clock {morning};
        VirtualTimerSource timers {clock};
        auto sleeper = sleepThenRead(&timers, &clock, delay);
        QVERIFY(!sleeper.isReady());
        // A zero delay has no earlier instant to test. For 1,001 us the sleeper must still wait at
        // 1,000 us.
        if (delay > 0us) {
            timers.advance(delay - 1us);
            QVERIFY(!sleeper.isReady());
        }
        timers.advanceTo(morning + delay);
        QVERIFY(sleeper.isReady());
        QCOMPARE(QCoro::waitFor(sleeper), morning + delay);
        QCOMPARE(timers.pendingCount(), std::size_t(0));
    }

    void pollLoopRunsWithinOneAdvance()
    {
        ManualClock clock {morning};
        VirtualTimerSource timers {clock};
        const auto log = std::make_shared<QList<qint64>>();
        auto poller = poll(&timers, &clock, 3, 2s, log);
        QCOMPARE(*log, QList<qint64> {0});
        // This passes 2 s and 4 s, so the sleep begun at 2 s must fire within the same call; the
        // third one ends at 6 s.
        timers.advance(5s);
        QCOMPARE(*log, (QList<qint64> {0, 2, 4}));
        QVERIFY(!poller.isReady());
        timers.advance(1s);
        QVERIFY(poller.isReady());
        QCOMPARE(timers.pendingCount(), std::size_t(0));
    }
};

QIHE_TEST_GUILESS_MAIN(TestSleepFor)
#include "tst_sleep_for.moc"
