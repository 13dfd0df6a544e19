/*
 * Exercises the real timers and the system clock, so it depends on elapsed time and on a running
 * event loop. Callbacks run while a QTRY macro spins that loop, and a timer lives no longer than
 * its handle. The checks therefore use order and lower bounds, not exact moments.
 */
#include "core/async/clock.h"
#include "core/async/sleep_for.h"
#include "core/async/timer_source.h"
#include "support/test_main.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QTest>

using namespace qihe::async;
using namespace std::chrono_literals;

namespace {

// Nanoseconds from the start of the sleep to the coroutine's resumption.
QCoro::Task<qint64> timedSleep(std::chrono::microseconds delay)
{
    QElapsedTimer elapsed;
    elapsed.start();
    co_await sleepFor(systemTimers(), delay);
    co_return elapsed.nsecsElapsed();
}

} // namespace

class TestSystemTimers : public QObject
{
    Q_OBJECT

private slots:
    void timersFireAndCancel()
    {
        QStringList fired;
        TimerSource &timers = systemTimers();
        TimerHandle cancelled = timers.singleShot(1ms, [&] { fired << "cancelled"; });
        TimerHandle single = timers.singleShot(2ms, [&] { fired << "single"; });
        // The callback's own captures must stay valid after its handle lets go of the timer.
        QStringList ticks;
        TimerHandle tick;
        tick = timers.repeating(1ms, [&, name = QStringLiteral("tick")] {
            // The size is read before the append: the third call sees 2, cancels the timer and
            // still logs, which makes three ticks.
            if (ticks.size() == 2)
                tick.cancel();
            ticks << name;
        });
        {
            const auto dropped = timers.singleShot(1ms, [&] { fired << "dropped"; });
        }
        // Due long after the 1 ms timers, so a cancelled or dropped timer that still fired would
        // be in the log by then.
        TimerHandle fence = timers.singleShot(40ms, [&] { fired << "fence"; });
        cancelled.cancel();
        QVERIFY(fired.isEmpty());

        QTRY_COMPARE(fired, (QStringList {"single", "fence"}));
        QCOMPARE(ticks, (QStringList {"tick", "tick", "tick"}));
        QVERIFY(!single.isActive());
        QVERIFY(!tick.isActive());
    }

    void sleepWaitsAtLeastTheDelay()
    {
        // Rounded up to whole milliseconds: never early, even by a fraction of one.
        auto sleep = timedSleep(10'900us);
        QTRY_VERIFY(sleep.isReady());
        const qint64 slept = QCoro::waitFor(sleep);
        // Cutting 10,900 us down to 10 ms would end the sleep below these 10,900,000 ns.
        QVERIFY2(slept >= 10'900'000, qPrintable(QString::number(slept)));

        auto turn = sleepFor(systemTimers(), 0us);
        // Even a zero sleep suspends and needs a turn of the event loop.
        QVERIFY(!turn.isReady());
        QTRY_VERIFY(turn.isReady());
    }

    void systemClockReadsTheWallClock()
    {
        const auto now = systemClock().now().time_since_epoch();
        const auto qtNow = std::chrono::milliseconds(QDateTime::currentMSecsSinceEpoch());
        // The difference is signed, so both directions are bounded.
        QVERIFY(now - qtNow < 1s && qtNow - now < 1s);
    }
};

QIHE_TEST_GUILESS_MAIN(TestSystemTimers)
#include "tst_system_timers.moc"
