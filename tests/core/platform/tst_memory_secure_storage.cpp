// The in-memory secure store that the feature tests build on: it must behave like the real one
// where the features can tell (a later turn, call order, failures that change nothing).

#include "storage_outcome.h"
#include "support/memory_secure_storage.h"
#include "support/test_main.h"

#include <QTest>

using namespace qihe::platform::testing;
using qihe::testing::MemorySecureStorage;
using Operation = MemorySecureStorage::Operation;

namespace {

// One call of `operation` on `key`, run to its end; a write stores "new".
Ending call(MemorySecureStorage &storage, Operation operation, const QString &key)
{
    switch (operation) {
    case Operation::Read:
        return settle(storage.read(key));
    case Operation::Write:
        return settle(storage.write(key, QStringLiteral("new")));
    case Operation::Remove:
        return settle(storage.remove(key));
    }
    return {};
}

} // namespace

class TestMemorySecureStorage : public QObject
{
    Q_OBJECT

private slots:
    void answersOnALaterTurn()
    {
        MemorySecureStorage storage;
        storage.setValue(u"k"_qs, u"old"_qs);

        // Each call is on record at once, and leaves the item alone until a later turn.
        auto write = storage.write(u"k"_qs, u"new"_qs);
        QVERIFY(!write.isReady());
        QCOMPARE(storage.value(u"k"_qs), std::optional<QString>(u"old"_qs));
        QCOMPARE(storage.operations(), QStringList({u"write:k"_qs}));
        QCOMPARE(settle(std::move(write)).summary(), u"done"_qs);
        QCOMPARE(storage.value(u"k"_qs), std::optional<QString>(u"new"_qs));

        auto read = storage.read(u"k"_qs);
        QVERIFY(!read.isReady());
        QCOMPARE(settle(std::move(read)).summary(), u"text: new"_qs);

        auto remove = storage.remove(u"k"_qs);
        QVERIFY(!remove.isReady());
        QVERIFY(storage.contains(u"k"_qs));
        QCOMPARE(settle(std::move(remove)).summary(), u"done"_qs);
        QVERIFY(!storage.contains(u"k"_qs));
        QCOMPARE(storage.operations(), QStringList({u"write:k"_qs, u"read:k"_qs, u"remove:k"_qs}));
    }

    void absentItems()
    {
        MemorySecureStorage storage;
        QCOMPARE(settle(storage.read(u"k"_qs)).summary(), u"none"_qs);
        QCOMPARE(settle(storage.remove(u"k"_qs)).summary(), u"done"_qs);
        QVERIFY(!storage.contains(u"k"_qs));
    }

    void recordsCallsAndAnswersInCallOrder()
    {
        MemorySecureStorage storage;
        storage.setValue(u"a"_qs, u"old"_qs);
        // Started together, none awaited before the next starts.
        auto first = storage.write(u"a"_qs, u"1"_qs);
        auto second = storage.read(u"a"_qs);
        auto third = storage.remove(u"a"_qs);
        auto fourth = storage.read(u"a"_qs);
        auto fifth = storage.write(u"b"_qs, u"2"_qs);
        QCOMPARE(storage.operations(),
            QStringList({u"write:a"_qs, u"read:a"_qs, u"remove:a"_qs, u"read:a"_qs, u"write:b"_qs}));

        // Awaited in another order; each still sees the calls made before it.
        QCOMPARE(settle(std::move(fourth)).summary(), u"none"_qs);
        QCOMPARE(settle(std::move(second)).summary(), u"text: 1"_qs);
        QCOMPARE(settle(std::move(fifth)).summary(), u"done"_qs);
        QCOMPARE(settle(std::move(first)).summary(), u"done"_qs);
        QCOMPARE(settle(std::move(third)).summary(), u"done"_qs);
        QVERIFY(!storage.contains(u"a"_qs));
        QCOMPARE(storage.value(u"b"_qs), std::optional<QString>(u"2"_qs));
        QCOMPARE(storage.writtenValues(u"a"_qs), QStringList({u"1"_qs}));
    }

    void scriptedFailures_data()
    {
        // rule: how the failure is scripted, for `operation` on "k" (or any key). endings: two calls
        // of `operation` on "k", then one on "other".
        QTest::addColumn<QString>("rule");
        QTest::addColumn<Operation>("operation");
        QTest::addColumn<QStringList>("endings");
        QTest::addColumn<QString>("storedAfter"); // the text of "k" after the calls

        QTest::addRow("next write fails once")
            << "next" << Operation::Write << QStringList({"storage error: write k", "done", "done"}) << "new";
        QTest::addRow("next read fails once")
            << "next" << Operation::Read << QStringList({"storage error: read k", "text: old", "text: old"})
            << "old";
        QTest::addRow("every remove of k fails")
            << "always" << Operation::Remove
            << QStringList({"storage error: remove k", "storage error: remove k", "done"}) << "old";
        QTest::addRow("every write of any key fails")
            << "always any key" << Operation::Write
            << QStringList({"storage error: write k", "storage error: write k", "storage error: write other"})
            << "old";
        QTest::addRow("a read failure leaves writes alone")
            << "read always" << Operation::Write << QStringList({"done", "done", "done"}) << "new";
    }

    void scriptedFailures()
    {
        QFETCH(QString, rule);
        QFETCH(Operation, operation);
        QFETCH(QStringList, endings);
        QFETCH(QString, storedAfter);
        MemorySecureStorage storage;
        storage.setValue(u"k"_qs, u"old"_qs);
        storage.setValue(u"other"_qs, u"old"_qs);
        if (rule == u"next")
            storage.failNext(operation, u"k"_qs);
        else if (rule == u"always")
            storage.failAlways(operation, u"k"_qs);
        else if (rule == u"always any key")
            storage.failAlways(operation);
        else
            storage.failAlways(Operation::Read, u"k"_qs);

        QStringList actual;
        actual << call(storage, operation, u"k"_qs).summary() << call(storage, operation, u"k"_qs).summary()
               << call(storage, operation, u"other"_qs).summary();
        QCOMPARE(actual, endings);
        QCOMPARE(storage.value(u"k"_qs).value_or(u"(absent)"_qs), storedAfter);
        QCOMPARE(storage.operations().size(), 3); // failed calls are on record too

        storage.stopFailing();
        QVERIFY(!call(storage, operation, u"k"_qs).error);
    }
};

QIHE_TEST_GUILESS_MAIN(TestMemorySecureStorage)
#include "tst_memory_secure_storage.moc"
