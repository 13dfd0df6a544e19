// The device's service-operations item: which backend it belongs to, how it is read, how writes
// merge and queue, and that an item the app cannot read is never overwritten.

#include "features/ops/data/secure_ops_store.h"
#include "features/ops/domain/format_error.h"
#include "support/json_compare.h"
#include "support/memory_secure_storage.h"
#include "support/test_main.h"

#include <QTest>

#include <stdexcept>

using namespace qihe;
using namespace qihe::ops;
using namespace qihe::testing;

using Operation = platform::SecureStorageOperation;

namespace {

// The part after "qihe.ops.v1." is the address that init() gives the store. If they differ, seeded
// items are not found.
const QString kStoreItem = QStringLiteral("qihe.ops.v1.https://backend.test");

// How a call ended: "ok", "format: <message>" or "storage".
QCoro::Task<QString> endOfStoreCall(QCoro::Task<> call)
{
    // Only these two failure types become text. Any other exception leaves through the task, so an
    // unexpected kind of failure cannot pass for an expected one.
    try {
        co_await std::move(call);
        co_return QStringLiteral("ok");
    } catch (const FormatError &error) {
        co_return QStringLiteral("format: ") + error.message();
    } catch (const platform::SecureStorageError &) {
        co_return QStringLiteral("storage");
    }
}

// Turns a read into a task without a result, so that reads and writes are judged by the same
// helper. The target keeps its old value if the read fails and must live until the task has ended.
QCoro::Task<> readInto(SecureOpsStore &store, Json *target)
{
    auto reading = store.read();
    *target = co_await std::move(reading);
}

QString storeCallEnded(QCoro::Task<> call)
{
    return QCoro::waitFor(endOfStoreCall(std::move(call)));
}

} // namespace

// The store and the test share one in-memory storage. Tests place raw text in it and inspect it
// directly, so they check what is really stored and not only what the store says.
class TestOpsStore : public QObject
{
    Q_OBJECT

    std::shared_ptr<MemorySecureStorage> storage;
    std::unique_ptr<SecureOpsStore> store;

    // The marker keeps a missing item apart from one that holds an empty text.
    QString stored() const { return storage->value(kStoreItem).value_or(QStringLiteral("<none>")); }

private slots:
    void init()
    {
        storage = std::make_shared<MemorySecureStorage>();
        store = std::make_unique<SecureOpsStore>(storage, QStringLiteral("https://backend.test"));
    }

    // An empty item column means that the address has no usable web origin and the store must
    // refuse it.
    void itemBelongsToTheBackendOrigin_data()
    {
        QTest::addColumn<QString>("baseUrl");
        QTest::addColumn<QString>("item");

        QTest::addRow("plain origin") << "https://api.example.edu"
                                      << "qihe.ops.v1.https://api.example.edu";
        // Scheme and host are lowercased, and port 443 is dropped as the https default. The result
        // equals the row above, so both spellings of one backend share one item.
        QTest::addRow("default port, case and slash dropped") << "HTTPS://API.Example.EDU:443/"
                                                              << "qihe.ops.v1.https://api.example.edu";
        QTest::addRow("other port kept") << "https://localhost:8443"
                                         << "qihe.ops.v1.https://localhost:8443";
        // The brackets around the IPv6 address stay in the name, which keeps its colons apart from
        // the one before the port.
        QTest::addRow("IPv6 host") << "https://[::1]:8443/"
                                   << "qihe.ops.v1.https://[::1]:8443";
        QTest::addRow("no host") << "https:///api"
                                 << "";
        QTest::addRow("not a web address") << "mailto:ops@example.edu"
                                           << "";
        QTest::addRow("no scheme") << "backend.test"
                                   << "";
    }

    void itemBelongsToTheBackendOrigin()
    {
        QFETCH(QString, baseUrl);
        QFETCH(QString, item);

        QCOMPARE(SecureOpsStore::itemNameFor(baseUrl), item);
        if (item.isEmpty()) {
            // The constructor itself throws, so no store can exist without an item name. The row
            // ends here because there is nothing to write to.
            QVERIFY_THROWS_EXCEPTION(std::invalid_argument, SecureOpsStore(storage, baseUrl));
            return;
        }
        SecureOpsStore own(storage, baseUrl);
        QCOMPARE(storeCallEnded(own.write(Json {{"ignoredBuild", 3}})), QStringLiteral("ok"));
        // Looks the item up under the expected name, which shows that the store writes to the name
        // itemNameFor gives.
        QCOMPARE(storage->value(item), std::optional(QStringLiteral(R"({"ignoredBuild":3})")));
    }

    void reads_data()
    {
        QTest::addColumn<QString>("text"); // "<none>" for no item
        QTest::addColumn<QString>("outcome"); // the object read, or how the read failed

        // A missing item is a normal first start and reads as an empty object, unlike the damaged
        // texts below.
        QTest::addRow("nothing stored") << "<none>"
                                        << "{}";
        QTest::addRow("an object") << R"({"ignoredBuild":10,"diagnosticsOptIn":false})"
                                   << R"({"ignoredBuild":10,"diagnosticsOptIn":false})";
        QTest::addRow("an array") << "[]"
                                  << "format: 运营设置损坏";
        // This is valid JSON, but a string whose content merely looks like an object. It must not
        // be parsed a second time.
        QTest::addRow("a text") << R"("{}")"
                                << "format: 运营设置损坏";
        QTest::addRow("null") << "null"
                              << "format: 运营设置损坏";
        QTest::addRow("not JSON") << R"({"ignoredBuild":)"
                                  << "format: 运营设置损坏";
        // An item that exists but is empty counts as damaged, not as missing.
        QTest::addRow("empty") << ""
                               << "format: 运营设置损坏";
    }

