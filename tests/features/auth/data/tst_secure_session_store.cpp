// The stored sign-in record in the secure store.

#include "auth_outcome.h"
#include "core/async/clock.h"
#include "core/text/url_text.h"
#include "features/auth/data/secure_session_store.h"
#include "features/auth/domain/auth_failure.h"
#include "support/memory_secure_storage.h"
#include "support/test_main.h"

#include <qihe/build_settings.h>

#include <QTest>
#include <QUrl>

#include <chrono>
#include <optional>
#include <variant>

using namespace qihe;
using namespace qihe::auth;
using namespace qihe::testing;
using namespace std::chrono_literals;
using Operation = platform::SecureStorageOperation;

// The optional expiry travels through QTest data columns, which store their values by meta type,
// so the type has to be declared here.
Q_DECLARE_METATYPE(std::optional<qihe::async::Instant>)

namespace {

// The tests seed and inspect this item directly, past the store, so the text must equal the
// store's own key character for character.
const QString kItem = QStringLiteral("qihe.auth.session.v2");
// The order counts: the expected operation logs are built from this list front to back, and the
// failure rows use positions in it. Item [3], for example, is the fourth removal of a read. Adding
// or moving an entry changes the expected call numbers 4, 7 and 8 further down.
const QStringList kLegacyItems = {QStringLiteral("qihe.auth.session.v1"), QStringLiteral("cas_password"),
    QStringLiteral("cas_username"), QStringLiteral("api_access_token"), QStringLiteral("api_token_type"),
    QStringLiteral("api_auth_source"), QStringLiteral("api_token_expires_at_ms")};
// Must differ from the origin the build is made for, because several rows of
// bindsRecordsToTheirOrigin treat the two as separate backends. That test checks it before
// anything else.
const QString kOrigin = QStringLiteral("https://backend.test");
// The clock stands after the stored sessions' expiry: the store returns expired sessions all the same.
const async::Instant kStoreNow = async::Instant(1'900'000'000s);
// One message covers the three ways a read can fail: removing a legacy item, reading the record,
// and deleting a bad record.
const QString kReadFailure = QStringLiteral("无法读取安全存储，请重试");

// The origin of the backend address the build carries. Records that name no origin are held to
// belong to it.
QString defaultOrigin()
{
    return text::standardOrigin(QUrl(QString::fromUtf8(build::kApiBaseUrl)));
}

// Bad variants are made from this text with replace(), which changes each occurrence. The token,
// the word Bearer, the expiry and the closing brace must therefore each appear just once, or a row
// would damage more than its name says.
const char kSession[]
    = R"({"accessToken":"qh2_tok","tokenType":"Bearer","username":"2024010101","source":"wechat","expiresAt":1800007200})";

// What a read of kSession must give. The JSON expiry counts whole seconds, so 1800007200 becomes
// Instant(1'800'007'200s). The token type has no counterpart here; the store checks it but the
// session does not take it as an argument.
AuthSession storedSession()
{
    return AuthSession(QStringLiteral("qh2_tok"), QStringLiteral("2024010101"), QStringLiteral("wechat"),
        async::Instant(1'800'007'200s));
}

// A record's text with the given JSON texts; `origin` empty leaves the member out.
QString recordText(const QString &origin, const QString &session = QString::fromLatin1(kSession))
{
    // Both arguments are pasted in as raw JSON without escaping. This lets a row pass 443 or {} to
    // get an origin of the wrong type, but a text origin has to go through quoted() first.
    QString text = QStringLiteral(R"({"schemaVersion":2,)");
    // Only an argument without characters drops the member. quoted("") is two characters long and
    // so gives "origin":"", which is a case of its own.
    if (!origin.isEmpty())
        text += QStringLiteral(R"("origin":)") + origin + QLatin1Char(',');
    return text + QStringLiteral(R"("session":)") + session + QLatin1Char('}');
}

// Adds the quotes but escapes nothing, so the text itself must not contain quotes or backslashes.
QString quoted(const QString &text)
{
    return QLatin1Char('"') + text + QLatin1Char('"');
}

// Spells removals the way the memory storage logs them, in the order given: {"a", "b"} becomes
// "remove:a", "remove:b".
QStringList removals(const QStringList &items)
{
    QStringList operations;
    for (const QString &item : items)
        operations << QStringLiteral("remove:") + item;
    return operations;
}

using ReadOutcome = AuthOutcome<std::optional<AuthSession>>;

} // namespace

// Each test seeds the memory storage, drives a newly built store against it, and then judges up to
// three things: the outcome, the exact log of storage calls, and what is left in the storage.
class TestSecureSessionStore : public QObject
{
    Q_OBJECT

    std::shared_ptr<MemorySecureStorage> storage;
    async::ManualClock clock {kStoreNow};

    // Builds a new store on each call over the same storage and clock. A session that is written
    // and then read back has therefore passed through the storage, not through something a store
    // object remembered.
    SecureSessionStore store(const QString &origin = kOrigin)
    {
        return SecureSessionStore(storage, origin, clock);
    }

    // The temporary store lives until the end of the full expression, so it is still there while
    // waitForOutcome waits for the read to finish.
    ReadOutcome read(const QString &origin = kOrigin) { return waitForOutcome(store(origin).read()); }

    // The session a read gave; fails the test when the read failed.
    static bool readSession(const ReadOutcome &outcome, std::optional<AuthSession> *session)
    {
        // Two answers are kept apart: false means the read failed, while true with an empty
        // session means that it succeeded and found nothing usable.
        const auto *read = std::get_if<std::optional<AuthSession>>(&outcome);
        if (!read)
            return false;
        *session = *read;
        return true;
    }

    // A failing check returns from this helper only, not from the calling test. The test is still
    // marked as failed, but its later lines run.
    static void expectStorageFailure(const std::optional<AuthFailure> &failure, const QString &message)
    {
        // Has to come first: it stops the helper before the lines below dereference an empty
        // optional.
        QVERIFY(failure);
        QCOMPARE(failure->kind(), AuthFailureKind::storage);
        QCOMPARE(failure->message(), message);
        QVERIFY(!failure->code());
    }

private slots:
    // Runs before each data row as well as each plain test, so every case starts with empty
    // storage and an empty operation log. The expected call counts depend on that.
    void init() { storage = std::make_shared<MemorySecureStorage>(); }

    void cleanup() { storage.reset(); }

    // clang-format off
    void writesTheRecordAsExactText_data()
    {
        QTest::addColumn<std::optional<async::Instant>>("expiresAt");
        QTest::addColumn<QString>("text");
        QTest::addColumn<std::optional<async::Instant>>("readBack"); // the expiry a read gives back

        // The expiry is cut to whole seconds, not rounded: 1'800'007'200'999'999 µs is written as
        // 1800007200, although it lies one microsecond before the next second. The read then gives
        // back the shorter value.
        QTest::addRow("with expiry") << std::optional<async::Instant>(async::Instant(1'800'007'200'999'999us))
            << QString::fromUtf8(R"({"schemaVersion":2,"origin":"https://backend.test","session":{"accessToken":)"
                R"("qh2_tok","tokenType":"Bearer","username":"张三","source":"password","expiresAt":1800007200}})")
            << std::optional<async::Instant>(async::Instant(1'800'007'200s));
        // A session without expiry leaves the member out altogether instead of writing null.
        QTest::addRow("without expiry") << std::optional<async::Instant>()
            << QString::fromUtf8(R"({"schemaVersion":2,"origin":"https://backend.test","session":{"accessToken":)"
                R"("qh2_tok","tokenType":"Bearer","username":"张三","source":"password"}})")
            << std::optional<async::Instant>();
    }
    // clang-format on

    void writesTheRecordAsExactText()
    {
        QFETCH(std::optional<async::Instant>, expiresAt);
        QFETCH(QString, text);
        QFETCH(std::optional<async::Instant>, readBack);
        const AuthSession session(
            QStringLiteral("qh2_tok"), QStringLiteral("张三"), QStringLiteral("password"), expiresAt);
        // Seeding with setValue does not show up in the operation log; the comparison below
        // expects the store's write and nothing else.
        storage->setValue(kLegacyItems[0], QStringLiteral("old"));

        QVERIFY(!waitForFailure(store().write(session)));
        // Compared as text, not as parsed JSON, so member order, the absence of spaces and the
        // unescaped non-Latin name are all fixed.
        QCOMPARE(storage->value(kItem), text);
        // A write leaves the legacy items to the next read or clear.
        QCOMPARE(storage->operations(), QStringList {QStringLiteral("write:") + kItem});
        QVERIFY(storage->contains(kLegacyItems[0]));

        std::optional<AuthSession> read;
        // The local variable hides the member function of the same name, hence this->read().
        QVERIFY(readSession(this->read(), &read));
        QCOMPARE(read,
            std::optional(AuthSession(
                QStringLiteral("qh2_tok"), QStringLiteral("张三"), QStringLiteral("password"), readBack)));
    }

    void readDeletesLegacyItemsFirst_data()
    {
        QTest::addColumn<QString>("record"); // the stored text; empty for none
        QTest::addColumn<bool>("deleted"); // whether the read deletes the record
        QTest::addRow("no record") << QString() << false;
        QTest::addRow("good record") << recordText(quoted(kOrigin)) << false;
        QTest::addRow("bad record") << QStringLiteral("{") << true;
    }

    void readDeletesLegacyItemsFirst()
    {
        QFETCH(QString, record);
        QFETCH(bool, deleted);
        // An empty column means that no item is stored at all. A stored item with empty text is a
        // different case, found in deletesBadRecords.
        if (!record.isEmpty())
            storage->setValue(kItem, record);
        for (const QString &item : kLegacyItems)
            storage->setValue(item, QStringLiteral("old ") + item);

        QVERIFY(std::holds_alternative<std::optional<AuthSession>>(read()));
        // For the bad record this makes nine entries: seven legacy removals, the read, then the
        // removal of the record. The legacy items go first even when there is no record to read.
        QStringList expected = removals(kLegacyItems) << QStringLiteral("read:") + kItem;
        if (deleted)
            expected << QStringLiteral("remove:") + kItem;
        QCOMPARE(storage->operations(), expected);
        for (const QString &item : kLegacyItems)
            QVERIFY2(!storage->contains(item), qPrintable(item));
    }

    void storageFailureFailsTheRead_data()
    {
        // The operation is carried as an int, which QTest handles without a meta type declaration,
        // and is cast back in the test.
        QTest::addColumn<int>("operation");
        QTest::addColumn<QString>("item");
        QTest::addColumn<int>("calls"); // the calls made, the failed one included
        // The count follows from the fixed order of a read. The seven legacy removals are calls 1
        // to 7, so item [3] fails at call 4, and reading the record is call 8.
        QTest::addRow("first legacy item") << int(Operation::Remove) << kLegacyItems.first() << 1;
        QTest::addRow("middle legacy item") << int(Operation::Remove) << kLegacyItems[3] << 4;
        QTest::addRow("last legacy item") << int(Operation::Remove) << kLegacyItems.last() << 7;
        QTest::addRow("reading the record") << int(Operation::Read) << kItem << 8;
    }

    void storageFailureFailsTheRead()
    {
        QFETCH(int, operation);
        QFETCH(QString, item);
        QFETCH(int, calls);
        const QString record = recordText(quoted(kOrigin));
        // Only the record is seeded. The removals of absent legacy items are still issued and
        // counted, and the call numbers rely on that.
        storage->setValue(kItem, record);
        storage->failNext(Operation(operation), item);

        const ReadOutcome outcome = read();
        // The pointer is null when the read succeeded. Turned into an optional, that case fails at
        // the helper's first check.
        const auto *failure = failureIn(outcome);
        expectStorageFailure(failure ? std::optional(*failure) : std::nullopt, kReadFailure);
        // Nothing after the failed call was attempted, and the record stays.
        QCOMPARE(storage->operations().size(), calls);
        QCOMPARE(storage->value(kItem), record);
    }

    // clang-format off
    void deletesBadRecords_data()
    {
        QTest::addColumn<QString>("record");
        // A sound, matching origin, so that a row about the version or the session fails for that
        // reason and not because of its origin.
        const QString origin = quoted(kOrigin);
        QTest::addRow("not JSON") << "{";
        QTest::addRow("empty text") << "";
        QTest::addRow("an array") << "[2]";
        QTest::addRow("schemaVersion 1") << recordText(origin).replace("\"schemaVersion\":2", "\"schemaVersion\":1");
        QTest::addRow("schemaVersion as text")
            << recordText(origin).replace("\"schemaVersion\":2", "\"schemaVersion\":\"2\"");
        QTest::addRow("no schemaVersion") << recordText(origin).replace("\"schemaVersion\":2,", "");
        QTest::addRow("session as text") << recordText(origin, quoted("qh2_tok"));
        QTest::addRow("session an array") << recordText(origin, "[]");
        QTest::addRow("no session") << QStringLiteral("{\"schemaVersion\":2,\"origin\":%1}").arg(origin);
        QTest::addRow("origin a number") << recordText("443");
        QTest::addRow("origin an object") << recordText("{}");
        // The damage sits in the path, a part that is otherwise ignored when origins are compared.
        // The address must still be well formed as a whole.
        QTest::addRow("origin with a stray percent") << recordText(quoted("https://backend.test/%zz"));
        QTest::addRow("origin with a broken host") << recordText(quoted("https://[::1"));
        // Addresses without an http(s) origin cannot match any backend; taken as damaged.
        QTest::addRow("origin without a scheme") << recordText(quoted("backend.test"));
        QTest::addRow("origin of another scheme") << recordText(quoted("ftp://backend.test"));
        // With a single slash the address has a scheme and a path but no host.
        QTest::addRow("origin without a host") << recordText(quoted("https:/path"));
        // Session faults lead to deletion here because the origin matches. The same empty token
        // under another origin leaves the record alone, as bindsRecordsToTheirOrigin shows.
        QTest::addRow("empty token") << recordText(origin, QString::fromLatin1(kSession).replace("qh2_tok", ""));
        QTest::addRow("blank token") << recordText(origin, QString::fromLatin1(kSession).replace("qh2_tok", " \t"));
        QTest::addRow("token type in lower case")
            << recordText(origin, QString::fromLatin1(kSession).replace("Bearer", "bearer"));
        QTest::addRow("expiry a fraction")
            << recordText(origin, QString::fromLatin1(kSession).replace("1800007200", "1800007200.5"));
        // A sound session beside a member nested beyond the bound of every JSON text read.
        QTest::addRow("nested too deeply")
            << recordText(origin, QString::fromLatin1(kSession).replace(QStringLiteral("}"), QStringLiteral(",\"x\":") + QString(kMaxJsonDepth, QLatin1Char('[')) + QString(kMaxJsonDepth, QLatin1Char(']')) + QLatin1Char('}')));
    }
    // clang-format on

    void deletesBadRecords()
    {
        QFETCH(QString, record);
        // Stored even when the text is empty, so that row tests a present but empty item, not a
        // missing one.
        storage->setValue(kItem, record);
        std::optional<AuthSession> session;
        // A damaged record is no error to the caller: the read succeeds without a session, and the
        // item is removed as its last storage call.
        QVERIFY(readSession(read(), &session));
        QVERIFY(!session);
        QVERIFY(!storage->contains(kItem));
        QCOMPARE(storage->operations().last(), QStringLiteral("remove:") + kItem);
    }

    void badRecordThatCannotBeDeletedFailsTheRead()
    {
        storage->setValue(
            kItem, recordText(quoted(kOrigin)).replace("\"schemaVersion\":2", "\"schemaVersion\":1"));
        // The failure is tied to this item, so the legacy removals and the read go through first
        // and only the deletion of the bad record fails. The read must then report a failure
        // instead of an absent session.
        storage->failNext(Operation::Remove, kItem);
        const ReadOutcome outcome = read();
        const auto *failure = failureIn(outcome);
        expectStorageFailure(failure ? std::optional(*failure) : std::nullopt, kReadFailure);
        QVERIFY(storage->contains(kItem));
    }

    // clang-format off
    void bindsRecordsToTheirOrigin_data()
    {
        QTest::addColumn<QString>("storeOrigin");
        QTest::addColumn<QString>("origin"); // the record's "origin" as JSON; empty to leave it out
        QTest::addColumn<bool>("goodSession");
        QTest::addColumn<bool>("accepted");

        // Taken from the build settings, so the rows about records without origin hold whichever
        // backend the build names.
        const QString builtIn = defaultOrigin();
        QTest::addRow("same origin") << kOrigin << quoted(kOrigin) << true << true;
        QTest::addRow("upper-case host") << kOrigin << quoted("https://BACKEND.Test") << true << true;
        QTest::addRow("upper-case scheme") << kOrigin << quoted("HTTPS://backend.test") << true << true;
        QTest::addRow("trailing slash") << kOrigin << quoted("https://backend.test/") << true << true;
        QTest::addRow("with a path") << kOrigin << quoted("https://backend.test/api/v2?x=1") << true << true;
        // Port 443 is the default for https, so writing it out does not make another origin. Port
        // 8443 in the rows below does count.
        QTest::addRow("default port written") << kOrigin << quoted("https://backend.test:443") << true << true;
        QTest::addRow("same other port") << "https://backend.test:8443" << quoted("https://Backend.test:8443/")
            << true << true;
        QTest::addRow("other port") << kOrigin << quoted("https://backend.test:8443") << true << false;
        QTest::addRow("other host") << kOrigin << quoted("https://other.test") << true << false;
        QTest::addRow("plain http") << kOrigin << quoted("http://backend.test") << true << false;
        // The origin is judged before the session. A record of another backend is kept even though
        // its token is empty, which would get it deleted under a matching origin.
        QTest::addRow("other origin, unreadable session") << kOrigin << quoted("https://other.test") << false
            << false;
        // A missing, null or empty origin all stand for the built-in backend. Such a record is
        // accepted when the store serves that backend and passed over, but kept, for another one.
        QTest::addRow("no origin, built-in backend") << builtIn << "" << true << true;
        QTest::addRow("null origin, built-in backend") << builtIn << "null" << true << true;
        QTest::addRow("empty origin, built-in backend") << builtIn << quoted("") << true << true;
        QTest::addRow("no origin, another backend") << kOrigin << "" << true << false;
        QTest::addRow("empty origin, another backend") << kOrigin << quoted("") << true << false;
        QTest::addRow("built-in origin stored, another backend") << kOrigin << quoted(builtIn) << true << false;
    }
    // clang-format on

    void bindsRecordsToTheirOrigin()
    {
        QFETCH(QString, storeOrigin);
        QFETCH(QString, origin);
        QFETCH(bool, goodSession);
        QFETCH(bool, accepted);
        // If both were the same, the rows for another backend would expect a refusal where the
        // store rightly accepts the record.
        QVERIFY(kOrigin != defaultOrigin());
        const QString session = goodSession ? QString::fromLatin1(kSession)
                                            : QString::fromLatin1(kSession).replace("qh2_tok", "");
        const QString record = recordText(origin, session);
        storage->setValue(kItem, record);

        std::optional<AuthSession> read;
        QVERIFY(readSession(this->read(storeOrigin), &read));
        QCOMPARE(read, accepted ? std::optional(storedSession()) : std::nullopt);
        // Accepted or not, the record stays as it was.
        QCOMPARE(storage->value(kItem), record);
        // The log also holds the legacy removals, so only the record's own removal is looked for.
        QVERIFY(!storage->operations().contains(QStringLiteral("remove:") + kItem));
    }

    void writeFailureLeavesTheRecord()
    {
        const QString record = recordText(quoted(kOrigin));
        storage->setValue(kItem, record);
        // A failed write must not cost the user the earlier record, so the old text is expected
        // back unchanged.
        storage->failNext(Operation::Write, kItem);
        const auto failure = waitForFailure(store().write(storedSession()));
        expectStorageFailure(failure, QStringLiteral("无法保存登录状态，请重试"));
        QCOMPARE(storage->value(kItem), record);
    }

    void clearDeletesTheRecordThenTheLegacyItems()
    {
        storage->setValue(kItem, recordText(quoted(kOrigin)));
        for (const QString &item : kLegacyItems)
            storage->setValue(item, QStringLiteral("old"));
        QVERIFY(!waitForFailure(store().clear()));
        // The opposite order to a read: the record goes first and the seven legacy items follow,
        // eight removals in all. A clear that breaks off among the legacy items has thus already
        // removed the current session.
        QCOMPARE(storage->operations(), removals(QStringList {kItem} + kLegacyItems));
        QVERIFY(!storage->contains(kItem));
        for (const QString &item : kLegacyItems)
            QVERIFY2(!storage->contains(item), qPrintable(item));
    }

    void clearFailure_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<int>("calls"); // the calls made, the failed one included
        QTest::addColumn<bool>("recordGone");
        // The record is the first removal, so a failure there ends the clear after one call with
        // the record still stored. Legacy item [2] is the third after it, hence call 4 with the
        // record gone.
        QTest::addRow("the record") << kItem << 1 << false;
        QTest::addRow("a legacy item") << kLegacyItems[2] << 4 << true;
    }

    void clearFailure()
    {
        QFETCH(QString, item);
        QFETCH(int, calls);
        QFETCH(bool, recordGone);
        storage->setValue(kItem, recordText(quoted(kOrigin)));
        storage->failNext(Operation::Remove, item);
        const auto failure = waitForFailure(store().clear());
        expectStorageFailure(failure, QStringLiteral("无法清除本地登录信息，请重试退出"));
        QCOMPARE(storage->operations().size(), calls);
        QCOMPARE(!storage->contains(kItem), recordGone);
    }
};

// The class with Q_OBJECT is defined in this source file, so its generated .moc file has to be
// included below.
QIHE_TEST_GUILESS_MAIN(TestSecureSessionStore)
#include "tst_secure_session_store.moc"
