/*
 * Checks that a serial chain runs its queued steps strictly one after another and gives each
 * caller the outcome of its own step. Scripted steps note their start and end in a shared journal,
 * which is compared with the journal of steps that never overlap, while settle() turns each
 * caller's task into text. The journal is held by shared pointer because queued steps can outlive
 * the callers' tasks and even the chain.
 */
#include "core/async/later_turn.h"
#include "core/async/serial_chain.h"
#include "outcome.h"
#include "support/test_main.h"

#include <QTest>

#include <memory>
#include <optional>
#include <vector>

using namespace qihe::async;
using namespace qihe::async::testing;

namespace {

using Journal = std::shared_ptr<QStringList>;

// A step as the tests script it: it notes its start, waits `turns` loop turns, notes its end, then
// gives id * 10 or fails.
QCoro::Task<int> scriptedStep(Journal journal, int id, int turns, bool fails)
{
    journal->append(QStringLiteral("start %1").arg(id));
    for (int turn = 0; turn < turns; ++turn)
        co_await laterTurn();
    // The end is noted before a failure is thrown, so failing and succeeding steps leave the same
    // entries and one expected journal fits both.
    journal->append(QStringLiteral("end %1").arg(id));
    if (fails)
        throw StepFailure(QStringLiteral("step %1").arg(id).toStdString());
    co_return id * 10;
}

std::function<QCoro::Task<int>()> step(Journal journal, int id, int turns, bool fails = false)
{
    // The lambda only calls a plain coroutine function, which copies its arguments into its own
    // frame. If the lambda were the coroutine itself, its captures would be gone once the function
    // object was destroyed.
    return [=] { return scriptedStep(journal, id, turns, fails); };
}

// For two steps this gives start 1, end 1, start 2, end 2. An overlap would put "start 2" ahead of
// "end 1".
QStringList inTurn(int steps)
{
    QStringList journal;
    for (int id = 1; id <= steps; ++id)
        journal << QStringLiteral("start %1").arg(id) << QStringLiteral("end %1").arg(id);
    return journal;
}

// A step that queues a follow-up on its own chain without awaiting it, then keeps running.
QCoro::Task<int> stepQueuingAFollowUp(SerialChain *chain, Journal journal)
{
    journal->append(QStringLiteral("start 1"));
    // The returned task is dropped on purpose. Awaiting it here would never finish, since the
    // follow-up cannot start until this step has ended.
    chain->run(step(journal, 2, 0));
    // These turns give the follow-up a chance to start too early. It needs no turns of its own, so
    // its entries would then land before "end 1".
    co_await laterTurn();
    co_await laterTurn();
    journal->append(QStringLiteral("end 1"));
    co_return 10;
}

QCoro::Task<void> voidStep(Journal journal, int id, bool fails)
{
    journal->append(QStringLiteral("start %1").arg(id));
    co_await laterTurn();
    journal->append(QStringLiteral("end %1").arg(id));
    if (fails)
        throw StepFailure("void step");
}

} // namespace

class TestSerialChain : public QObject
{
    Q_OBJECT

private slots:
    void ordering_data()
    {
        // steps: the turns each step waits, "f" when it fails. awaited: the callers that await,
        // in that order; the others keep their task unawaited, or drop it at once.
        QTest::addColumn<QString>("steps");
        QTest::addColumn<QList<int>>("awaited");
        QTest::addColumn<bool>("dropOthers");
        QTest::addRow("suspending steps") << "3 0 2" << QList<int> {1, 2, 3} << false;
        // Steps 1 and 3 fail while 2 and 4 succeed, so a failure neither stops the queue nor
        // reaches the next caller.
        QTest::addRow("failures go to their own callers") << "1f 0 2f 0" << QList<int> {1, 2, 3, 4} << false;
        // Caller 3 is settled first, yet the journal still has to read 1, 2, 3: awaiting does not
        // decide the order of running.
        QTest::addRow("awaited in reverse order") << "2 1 0" << QList<int> {3, 2, 1} << false;
        QTest::addRow("steps that finish at once") << "0 0f 0" << QList<int> {1, 2, 3} << false;
        QTest::addRow("held, never awaited") << "2 1f 1" << QList<int> {3} << false;
        QTest::addRow("dropped at once") << "2 1f 0" << QList<int> {3} << true;
        QTest::addRow("only the first awaited") << "1 1f 1" << QList<int> {1} << true;
    }

