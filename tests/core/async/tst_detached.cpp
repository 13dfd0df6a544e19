/*
 * Checks that an exception escaping a detached coroutine reaches the installed error hook, and
 * that installing a hook returns the one it replaces. The job used here waits a given number of
 * loop turns, raises a shared flag and then may throw, and the tests compare what the hook
 * received. The hook is shared by all the tests, so it is cleared after each one.
 */
#include "core/async/detached.h"
#include "core/async/later_turn.h"
#include "outcome.h"
#include "support/test_main.h"

#include <QTest>

#include <memory>

using namespace qihe::async;
using namespace qihe::async::testing;

namespace {

QCoro::Task<> syncJob(int turns, bool fails, std::shared_ptr<bool> ended)
{
    for (int turn = 0; turn < turns; ++turn)
        co_await laterTurn();
    *ended = true;
    // The flag is raised before the throw, so a test waiting for it is released on failing rows as
    // well. Nothing suspends in between.
    if (fails)
        throw StepFailure("sync failed");
}

} // namespace

class TestDetached : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this after each test function and data row. The hooks capture locals of the
    // test by reference, so one left installed would point at dead variables.
    void cleanup() { installDetachedErrorHook({}); }

    void escapedFailureGoesToTheHook_data()
    {
        QTest::addColumn<int>("turns");
        QTest::addColumn<bool>("fails");
        QTest::addColumn<QString>("hook"); // none, before (the start), while (the job waits)
        QTest::addColumn<QStringList>("received");
        const QStringList failure {"failed: sync failed"};
        QTest::addRow("fails at once") << 0 << true << "before" << failure;
        QTest::addRow("fails after turns") << 2 << true << "before" << failure;
        // The job is suspended in its turns when the hook arrives, so the hook has to be looked up
        // when the failure happens and not when the job starts.
        QTest::addRow("hook installed while the job waits") << 2 << true << "while" << failure;
        QTest::addRow("succeeds") << 2 << false << "before" << QStringList();
        QTest::addRow("no hook: dropped silently") << 2 << true << "none" << QStringList();
    }

    void escapedFailureGoesToTheHook()
    {
        QFETCH(int, turns);
        QFETCH(bool, fails);
        QFETCH(QString, hook);
        QFETCH(QStringList, received);

        QStringList seen;
        const auto record = [&seen](std::exception_ptr failure) { seen << describe(failure); };
        if (hook == QLatin1String("before"))
            installDetachedErrorHook(record);
        const auto ended = std::make_shared<bool>(false);
        runDetached(syncJob(turns, fails, ended));
        if (hook == QLatin1String("while"))
            installDetachedErrorHook(record);
        QTRY_VERIFY(*ended);
        QCOMPARE(seen, received);
    }

    void installReturnsThePreviousHook()
    {
        QStringList calls;
        const auto ended = std::make_shared<bool>(false);
        QVERIFY(!installDetachedErrorHook([&calls](std::exception_ptr) { calls << "start-up"; }));

        // A later hook chains to the one before it, then puts it back.
        ErrorHook previous;
        // The hook reads `previous` through a reference, and the assignment fills it only once the
        // install call returns. It must not run before that.
        previous = installDetachedErrorHook([&calls, &previous](std::exception_ptr failure) {
            calls << "report";
            previous(failure);
        });
        QVERIFY(previous);
        runDetached(syncJob(0, true, ended));
        QCOMPARE(calls, (QStringList {"report", "start-up"}));

        const ErrorHook removed = installDetachedErrorHook(previous);
        calls.clear();
        // Neither hook looks at the exception, so a null one will do. The removed hook still
        // chains, as `previous` was passed on as an lvalue and keeps its target.
        removed(nullptr);
        QCOMPARE(calls, (QStringList {"report", "start-up"}));
        calls.clear();
        runDetached(syncJob(0, true, ended));
        QCOMPARE(calls, QStringList {"start-up"});

        // A hook that throws loses that failure and nothing else.
        installDetachedErrorHook([](std::exception_ptr) { throw StepFailure("hook broke"); });
        runDetached(syncJob(0, true, ended));
        // The throwing hook is still installed and is returned here; the second call then finds
        // none.
        QVERIFY(installDetachedErrorHook({}));
        QVERIFY(!installDetachedErrorHook({}));
    }
};

QIHE_TEST_GUILESS_MAIN(TestDetached)
#include "tst_detached.moc"
