/*
 * Drives a virtual timer source by hand and compares the log of firings with the expected order
 * and times. Each test creates timers, keeps their handles, advances the source and then reads the
 * log, the pending count and the clock. A handle owns its timer, so dropping, overwriting or
 * cancelling it removes the timer. Callbacks run inside advance, where they may create and cancel
 * timers themselves.
 */
#include "core/async/virtual_timer_source.h"
#include "support/test_main.h"

#include <QTest>

#include <memory>
#include <optional>
#include <vector>

using namespace qihe::async;
using namespace std::chrono_literals;

namespace {

const Instant mondayMorning = std::chrono::sys_days {std::chrono::year {2024} / 9 / 2} + 8h;

// A clock, its timers and a log of firings as "name@<ms since morning>".
struct Timeline
{
    // Declared before the timers, which are built on it and are destroyed first.
    ManualClock clock {mondayMorning};
    VirtualTimerSource timers {clock};
    QStringList fired;

    std::function<void()> note(const QString &name)
    {
        // Captures this, so the Timeline must stay in place while such a callback can run. The
        // time is read when the timer fires, not when the note is made.
        return [this, name] { fired << QStringLiteral("%1@%2").arg(name).arg(sinceMorning()); };
    }

    qint64 sinceMorning() const
    {
        return std::chrono::duration_cast<std::chrono::milliseconds>(clock.now() - mondayMorning).count();
    }
};

} // namespace

class TestVirtualTimerSource : public QObject
{
    Q_OBJECT

private slots:
    void firesDueTimersInOrder_data()
    {
        QTest::addColumn<QString>("timers"); // name:delay in ms, in creation order
        QTest::addColumn<int>("advance"); // ms
        QTest::addColumn<QString>("fired");
        QTest::addColumn<int>("pending");
        QTest::addRow("time order") << "c:30 a:10 b:20" << 100 << "a@10 b@20 c@30" << 0;
        // z is due first at 5 ms although it was created last; x and y share 10 ms and keep their
        // creation order.
        QTest::addRow("ties in creation order") << "x:10 y:10 z:5" << 10 << "z@5 x@10 y@10" << 0;
        QTest::addRow("later ones stay pending") << "a:10 b:50" << 20 << "a@10" << 1;
        QTest::addRow("due at the end instant") << "a:20" << 20 << "a@20" << 0;
        QTest::addRow("just before it is due") << "a:10" << 9 << "" << 1;
        QTest::addRow("zero delay waits for an advance") << "a:0" << 0 << "a@0" << 0;
        // Without the clamp, a would be due before the start; with it, a and b tie at 0 and fire
        // in creation order.
        QTest::addRow("negative delay counts as zero") << "a:-5 b:0" << 0 << "a@0 b@0" << 0;
    }

    void firesDueTimersInOrder()
    {
        QFETCH(QString, timers);
        QFETCH(int, advance);
        QFETCH(QString, fired);
        QFETCH(int, pending);

        Timeline timeline;
        // Keeps every timer alive until the advance. Growing the vector moves handles, which must
        // not cancel their timers.
        std::vector<TimerHandle> handles;
        for (const QString &timer : timers.split(' ')) {
            const QStringList parts = timer.split(':');
            handles.push_back(timeline.timers.singleShot(
                std::chrono::milliseconds(parts[1].toInt()), timeline.note(parts[0])));
        }
        QVERIFY(timeline.fired.isEmpty());
        timeline.timers.advance(std::chrono::milliseconds(advance));
        QCOMPARE(timeline.fired.join(' '), fired);
        QCOMPARE(timeline.timers.pendingCount(), std::size_t(pending));
        // The clock ends at the requested instant, not at the last firing: in the first row it
        // reads 100, though c fired at 30.
        QCOMPARE(timeline.sinceMorning(), advance);
    }

    void callbacksCreateAndCancelTimers()
    {
        Timeline timeline;
        TimerHandle created[3];
        // Declared ahead of the callback that refers to them and assigned before the advance runs
        // it.
        TimerHandle tie, later, kept;
        const auto first = timeline.timers.singleShot(10ms, [&] {
            timeline.fired << QStringLiteral("first@%1").arg(timeline.sinceMorning());
            created[0] = timeline.timers.singleShot(5ms, timeline.note("soon"));
            created[1] = timeline.timers.singleShot(100ms, timeline.note("beyond"));
            // Due at 10 ms, the instant being processed, so it has to fire within the same
            // advance.
            created[2] = timeline.timers.singleShot(0ms, timeline.note("now"));
            tie.cancel();
            later.cancel();
        });
        // Due together with first but created after it, so first runs earlier and can still cancel
        // it.
        tie = timeline.timers.singleShot(10ms, timeline.note("tie"));
        later = timeline.timers.singleShot(12ms, timeline.note("later"));
        kept = timeline.timers.singleShot(30ms, timeline.note("kept"));

        timeline.timers.advance(50ms);
        QCOMPARE(timeline.fired.join(' '), QStringLiteral("first@10 now@10 soon@15 kept@30"));
        // Only "beyond" is left, due at 10 + 100 = 110 ms; the next advance ends at 150 and
        // reaches it.
        QCOMPARE(timeline.timers.pendingCount(), std::size_t(1));
        QCOMPARE(timeline.sinceMorning(), 50);
        timeline.timers.advance(100ms);
        QCOMPARE(timeline.fired.last(), QStringLiteral("beyond@110"));
    }