    void ordering()
    {
        QFETCH(QString, steps);
        QFETCH(QList<int>, awaited);
        QFETCH(bool, dropOthers);

        SerialChain chain;
        const auto journal = std::make_shared<QStringList>();
        const QStringList specs = steps.split(' ');
        std::vector<std::optional<QCoro::Task<int>>> tasks;
        for (int id = 1; id <= specs.size(); ++id) {
            // A spec such as "1f" means one turn, then failure. Ids start at 1, hence the index id
            // - 1.
            const bool fails = specs[id - 1].endsWith('f');
            const int turns = QString(specs[id - 1]).remove('f').toInt();
            auto task = chain.run(step(journal, id, turns, fails));
            // The empty entry keeps `tasks` lined up with the ids, and the real task is destroyed
            // at the end of this pass while its step may still be queued or running.
            if (dropOthers && !awaited.contains(id))
                tasks.emplace_back();
            else
                tasks.emplace_back(std::move(task));
        }

        // When only caller 1 is awaited, steps 2 and 3 may still be pending after this loop, so
        // the journal below is polled.
        for (int id : awaited) {
            const QString expected = specs[id - 1].endsWith('f') ? QStringLiteral("failed: step %1").arg(id)
                                                                 : QStringLiteral("value %1").arg(id * 10);
            QCOMPARE(settle(std::move(*tasks[id - 1])), expected);
        }
        // Every step ran, each only after the one before it had ended.
        QTRY_COMPARE(*journal, inTurn(specs.size()));
        // Checked without further waiting, so the chain has to be idle as soon as the journal is
        // complete.
        QVERIFY(chain.isIdle());
    }

    void stepFailingBeforeItStarts_data()
    {
        QTest::addColumn<std::function<QCoro::Task<int>()>>("failing");
        QTest::addColumn<QString>("expected");
        // This lambda is no coroutine, so it throws from the call itself and the chain never gets
        // a task to await.
        QTest::addRow("throws instead of returning a task")
            << std::function<QCoro::Task<int>()>([]() -> QCoro::Task<int> { throw StepFailure("refused"); })
            << "failed: refused";
        // Calling an empty std::function throws std::bad_function_call; the expected text is what
        // the standard library's what() returns.
        QTest::addRow("empty function") << std::function<QCoro::Task<int>()>() << "other: bad_function_call";
    }

    void stepFailingBeforeItStarts()
    {
        QFETCH(std::function<QCoro::Task<int>()>, failing);
        QFETCH(QString, expected);

        SerialChain chain;
        const auto journal = std::make_shared<QStringList>();
        auto first = chain.run(step(journal, 1, 1));
        // The broken step sits between two good ones and writes nothing to the journal, which is
        // why the good ones are numbered 1 and 2.
        auto broken = chain.run(std::move(failing));
        auto last = chain.run(step(journal, 2, 1));
        QCOMPARE(settle(std::move(broken)), expected);
        QCOMPARE(settle(std::move(last)), QStringLiteral("value 20"));
        QCOMPARE(*journal, inTurn(2));
    }

    void stepQueuedByARunningStep()
    {
        SerialChain chain;
        const auto journal = std::make_shared<QStringList>();
        auto first = chain.run([&chain, journal] { return stepQueuingAFollowUp(&chain, journal); });
        QCOMPARE(settle(std::move(first)), QStringLiteral("value 10"));
        // The first caller may get its value before the follow-up has run, hence the polling.
        QTRY_COMPARE(*journal, inTurn(2));
    }

    void queuedStepsOutliveTheChain()
    {
        const auto journal = std::make_shared<QStringList>();
        auto chain = std::make_unique<SerialChain>();
        chain->run(step(journal, 1, 2));
        chain->run(step(journal, 2, 1, true));
        auto last = chain->run(step(journal, 3, 1));
        // All three steps are unfinished here, as no loop turn has passed since they were queued.
        // Step 2 will also fail with nobody holding its task, and step 3 still has to run.
        chain.reset();
        QCOMPARE(settle(std::move(last)), QStringLiteral("value 30"));
        QCOMPARE(*journal, inTurn(3));
    }

    void voidSteps()
    {
        SerialChain chain;
        const auto journal = std::make_shared<QStringList>();
        auto failing = chain.run([journal] { return voidStep(journal, 1, true); });
        auto fine = chain.run([journal] { return voidStep(journal, 2, false); });
        // The later step is settled first, so the earlier failure has to be kept until its caller
        // asks for it.
        QCOMPARE(settle(std::move(fine)), QStringLiteral("done"));
        QCOMPARE(settle(std::move(failing)), QStringLiteral("failed: void step"));
        QCOMPARE(*journal, inTurn(2));
    }
};

QIHE_TEST_GUILESS_MAIN(TestSerialChain)
#include "tst_serial_chain.moc"
