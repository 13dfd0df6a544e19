/*
 * Checks that one running coroutine can be shared by many awaiters, who all get the same value or
 * the same failure. Each operation is started from a small scripted coroutine; awaitFuture() wraps
 * its future in a task, and settle() turns that task into text to compare. The last test covers
 * the loop turn that these scripts wait on, showing that it comes after events queued earlier.
 */
#include "core/async/later_turn.h"
#include "core/async/shared_operation.h"
#include "outcome.h"
#include "support/test_main.h"

#include <QTest>
#include <QTimer>

#include <memory>
#include <vector>

using namespace qihe::async;
using namespace qihe::async::testing;

namespace {

// With zero turns there is no suspension, so the coroutine has returned or thrown before start()
// gives back the operation.
QCoro::Task<int> fetchCount(int value, int turns, bool fails)
{
    for (int turn = 0; turn < turns; ++turn)
        co_await laterTurn();
    if (fails)
        throw StepFailure("backend unreachable");
    co_return value;
}

QCoro::Task<void> refreshSession(int turns, bool fails)
{
    for (int turn = 0; turn < turns; ++turn)
        co_await laterTurn();
    if (fails)
        throw StepFailure("session refused");
}

// Awaits only the future, the way a caller that never held the operation itself would.
template <typename T> QCoro::Task<T> awaitFuture(QFuture<T> future)
{
    // A QFuture<void> has no value to store, so it needs a branch of its own. In both branches a
    // failure is rethrown by co_await and ends up in the returned task.
    if constexpr (std::is_void_v<T>) {
        co_await future;
    } else {
        T value = co_await future;
        co_return value;
    }
}

// Only a pointer to the log is kept, so the log has to outlive the task; the test declares it
// first.
QCoro::Task<void> noteTurns(QStringList *log)
{
    log->append(QStringLiteral("before"));
    co_await laterTurn();
    log->append(QStringLiteral("after"));
}

} // namespace

class TestSharedOperation : public QObject
{
    Q_OBJECT

private slots:
    void manyAwaitersShareTheOutcome_data()
    {
        QTest::addColumn<int>("turns");
        QTest::addColumn<bool>("fails");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QString>("expectedVoid");
        QTest::addRow("value after turns") << 2 << false << "value 7"
                                           << "done";
        QTest::addRow("value at once") << 0 << false << "value 7"
                                       << "done";
        QTest::addRow("failure after turns") << 2 << true << "failed: backend unreachable"
                                             << "failed: session refused";
        QTest::addRow("failure at once") << 0 << true << "failed: backend unreachable"
                                         << "failed: session refused";
    }

    void manyAwaitersShareTheOutcome()
    {
        QFETCH(int, turns);
        QFETCH(bool, fails);
        QFETCH(QString, expected);
        QFETCH(QString, expectedVoid);

        const auto count = SharedOperation<int>::start(fetchCount(7, turns, fails));
        const auto refresh = SharedOperation<void>::start(refreshSession(turns, fails));
        // Only the zero-turn rows are finished here. The others need the event loop, which has not
        // run yet.
        QCOMPARE(count->isFinished(), turns == 0);
        std::vector<QCoro::Task<int>> counts;
        std::vector<QCoro::Task<void>> refreshes;
        // All three awaiters attach before the loop runs, so in the rows with turns they wait
        // together on an unfinished operation.
        for (int i = 0; i < 3; ++i) {
            counts.push_back(awaitFuture(count->future()));
            refreshes.push_back(awaitFuture(refresh->future()));
        }
        for (auto &awaiter : counts)
            QCOMPARE(settle(std::move(awaiter)), expected);
        for (auto &awaiter : refreshes)
            QCOMPARE(settle(std::move(awaiter)), expectedVoid);
        QVERIFY(count->isFinished());

        // Once settled, an awaiter gets the outcome without waiting for a loop turn.
        auto late = awaitFuture(count->future());
        auto lateVoid = awaitFuture(refresh->future());
        // Readiness is checked before settle() is called, because settle() may run the loop and
        // would hide a needless wait.
        QVERIFY(late.isReady());
        QVERIFY(lateVoid.isReady());
        QCOMPARE(settle(std::move(late)), expected);
        QCOMPARE(settle(std::move(lateVoid)), expectedVoid);
    }

    void settlesAfterEveryHolderLetGo()
    {
        auto operation = SharedOperation<int>::start(fetchCount(3, 2, false));
        auto first = awaitFuture(operation->future());
        auto second = awaitFuture(operation->future());
        // The test lets go of its pointer while two turns are still to come. The operation has to
        // last until it settles, or the two awaiters would never get their value.
        operation.reset();
        QCOMPARE(settle(std::move(first)), QStringLiteral("value 3"));
        QCOMPARE(settle(std::move(second)), QStringLiteral("value 3"));
    }

    void identityIsThePointer()
    {
        // An owner returns its running operation to every caller, and a caller that stored it
        // tells by the pointer whether the owner has started another one since.
        auto running = SharedOperation<int>::start(fetchCount(1, 1, false));
        const auto storedByCaller = running;
        QCOMPARE(storedByCaller, running);
        QCOMPARE(settle(awaitFuture(storedByCaller->future())), QStringLiteral("value 1"));
        // This one also gives 1, so the result cannot tell the two operations apart; only the
        // pointer can.
        running = SharedOperation<int>::start(fetchCount(1, 0, false));
        // The first operation is still held by the caller, so the second cannot have been placed
        // at the same address.
        QVERIFY(storedByCaller != running);
        QVERIFY(storedByCaller->isFinished());
    }

    void laterTurnRunsAfterQueuedEvents()
    {
        QStringList log;
        QTimer::singleShot(0, this, [&log] { log << QStringLiteral("timer"); });
        QMetaObject::invokeMethod(
            this, [&log] { log << QStringLiteral("queued"); }, Qt::QueuedConnection);
        auto task = noteTurns(&log);
        // The coroutine runs up to its first await within the call itself, and neither event has
        // been delivered because the loop has not run.
        QCOMPARE(log, QStringList {"before"});
        QTRY_VERIFY(task.isReady());
        // Both events queued before the await ran first, in whichever order Qt delivers them.
        QCOMPARE(log.size(), 4);
        QCOMPARE(log.last(), QStringLiteral("after"));
    }
};

QIHE_TEST_GUILESS_MAIN(TestSharedOperation)
#include "tst_shared_operation.moc"