    void repeatingFiresOncePerInterval()
    {
        Timeline timeline;
        TimerHandle tick = timeline.timers.repeating(10ms, timeline.note("tick"));
        const auto once = timeline.timers.singleShot(25ms, timeline.note("once"));

        timeline.timers.advance(35ms);
        QCOMPARE(timeline.fired.join(' '), QStringLiteral("tick@10 tick@20 once@25 tick@30"));
        QCOMPARE(timeline.sinceMorning(), 35);
        // The next tick stays due at 40 ms, counted from the tick at 30 and not from the end of
        // the last advance at 35.
        timeline.timers.advanceTo(mondayMorning + 40ms);
        QCOMPARE(timeline.fired.last(), QStringLiteral("tick@40"));
        QVERIFY(tick.isActive());

        tick.cancel();
        QVERIFY(!tick.isActive());
        QCOMPARE(timeline.timers.pendingCount(), std::size_t(0));
        timeline.timers.advance(100ms);
        // Four ticks and "once"; the cancelled timer adds nothing.
        QCOMPARE(timeline.fired.size(), 5);
    }

    void timerCancelsItselfFromItsCallback()
    {
        // The callback's own captures must stay valid after its handle lets go of the timer.
        Timeline timeline;
        TimerHandle tick;
        int ticks = 0;
        const QString name = QStringLiteral("tick");
        tick = timeline.timers.repeating(10ms, [&, name] {
            if (++ticks == 3)
                tick.cancel();
            timeline.fired << name;
        });
        std::optional<TimerHandle> alarm;
        alarm = timeline.timers.singleShot(15ms, [&, name = QStringLiteral("alarm")] {
            // Destroys the handle while its own callback is running, and name is still read
            // afterwards.
            alarm.reset();
            timeline.fired << name;
        });

        timeline.timers.advance(100ms);
        // The firings fall at 10, 15, 20 and 30 ms, the last tick being the one that cancels.
        QCOMPARE(timeline.fired.join(' '), QStringLiteral("tick alarm tick tick"));
        QVERIFY(!tick.isActive());
        QCOMPARE(timeline.timers.pendingCount(), std::size_t(0));
    }

    void handleOwnsItsTimer()
    {
        Timeline timeline;
        QVERIFY(!TimerHandle().isActive());
        {
            const auto dropped = timeline.timers.singleShot(10ms, timeline.note("dropped"));
            QVERIFY(dropped.isActive());
        }
        TimerHandle replaced = timeline.timers.singleShot(10ms, timeline.note("replaced"));
        // Assigning over a live handle cancels the timer it held, so "replaced" is never logged.
        replaced = timeline.timers.singleShot(20ms, timeline.note("replacement"));
        TimerHandle moved = timeline.timers.singleShot(30ms, timeline.note("moved"));
        TimerHandle keeper = std::move(moved);
        // Reads the moved-from handle on purpose: ownership must have passed on, leaving it
        // inactive.
        QVERIFY(!moved.isActive());
        QVERIFY(keeper.isActive());
        QCOMPARE(timeline.timers.pendingCount(), std::size_t(2));

        timeline.timers.advance(50ms);
        QCOMPARE(timeline.fired.join(' '), QStringLiteral("replacement@20 moved@30"));
        QVERIFY(!keeper.isActive());
    }

    void handlesOutliveTheirSource()
    {
        ManualClock clock {mondayMorning};
        auto timers = std::make_unique<VirtualTimerSource>(clock);
        TimerHandle single = timers->singleShot(10ms, [] {});
        TimerHandle tick = timers->repeating(10ms, [] {});
        // The source goes first. Its handles must then report inactive, and cancelling or
        // destroying them must do no harm.
        timers.reset();
        QVERIFY(!single.isActive());
        tick.cancel();
        QVERIFY(!tick.isActive());
    }

    void wallClockJumpsMoveNoTimer()
    {
        Timeline timeline;
        const auto timer = timeline.timers.singleShot(10ms, timeline.note("timer"));
        timeline.clock.set(mondayMorning + 1h);
        timeline.timers.advance(9ms);
        QVERIFY(timeline.fired.isEmpty());
        timeline.clock.advance(-2h);
        timeline.timers.advance(1ms);
        // Delays count advanced time (9 ms + 1 ms), while the log shows the clock: +1 h + 9 ms - 2
        // h + 1 ms = -3,599,990 ms.
        QCOMPARE(timeline.fired, QStringList {"timer@-3599990"});
    }
};

QIHE_TEST_GUILESS_MAIN(TestVirtualTimerSource)
#include "tst_virtual_timer_source.moc"
