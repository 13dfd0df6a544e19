/*
 * Runs the campus store against an in-memory secure storage and a clock that the tests move, and
 * compares the exact item texts and the order of storage calls. Cache entries of one scope share a
 * single JSON item, which is loaded once and then answered from memory; each preference has its
 * own item and is read from the storage each time. Writes and preference reads pass through one
 * queue in call order, while cache reads do not wait for it. Tests start calls as tasks and hand
 * them to settle(), which turns a value, an exception or a hang into something comparable. A
 * second store over the same storage plays the next run of the app. Clean-up drops the store first
 * and lets queued work finish before the storage and the clock go.
 */
#include "core/async/clock.h"
#include "features/campus/data/campus_store.h"
#include "features/campus/data/secure_campus_storage.h"
#include "support/event_loop.h"
#include "support/json_compare.h"
#include "support/memory_secure_storage.h"
#include "support/test_main.h"

#include <QTest>

#include <chrono>
#include <memory>
#include <optional>
#include <type_traits>

using namespace qihe;
using namespace qihe::campus;
using namespace qihe::testing;
using namespace std::chrono_literals;
using Operation = MemorySecureStorage::Operation;

namespace {

const async::Instant kStart {std::chrono::seconds(1'800'000'000)}; // 2027-01-15T08:00:00Z
// A stamp with whole milliseconds has three decimals. putAndReadBack() shows the six-decimal form
// used when there are microseconds.
const QString kStartText = QStringLiteral("2027-01-15T08:00:00.000Z");
// The default age limit of the read() helper, long enough that age plays no part in tests that are
// not about it.
constexpr std::chrono::seconds kThirtyDays = 30 * 24h;

// One student on two backends: two account scopes.
const QString kScope = QStringLiteral("https://api.example.edu|2024010101");
const QString kOtherBackend = QStringLiteral("https://b.example.edu|2024010101");
// Spelled out instead of built with campusItemName(), so that a change to the naming shows up
// here; with other names, items already on a device would no longer be found.
const QString kCacheItem
    = QStringLiteral("qihe.campus.v1.cache.aHR0cHM6Ly9hcGkuZXhhbXBsZS5lZHV8MjAyNDAxMDEwMQ==");
const QString kRoomItem
    = QStringLiteral("qihe.campus.v1.pref.room.aHR0cHM6Ly9hcGkuZXhhbXBsZS5lZHV8MjAyNDAxMDEwMQ==");
const QString kOtherCacheItem
    = QStringLiteral("qihe.campus.v1.cache.aHR0cHM6Ly9iLmV4YW1wbGUuZWR1fDIwMjQwMTAxMDE=");
const QString kOtherRoomItem
    = QStringLiteral("qihe.campus.v1.pref.room.aHR0cHM6Ly9iLmV4YW1wbGUuZWR1fDIwMjQwMTAxMDE=");

// A cache key as the repository builds them: quotes included, which the item text escapes.
const QString kGradesKey = QStringLiteral(R"(jw.grades:{"mode":"bestByCourse"})");
// The same key as it stands in the item text, with its quotes escaped. Length checks have to use
// this form, because the backslashes count towards the limit.
const QString kGradesKeyText = QStringLiteral(R"("jw.grades:{\"mode\":\"bestByCourse\"}")");

// A sound cache item with one entry "k" saved at kStart.
const QString kSoundItem = QStringLiteral(R"({"k":{"at":"2027-01-15T08:00:00.000Z","data":{"v":1}}})");

Json object(const char *text)
{
    return Json::parse(text);
}

// Plain numbers, which QCOMPARE can print when two instants differ.
qint64 microsOf(async::Instant instant)
{
    return instant.time_since_epoch().count();
}

// This and the next two helpers spell the entries of the storage's operation log, so that tests
// can compare whole sequences of calls.
QString readOp(const QString &item)
{
    return QStringLiteral("read:") + item;
}

QString writeOp(const QString &item)
{
    return QStringLiteral("write:") + item;
}

QString removeOp(const QString &item)
{
    return QStringLiteral("remove:") + item;
}

// How a store call ended: its value, or the text of what it threw.
template <typename T> struct Settled
{
    using Value = std::conditional_t<std::is_void_v<T>, bool, T>;
    // Stays false in the empty result that settle() returns for a task that hangs; this is what
    // tells a hang from an exception.
    bool finished = false;
    // Empty after an exception as well as after a hang. A call without a result stores true here,
    // so success can be tested the same way for each type.
    std::optional<Value> value;
    QString error;
};

// Turns an exception into text, so that the outcome can be compared. The task is taken by value
// and so lives in this coroutine's frame for as long as it is awaited.
template <typename T> QCoro::Task<Settled<T>> settledOf(QCoro::Task<T> task)
{
    Settled<T> result;
    // Set before the wait, but the caller sees it only through co_return, so a task that never
    // ends does not report itself finished.
    result.finished = true;
    try {
        // Awaiting a task without a result gives nothing to assign, so the two cases have to be
        // separated at compile time.
        if constexpr (std::is_void_v<T>) {
            co_await std::move(task);
            result.value = true;
        } else {
            result.value = co_await std::move(task);
        }
    } catch (const std::exception &error) {
        result.error = QString::fromUtf8(error.what());
    } catch (...) {
        result.error = QStringLiteral("unknown failure");
    }
    co_return result;
}

// Runs the event loop until `task` settles: the storage answers on later turns and no time passes.
template <typename T> Settled<T> settle(QCoro::Task<T> task)
{
    auto wrapped = settledOf(std::move(task));
    // The limit of 500 turns makes a hung call fail its test; waiting for it directly would block
    // the whole run.
    for (int i = 0; i < 500 && !wrapped.isReady(); ++i)
        drainEvents(1);
    if (!wrapped.isReady())
        return {};
    // The task is ready by now, so this takes the result without waiting any further.
    return QCoro::waitFor(std::move(wrapped));
}

// "" when the call succeeded, else what it threw ("still running" when it never settled).
QString failureOf(QCoro::Task<> task)
{
    const auto settled = settle(std::move(task));
    // A hang leaves the error text empty too, so it has to be ruled out first or it would look
    // like success.
    if (!settled.finished)
        return QStringLiteral("still running");
    return settled.error;
}

// The preference's text, "<none>" without one, or "failed: <what>".
QString preferenceText(QCoro::Task<std::optional<QString>> task)
{
    const auto settled = settle(std::move(task));
    if (!settled.finished)
        return QStringLiteral("still running");
    // There are two levels of optional: the outer one is empty when the call threw, the inner one
    // when no preference is stored.
    if (!settled.value)
        return QStringLiteral("failed: ") + settled.error;
    return settled.value->value_or(QStringLiteral("<none>"));
}

// Lists the names in stored order, which stands for age, oldest first. A missing item gives an
// empty list, just as "{}" does.
QStringList memberNames(const std::optional<QString> &item)
{
    QStringList names;
    if (!item)
        return names;
    const Json parsed = Json::parse(item->toStdString());
    for (auto it = parsed.begin(); it != parsed.end(); ++it)
        names << QString::fromStdString(it.key());
    return names;
}

// Both ends are included: keyRange(1, 32) gives the 32 names k1 to k32.
QStringList keyRange(int first, int last)
{
    QStringList keys;
    for (int i = first; i <= last; ++i)
        keys << QStringLiteral("k%1").arg(i);
    return keys;
}

// The item text up to the filler of the big entry, and after it; the entry's data is {"s": filler}.
QString bigEntryHead()
{
    // Starts at the entry's key, without the item's opening brace. It contains kStartText, so it
    // matches what put() writes only while the clock stands at kStart.
    return kGradesKeyText + QStringLiteral(R"(:{"at":")") + kStartText + QStringLiteral(R"(","data":{"s":")");
}

// Closes the filler text, the data object and the entry. The item's own closing brace is added by
// the caller.
const QString kBigEntryTail = QStringLiteral("\"}}");
// Must be character for character what put() writes for the key "old" at kStart: its length goes
// into the sizes worked out for characterLimit().
const QString kOlderEntry = QStringLiteral(R"("old":{"at":"2027-01-15T08:00:00.000Z","data":{"v":1}})");

} // namespace

class TestCampusStore : public QObject
{
    Q_OBJECT

    std::unique_ptr<async::ManualClock> clock;
    std::shared_ptr<MemorySecureStorage> secure;
    std::unique_ptr<CampusStore> store;
    QStringList problems; // reads that threw or hung: read() never fails

    // Builds a store that knows nothing yet over the existing storage and clock. Replacing `store`
    // with it drops what was in memory and forces the next read to load the item.
    std::unique_ptr<CampusStore> makeStore()
    {
        return std::make_unique<CampusStore>(std::make_shared<SecureCampusStorage>(secure), *clock);
    }

    // Gives the error text of a finished put, or an empty text when it succeeded, so most tests
    // compare the result with QString().
    QString put(const QString &scope, const QString &key, Json data)
    {
        return failureOf(store->put(scope, key, std::move(data)));
    }

    // A missing entry gives nullopt and is fine; an exception or a hang also gives nullopt but is
    // noted in `problems`. Without the note, a test that expects no entry would pass on a broken
    // read.
    std::optional<CachedData<Json>> read(
        const QString &scope, const QString &key, std::chrono::seconds maxAge = kThirtyDays)
    {
        auto settled = settle(store->read(scope, key, maxAge));
        if (!settled.value) {
            problems << QStringLiteral("read of %1: %2")
                            .arg(key, settled.finished ? settled.error : "still running");
            return std::nullopt;
        }
        // Takes off the outer optional, which is known to be filled here; the inner one says
        // whether an entry was found.
        return *settled.value;
    }

private slots:
    void init()
    {
        // The clock and the storage must exist before makeStore(), which hands both to the store.
        clock = std::make_unique<async::ManualClock>(kStart);
        secure = std::make_shared<MemorySecureStorage>();
        store = makeStore();
        problems.clear();
    }

    void cleanup()
    {
        // Queued writes can outlive the store, so the loop is drained after it goes and before the
        // storage and the clock are released.
        store.reset();
        drainEvents();
        secure.reset();
        clock.reset();
        // Checked here once for all tests, so that a single test need not tell a failed read from
        // a missing entry.
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QStringLiteral("; "))));
    }