    void reads()
    {
        QFETCH(QString, text);
        QFETCH(QString, outcome);

        if (text != u"<none>")
            storage->setValue(kStoreItem, text);
        Json read;
        const QString end = storeCallEnded(readInto(*store, &read));
        // The outcome column holds either the object read or the failure text, so the dump is
        // compared only if the read succeeded.
        QCOMPARE(end == u"ok" ? fromUtf8(read.dump()) : end, outcome);
    }

    void storageFailuresArriveAsSuch()
    {
        storage->failNext(Operation::Read, kStoreItem);
        Json read;
        QCOMPARE(storeCallEnded(readInto(*store, &read)), QStringLiteral("storage"));
        // A write reads the item first. Only its write step is made to fail here, and the error
        // must still arrive as a storage error.
        storage->failNext(Operation::Write, kStoreItem);
        QCOMPARE(storeCallEnded(store->write(Json {{"ignoredBuild", 1}})), QStringLiteral("storage"));
    }

    // Two quick marks both land: each write waits for the one before and reads the item afresh.
    void writesQueueAndMergeTheirOwnMembers()
    {
        // The member "other" is unknown to the writes below and must survive them unchanged.
        storage->setValue(kStoreItem, QStringLiteral(R"({"ignoredBuild":10,"other":{"kept":true}})"));
        // All three writes are started before any is awaited. The last is awaited first, to show
        // that the order of the calls decides the result and not the order of waiting.
        auto first = store->write(Json {{"readRevisionKeys", {"a1:1"}}});
        auto second = store->write(Json {{"dismissedRevisionKeys", {"a1:1"}}});
        auto third = store->write(Json {{"ignoredBuild", 11}, {"readRevisionKeys", {"a1:1", "b2:1"}}});
        QCOMPARE(storeCallEnded(std::move(third)), QStringLiteral("ok"));
        QCOMPARE(storeCallEnded(std::move(first)), QStringLiteral("ok"));
        QCOMPARE(storeCallEnded(std::move(second)), QStringLiteral("ok"));

        // Merging works on whole top-level members: the third write's list replaces the first
        // one's instead of being joined to it. Existing members keep their place and new ones
        // follow.
        QCOMPARE(stored(),
            QStringLiteral(R"({"ignoredBuild":11,"other":{"kept":true},"readRevisionKeys":["a1:1","b2:1"],)"
                           R"("dismissedRevisionKeys":["a1:1"]})"));
        const QString read = QStringLiteral("read:") + kStoreItem;
        const QString write = QStringLiteral("write:") + kStoreItem;
        // Each read follows the previous write. With two reads in a row, the later write would
        // start from an old item and lose the earlier mark.
        QCOMPARE(storage->operations(), (QStringList {read, write, read, write, read, write}));
    }

    // The second write is already queued when the first fails, and must neither inherit the error
    // nor wait forever.
    void aFailedWriteDoesNotStopTheQueue()
    {
        storage->failNext(Operation::Write, kStoreItem);
        auto failing = store->write(Json {{"readRevisionKeys", {"a1:1"}}});
        auto next = store->write(Json {{"ignoredBuild", 7}});
        QCOMPARE(storeCallEnded(std::move(failing)), QStringLiteral("storage"));
        QCOMPARE(storeCallEnded(std::move(next)), QStringLiteral("ok"));
        // The failed write's member is absent: it is not carried over into the next one.
        QCOMPARE(stored(), QStringLiteral(R"({"ignoredBuild":7})"));
    }

    // An item the app cannot read may hold what a newer build wrote: it is left alone.
    void anUnreadableItemIsNeverOverwritten_data()
    {
        // Two kinds of unreadable text: valid JSON that is no object, and JSON that breaks off.
        QTest::addColumn<QString>("text");
        QTest::addRow("an array") << R"(["a1:1"])";
        QTest::addRow("not JSON") << "{\"readRevisionKeys\":[";
    }

    void anUnreadableItemIsNeverOverwritten()
    {
        QFETCH(QString, text);

        storage->setValue(kStoreItem, text);
        QCOMPARE(
            storeCallEnded(store->write(Json {{"diagnosticsOptIn", false}})), QStringLiteral("format: 运营设置损坏"));
        // A second attempt is refused in the same way, so one failure does not make the store
        // treat the item as empty afterwards.
        QCOMPARE(storeCallEnded(store->write(Json {{"ignoredBuild", 1}})), QStringLiteral("format: 运营设置损坏"));
        QCOMPARE(stored(), text);
        // Comparing the text alone would miss a write that put the same text back. This shows that
        // nothing was written at all.
        QCOMPARE(storage->writtenValues(kStoreItem), QStringList());
    }
};

QIHE_TEST_GUILESS_MAIN(TestOpsStore)
#include "tst_ops_store.moc"