    // clang-format off
    void itemNames_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("scope");
        QTest::addColumn<QString>("name");
        QTest::addRow("cache") << "cache" << kScope << kCacheItem;
        QTest::addRow("room preference") << "pref.room" << kScope << kRoomItem;
        QTest::addRow("payment preference") << "pref.pendingPayment" << kOtherBackend
            << "qihe.campus.v1.pref.pendingPayment.aHR0cHM6Ly9iLmV4YW1wbGUuZWR1fDIwMjQwMTAxMDE=";
        // The name uses '-' and '_' where plain Base64 has '+' and '/', and keeps its padding.
        // This scope is 19 bytes long, one more than a multiple of three, which gives two pad
        // signs.
        QTest::addRow("URL-safe alphabet, two pad signs") << "cache" << "https://x.cn|???~~~"
            << "qihe.campus.v1.cache.aHR0cHM6Ly94LmNufD8_P35-fg==";
        // The scope is encoded as UTF-8. The two characters take three bytes each and make 30
        // bytes in all, a multiple of three, so there is no padding.
        QTest::addRow("UTF-8 user name") << "cache" << "https://qihe.example.cn|张三"
            << "qihe.campus.v1.cache.aHR0cHM6Ly9xaWhlLmV4YW1wbGUuY2585byg5LiJ";
    }
    // clang-format on

    void itemNames()
    {
        QFETCH(QString, kind);
        QFETCH(QString, scope);
        QFETCH(QString, name);
        QCOMPARE(campusItemName(kind, scope), name);
    }

    void putAndReadBack()
    {
        // An odd 250 microseconds show that stamps keep more than milliseconds, both in the text
        // and when read back.
        clock->set(kStart + 250us);
        QCOMPARE(put(kScope, QStringLiteral("jw.profile:{}"), object(R"({"name":"张三","n":1})")), QString());
        clock->advance(1s);
        QCOMPARE(put(kScope, kGradesKey, object(R"({"list":[]})")), QString());

        // Entries oldest first, each {"at", "data"} in that order, in the item of the scope.
        const QString expected = QStringLiteral(R"({"jw.profile:{}":{"at":"2027-01-15T08:00:00.000250Z",)")
            + QStringLiteral(R"("data":{"name":"张三","n":1}},)") + kGradesKeyText
            + QStringLiteral(R"(:{"at":"2027-01-15T08:00:01.000250Z","data":{"list":[]}}})");
        // Compares the whole text and not just its content, because the member order carries the
        // age of the entries and the length counts towards the limit.
        QCOMPARE(secure->value(kCacheItem), std::optional(expected));

        const auto profile = read(kScope, QStringLiteral("jw.profile:{}"));
        QVERIFY(profile);
        QCOMPARE_JSON(profile->value, object(R"({"name":"张三","n":1})"));
        QCOMPARE(microsOf(profile->savedAt), microsOf(kStart + 250us));

        // The next run finds both in the store, with one read of the item.
        store = makeStore();
        // The log still holds the calls of the two puts, so it is emptied before the reads of the
        // new store are counted.
        secure->clearOperations();
        const auto grades = read(kScope, kGradesKey);
        QVERIFY(grades);
        QCOMPARE_JSON(grades->value, object(R"({"list":[]})"));
        QCOMPARE(microsOf(grades->savedAt), microsOf(kStart + 1s + 250us));
        QVERIFY(read(kScope, QStringLiteral("jw.profile:{}")));
        // Both reads together cost one storage call: the first loads the item, the second is
        // answered from memory.
        QCOMPARE(secure->operations(), QStringList {readOp(kCacheItem)});
    }

    void newestLastAndTheOldestGoesFirst()
    {
        // Puts 33 entries, k0 to k32, one second apart. The item holds 32, so the last put pushes
        // out k0.
        for (int i = 0; i <= 32; ++i) {
            QCOMPARE(put(kScope, QStringLiteral("k%1").arg(i), Json {{"i", i}}), QString());
            clock->advance(1s);
        }
        QCOMPARE(memberNames(secure->value(kCacheItem)), keyRange(1, 32));
        QVERIFY(!read(kScope, QStringLiteral("k0")));
        QVERIFY(read(kScope, QStringLiteral("k1")));

        // Putting the oldest again moves it to the end with a new stamp; it is not a 33rd entry.
        QCOMPARE(put(kScope, QStringLiteral("k1"), Json {{"i", 100}}), QString());
        // 31 names from k2 to k32 and the renewed k1 make 32 again, so nothing had to go.
        QCOMPARE(memberNames(secure->value(kCacheItem)), keyRange(2, 32) << QStringLiteral("k1"));
        const Json item = Json::parse(secure->value(kCacheItem)->toStdString());
        // The clock moved on once for each of the 33 puts, so the new stamp is kStart plus 33
        // seconds.
        QCOMPARE(QString::fromStdString(item["k1"]["at"].get<std::string>()),
            QStringLiteral("2027-01-15T08:00:33.000Z"));
        const auto renewed = read(kScope, QStringLiteral("k1"));
        QVERIFY(renewed);
        QCOMPARE_JSON(renewed->value, (Json {{"i", 100}}));
        QCOMPARE(microsOf(renewed->savedAt), microsOf(kStart + 33s));

        // So the next new entry pushes out k2, not the renewed k1.
        clock->advance(1s);
        QCOMPARE(put(kScope, QStringLiteral("k33"), Json {{"i", 33}}), QString());
        // The 30 names k3 to k32, then k1 and k33: again 32. Had the renewed entry kept its old
        // place, k1 would be missing here in place of k2.
        QCOMPARE(memberNames(secure->value(kCacheItem)),
            keyRange(3, 32) << QStringLiteral("k1") << QStringLiteral("k33"));
    }

    void characterLimit_data()
    {
        // The big entry's filler is sized so that the item holding that entry alone is
        // `excessAlone` UTF-16 units longer than the limit. nonBmp puts "😀张" (2 units + 1 unit,
        // 7 UTF-8 bytes) at the start of the filler. kept: which entries the item still holds.
        QTest::addColumn<bool>("withOlder");
        QTest::addColumn<bool>("nonBmp");
        QTest::addColumn<int>("excessAlone");
        QTest::addColumn<QString>("kept");
        // What the older entry adds to an item that already holds the big one: its own text and
        // the comma between them.
        const int older = int(kOlderEntry.size()) + 1; // with its comma
        QTest::addRow("alone at the limit") << false << false << 0 << "new";
        QTest::addRow("alone one over") << false << false << 1 << "none";
        QTest::addRow("non-BMP counts two: at the limit") << false << true << 0 << "new";
        QTest::addRow("non-BMP counts two: one over") << false << true << 1 << "none";
        // The big entry alone stays under the limit by exactly the size of the older one, so
        // together they fill the item to the last unit. The next row is one unit larger, and the
        // older entry has to go.
        QTest::addRow("both at the limit") << true << false << -older << "all";
        QTest::addRow("both one over: the older goes") << true << false << 1 - older << "new";
        // Dropping the older entry is not enough here, because the new one alone is a unit too
        // long. Both are gone in the end and the older one is not brought back.
        QTest::addRow("older goes with an oversized new one") << true << false << 1 << "none";
    }

    // Builds an entry of exact size, puts it and compares the whole item text, then checks that
    // this run and a new one find the same entries.
    void characterLimit()
    {
        QFETCH(bool, withOlder);
        QFETCH(bool, nonBmp);
        QFETCH(int, excessAlone);
        QFETCH(QString, kept);

        if (withOlder)
            QCOMPARE(put(kScope, QStringLiteral("old"), Json {{"v", 1}}), QString());

        const QString head = bigEntryHead();
        const QString prefix = nonBmp ? QStringLiteral("😀张") : QString();
        // Works back from the wanted item length: the limit plus the excess, less the two outer
        // braces, the head and the tail. What remains is the filler, in UTF-16 units.
        const qsizetype fillerUnits
            = kCampusCacheMaxChars + excessAlone - 2 - head.size() - kBigEntryTail.size();
        // The prefix takes up part of the filler: with "😀张" there are three fewer x, so the item
        // stays equally long in units although it has more UTF-8 bytes.
        const QString filler = prefix + QString(fillerUnits - prefix.size(), QLatin1Char('x'));
        QCOMPARE(put(kScope, kGradesKey, Json {{"s", filler.toStdString()}}), QString());

        const QString bigEntry = head + filler + kBigEntryTail;
        // When nothing fits, the item is still written, as an empty object, so no older text stays
        // behind.
        QString expected = QStringLiteral("{}");
        if (kept == QLatin1String("all"))
            expected = QLatin1Char('{') + kOlderEntry + QLatin1Char(',') + bigEntry + QLatin1Char('}');
        else if (kept == QLatin1String("new"))
            expected = QLatin1Char('{') + bigEntry + QLatin1Char('}');
        const QString stored = secure->value(kCacheItem).value_or(QString());
        // Sizes are compared before the texts, and the texts with a plain QVERIFY, which reports a
        // mismatch without printing item texts as long as the limit.
        QCOMPARE(stored.size(), expected.size());
        QVERIFY(stored == expected);
        QVERIFY(stored.size() <= kCampusCacheMaxChars);

        // This run and the next (which reads the item back) agree.
        for (int run = 0; run < 2; ++run) {
            if (run == 1)
                store = makeStore();
            const auto big = read(kScope, kGradesKey);
            // In the first pass the entry must be missing from memory as well. An entry refused
            // for its size is gone at once, unlike one whose write failed.
            QCOMPARE(big.has_value(), kept != QLatin1String("none"));
            if (big)
                QVERIFY(big->value["s"].get<std::string>() == filler.toStdString());
            QCOMPARE(read(kScope, QStringLiteral("old")).has_value(), kept == QLatin1String("all"));
        }
    }

    void unreadableItems_data()
    {
        // stored: the cache item before the run ("<sound>" pads kSoundItem with blanks to `size`).
        QTest::addColumn<QString>("stored");
        QTest::addColumn<int>("size");
        QTest::addColumn<bool>("readFails");
        QTest::addColumn<bool>("readable");
        QTest::addRow("sound") << kSoundItem << 0 << false << true;
        QTest::addRow("a JSON list") << "[" + kSoundItem + "]" << 0 << false << false;
        // Without its last brace the text is no longer valid JSON.
        QTest::addRow("broken text") << kSoundItem.chopped(1) << 0 << false << false;
        QTest::addRow("a JSON text") << R"("k")" << 0 << false << false;
        QTest::addRow("empty text") << "" << 0 << false << false;
        // Blanks after the closing brace are valid JSON, so this row and the next differ in length
        // alone: the limit also applies to items being loaded.
        QTest::addRow("at the limit") << "<sound>" << int(kCampusCacheMaxChars) << false << true;
        QTest::addRow("one over the limit") << "<sound>" << int(kCampusCacheMaxChars) + 1 << false << false;
        QTest::addRow("the read fails") << kSoundItem << 0 << true << false;
    }

    // An item that cannot be used counts as empty, without an error for the reader, and the next
    // put replaces it.
    void unreadableItems()
    {
        QFETCH(QString, stored);
        QFETCH(int, size);
        QFETCH(bool, readFails);
        QFETCH(bool, readable);
        if (stored == QLatin1String("<sound>"))
            stored = kSoundItem + QString(size - kSoundItem.size(), QLatin1Char(' '));
        // Has to be in place before the first read, since the store loads the item of a scope
        // once.
        secure->setValue(kCacheItem, stored);
        if (readFails)
            secure->failNext(Operation::Read, kCacheItem);

        const auto entry = read(kScope, QStringLiteral("k"));
        QCOMPARE(entry.has_value(), readable);
        if (entry)
            QCOMPARE(microsOf(entry->savedAt), microsOf(kStart));

        // The next put writes a sound item: over the old one when that was unreadable.
        QCOMPARE(put(kScope, QStringLiteral("k2"), Json {{"v", 2}}), QString());
        const QString added = QStringLiteral(R"("k2":{"at":"2027-01-15T08:00:00.000Z","data":{"v":2}})");
        // A sound item keeps its entry: the closing brace is cut off, then a comma, the new entry
        // and a brace follow. An unreadable item is replaced by one that holds just the new entry.
        const QString expected = readable
            ? kSoundItem.chopped(1) + QLatin1Char(',') + added + QLatin1Char('}')
            : QLatin1Char('{') + added + QLatin1Char('}');
        QCOMPARE(secure->value(kCacheItem), std::optional(expected));
        // One read in all, even in the row where it failed: the put goes on from the empty cache
        // and does not load the item again.
        QCOMPARE(secure->operations(), (QStringList {readOp(kCacheItem), writeOp(kCacheItem)}));
    }

    void entriesThatReadAsNone_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("found");
        QTest::addRow("entry not an object") << R"({"k":5})" << false;
        QTest::addRow("stamp not a text") << R"({"k":{"at":5,"data":{}}})" << false;
        QTest::addRow("stamp missing") << R"({"k":{"data":{}}})" << false;
        // Without a zone the stamp does not name one instant, so the entry is refused, though the
        // date itself can be read.
        QTest::addRow("stamp without zone") << R"({"k":{"at":"2027-01-15T08:00:00","data":{}}})" << false;
        QTest::addRow("stamp not a date") << R"({"k":{"at":"yesterday","data":{}}})" << false;
        QTest::addRow("data a list") << R"({"k":{"at":"2027-01-15T08:00:00Z","data":[1]}})" << false;
        QTest::addRow("data missing") << R"({"k":{"at":"2027-01-15T08:00:00Z"}})" << false;
        // 16:00 at +08:00 is 08:00 UTC, which is kStart, so the entry is found with that time.
        QTest::addRow("stamp with an offset")
            << R"({"k":{"at":"2027-01-15T16:00:00+08:00","data":{}}})" << true;
        QTest::addRow("other key only") << R"({"j":{"at":"2027-01-15T08:00:00Z","data":{}}})" << false;
    }

    // The clock stands at kStart, so a valid stamp has age zero and an entry is refused for its
    // form, not for its age.
    void entriesThatReadAsNone()
    {
        QFETCH(QString, stored);
        QFETCH(bool, found);
        secure->setValue(kCacheItem, stored);
        const auto entry = read(kScope, QStringLiteral("k"));
        QCOMPARE(entry.has_value(), found);
        if (entry)
            QCOMPARE(microsOf(entry->savedAt), microsOf(kStart));
    }

    void maximumAge_data()
    {
        QTest::addColumn<qint64>("ageMicros"); // now minus the entry's stamp
        QTest::addColumn<int>("maxAgeSeconds");
        QTest::addColumn<bool>("found");
        // One day in microseconds, the unit of the ages below.
        const qint64 day = 86'400'000'000;
        QTest::addRow("just written") << qint64(0) << int(kThirtyDays.count()) << true;
        // The limit itself still counts as fresh. The rows after it show that one second or one
        // microsecond more is too old, so the age is not rounded to seconds.
        QTest::addRow("30 days exactly") << 30 * day << int(kThirtyDays.count()) << true;
        QTest::addRow("30 days and 1 s") << 30 * day + 1'000'000 << int(kThirtyDays.count()) << false;
        QTest::addRow("30 days and 1 us") << 30 * day + 1 << int(kThirtyDays.count()) << false;
        QTest::addRow("1 day exactly, 1-day maximum") << day << 86'400 << true;
        QTest::addRow("1 day and 1 s, 1-day maximum") << day + 1'000'000 << 86'400 << false;
        // An entry stamped later than now, as after the clock was set back, is refused however
        // small the difference.
        QTest::addRow("1 s in the future") << qint64(-1'000'000) << int(kThirtyDays.count()) << false;
        QTest::addRow("1 us in the future") << qint64(-1) << int(kThirtyDays.count()) << false;
    }

    void maximumAge()
    {
        QFETCH(qint64, ageMicros);
        QFETCH(int, maxAgeSeconds);
        QFETCH(bool, found);
        QCOMPARE(put(kScope, QStringLiteral("k"), Json {{"v", 1}}), QString());
        // Moves the clock and not the stamp: the entry stays at kStart and its age is exactly
        // ageMicros. A negative age sets the clock back to before the put.
        clock->set(kStart + std::chrono::microseconds(ageMicros));
        QCOMPARE(read(kScope, QStringLiteral("k"), std::chrono::seconds(maxAgeSeconds)).has_value(), found);
    }

    // The same student number, key and preference name are used on two backends. Only the address
    // differs, and that must be enough to keep them apart.
    void backendsAreSeparateScopes()
    {
        QCOMPARE(put(kScope, QStringLiteral("k"), Json {{"from", "a"}}), QString());
        QCOMPARE(put(kOtherBackend, QStringLiteral("k"), Json {{"from", "b"}}), QString());
        QCOMPARE(failureOf(store->setPreference(kScope, QStringLiteral("room"), QStringLiteral("1-101"))),
            QString());

        QCOMPARE(memberNames(secure->value(kCacheItem)), QStringList {QStringLiteral("k")});
        QCOMPARE(memberNames(secure->value(kOtherCacheItem)), QStringList {QStringLiteral("k")});
        const auto first = read(kScope, QStringLiteral("k"));
        const auto second = read(kOtherBackend, QStringLiteral("k"));
        QVERIFY(first && second);
        QCOMPARE_JSON(first->value, (Json {{"from", "a"}}));
        QCOMPARE_JSON(second->value, (Json {{"from", "b"}}));

        QCOMPARE(preferenceText(store->preference(kScope, QStringLiteral("room"))), QStringLiteral("1-101"));
        QCOMPARE(preferenceText(store->preference(kOtherBackend, QStringLiteral("room"))),
            QStringLiteral("<none>"));
        // Asking for a missing preference must not create its item.
        QVERIFY(!secure->contains(kOtherRoomItem));
    }

    void cacheItemIsReadOncePerScope()
    {
        secure->setValue(kCacheItem, kSoundItem);
        // Reads and a put that all start before the item has arrived share the one load.
        auto first = store->read(kScope, QStringLiteral("k"), kThirtyDays);
        auto second = store->read(kScope, QStringLiteral("k"), kThirtyDays);
        // The put also needs the loaded entries, since it writes the whole item: without them, "k"
        // would be lost when "k2" is written.
        auto writing = store->put(kScope, QStringLiteral("k2"), Json {{"v", 2}});
        auto other = store->read(kOtherBackend, QStringLiteral("k"), kThirtyDays);
        // value_or() folds the outer optional into the inner one, so a read that threw or hung
        // fails this check like one that found nothing.
        QVERIFY(settle(std::move(first)).value.value_or(std::nullopt));
        QVERIFY(settle(std::move(second)).value.value_or(std::nullopt));
        QCOMPARE(failureOf(std::move(writing)), QString());
        QVERIFY(!settle(std::move(other)).value.value_or(std::nullopt));
        QVERIFY(read(kScope, QStringLiteral("k2")));
        // The earlier read found no item for this backend. That counts as loaded too, so the put
        // must not read the storage again.
        QCOMPARE(put(kOtherBackend, QStringLiteral("k"), Json {{"v", 3}}), QString());

        QCOMPARE(secure->operations().count(readOp(kCacheItem)), 1);
        QCOMPARE(secure->operations().count(readOp(kOtherCacheItem)), 1);
        QCOMPARE(memberNames(secure->value(kCacheItem)),
            (QStringList {QStringLiteral("k"), QStringLiteral("k2")}));
    }

    void readsDoNotWaitForQueuedWrites()
    {
        QCOMPARE(put(kScope, QStringLiteral("k"), Json {{"v", 1}}), QString());
        // Two writes are queued and neither is awaited, so the put has to stand behind the
        // preference.
        auto setting = store->setPreference(kScope, QStringLiteral("room"), QStringLiteral("1-101"));
        auto writing = store->put(kScope, QStringLiteral("k2"), Json {{"v", 2}});

        QVERIFY(read(kScope, QStringLiteral("k")));
        // The entry was delivered while this put was still waiting, so the read did not go through
        // the queue.
        QVERIFY(!writing.isReady());
        QCOMPARE(failureOf(std::move(setting)), QString());
        QCOMPARE(failureOf(std::move(writing)), QString());
        QVERIFY(read(kScope, QStringLiteral("k2")));
    }

    void failedCacheWriteKeepsTheEntryForThisRun()
    {
        secure->failNext(Operation::Write, kCacheItem);
        // The store reports the failed write to its caller. The repository above it is what keeps
        // such failures away from the screens' reads.
        QVERIFY(put(kScope, QStringLiteral("k"),
            Json {{"v",
                1}}).startsWith(QLatin1String("secure storage: cannot write")));
        QVERIFY(!secure->contains(kCacheItem));
        const auto entry = read(kScope, QStringLiteral("k"));
        QVERIFY(entry);
        QCOMPARE_JSON(entry->value, (Json {{"v", 1}}));

        // The next put writes it out along with its own entry.
        QCOMPARE(put(kScope, QStringLiteral("k2"), Json {{"v", 2}}), QString());
        // Both names are there because a put writes all entries in memory, not just its own; this
        // is how the entry of the failed write reaches the storage after all.
        QCOMPARE(memberNames(secure->value(kCacheItem)),
            (QStringList {QStringLiteral("k"), QStringLiteral("k2")}));
    }

    void preferenceSeesTheWritesAskedBeforeIt()
    {
        // Neither call waits for the one before it.
        auto setting = store->setPreference(kScope, QStringLiteral("room"), QStringLiteral("1-101"));
        auto reading = store->preference(kScope, QStringLiteral("room"));
        auto clearing = store->setPreference(kScope, QStringLiteral("room"), std::nullopt);
        auto rereading = store->preference(kScope, QStringLiteral("room"));
        QCOMPARE(failureOf(std::move(setting)), QString());
        QCOMPARE(preferenceText(std::move(reading)), QStringLiteral("1-101"));
        QCOMPARE(failureOf(std::move(clearing)), QString());
        QCOMPARE(preferenceText(std::move(rereading)), QStringLiteral("<none>"));
        QVERIFY(!secure->contains(kRoomItem));
        // Each preference read goes to the storage, at its place between the writes. Two reads in
        // the log show that preferences are not answered from memory.
        QCOMPARE(secure->operations(),
            (QStringList {writeOp(kRoomItem), readOp(kRoomItem), removeOp(kRoomItem), readOp(kRoomItem)}));
    }

    void preferenceFailuresReachTheCaller_data()
    {
        QTest::addColumn<int>("operation");
        QTest::addColumn<QString>("failure");
        QTest::addRow("read") << int(Operation::Read) << "secure storage: cannot read";
        QTest::addRow("write") << int(Operation::Write) << "secure storage: cannot write";
        QTest::addRow("delete") << int(Operation::Remove) << "secure storage: cannot remove";
    }

    void preferenceFailuresReachTheCaller()
    {
        QFETCH(int, operation);
        QFETCH(QString, failure);
        secure->setValue(kRoomItem, QStringLiteral("1-101"));
        // Fails one call on this item, so the read at the end of the test can succeed.
        secure->failNext(Operation(operation), kRoomItem);

        QString error;
        if (Operation(operation) == Operation::Read) {
            error = settle(store->preference(kScope, QStringLiteral("room"))).error;
        } else {
            // Setting nullopt removes the item, so the delete row goes through the same call as
            // the write row.
            const std::optional<QString> value = Operation(operation) == Operation::Write
                ? std::optional(QStringLiteral("2-202"))
                : std::nullopt;
            error = failureOf(store->setPreference(kScope, QStringLiteral("room"), value));
        }
        QVERIFY2(error.startsWith(failure), qPrintable(error));
        // A failed write or removal leaves the former value in place.
        QCOMPARE(secure->value(kRoomItem), std::optional(QStringLiteral("1-101")));
        // The store goes on after the failure.
        QCOMPARE(preferenceText(store->preference(kScope, QStringLiteral("room"))), QStringLiteral("1-101"));
    }

    // Queues cache writes, preference writes, a removal and a preference read over two scopes,
    // with a failure in the middle, and expects the storage to see them in the order they were
    // called.
    void writesRunOneAtATimeInCallOrder()
    {
        // Meets the first write to the room item, that of pref1. The later pref2 writes the same
        // item and must succeed, so one failure does not stop the queue.
        secure->failNext(Operation::Write, kRoomItem);
        auto put1 = store->put(kScope, QStringLiteral("k1"), Json {{"v", 1}});
        auto pref1 = store->setPreference(kScope, QStringLiteral("room"), QStringLiteral("1-101"));
        auto put2 = store->put(kOtherBackend, QStringLiteral("k1"), Json {{"v", 2}});
        auto pref2 = store->setPreference(kScope, QStringLiteral("room"), QStringLiteral("2-202"));
        // Stands behind both room writes and so has to give "2-202", the later value.
        auto reading = store->preference(kScope, QStringLiteral("room"));
        auto put3 = store->put(kScope, QStringLiteral("k2"), Json {{"v", 3}});
        auto pref3 = store->setPreference(kOtherBackend, QStringLiteral("room"), std::nullopt);
        // Only the first step has reached the storage yet.
        QVERIFY2(secure->operations().size() <= 1, qPrintable(secure->operations().join(QLatin1Char(' '))));

        QCOMPARE(failureOf(std::move(put1)), QString());
        QVERIFY(failureOf(std::move(pref1)).startsWith(QLatin1String("secure storage: cannot write")));
        QCOMPARE(failureOf(std::move(put2)), QString());
        QCOMPARE(failureOf(std::move(pref2)), QString());
        QCOMPARE(preferenceText(std::move(reading)), QStringLiteral("2-202"));
        QCOMPARE(failureOf(std::move(put3)), QString());
        // Removing a preference that was never set is not an error.
        QCOMPARE(failureOf(std::move(pref3)), QString());

        QStringList calls = secure->operations();
        // The loads of the two cache items are left out, since the check is about the order of the
        // queued calls, not about when each item is loaded.
        calls.removeAll(readOp(kCacheItem));
        calls.removeAll(readOp(kOtherCacheItem));
        QCOMPARE(calls,
            (QStringList {writeOp(kCacheItem), writeOp(kRoomItem), writeOp(kOtherCacheItem),
                writeOp(kRoomItem), readOp(kRoomItem), writeOp(kCacheItem), removeOp(kOtherRoomItem)}));
        QCOMPARE(memberNames(secure->value(kCacheItem)),
            (QStringList {QStringLiteral("k1"), QStringLiteral("k2")}));
    }

    // Dropping the store must not lose work already accepted: the queued steps have to keep alive
    // what they need.
    void queuedWritesLandAfterTheStoreIsGone()
    {
        auto first = store->put(kScope, QStringLiteral("k1"), Json {{"v", 1}});
        auto second = store->put(kScope, QStringLiteral("k2"), Json {{"v", 2}});
        // The returned task is thrown away at once, so the write must not depend on anyone holding
        // it.
        store->setPreference(kScope, QStringLiteral("room"), QStringLiteral("3-303")); // nobody waits for it
        // At this point no put has been awaited, so the writes have to go on without the store.
        store.reset();

        // Awaited in reverse order on purpose of the check: the second put finishes without anyone
        // having waited for the first.
        QCOMPARE(failureOf(std::move(second)), QString());
        QCOMPARE(failureOf(std::move(first)), QString());
        // There is no task to wait for, so the storage is polled until the value appears or the
        // macro's time runs out.
        QTRY_COMPARE(secure->value(kRoomItem).value_or(QString()), QStringLiteral("3-303"));
        QCOMPARE(memberNames(secure->value(kCacheItem)),
            (QStringList {QStringLiteral("k1"), QStringLiteral("k2")}));
    }
};

QIHE_TEST_GUILESS_MAIN(TestCampusStore)
#include "tst_campus_store.moc"
