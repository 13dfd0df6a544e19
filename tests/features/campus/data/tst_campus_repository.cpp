// The campus repository over a runner whose replies the test gives and the real store over an
// in-memory secure store: merging, the cache and its guards, the payment cross-checks, the
// request members and the preferences.

#include "core/async/clock.h"
#include "features/campus/data/campus_store.h"
#include "features/campus/data/default_campus_repository.h"
#include "features/campus/data/secure_campus_storage.h"
#include "features/campus/domain/campus_fixtures.h"
#include "support/campus_outcome.h"
#include "support/event_loop.h"
#include "support/fake_campus_api.h"
#include "support/json_compare.h"
#include "support/memory_secure_storage.h"
#include "support/test_main.h"

#include <QTest>

using namespace qihe;
using namespace qihe::campus;
using namespace qihe::testing;
using namespace std::chrono_literals;

namespace {

using Kind = CampusFailureKind;

// First half of the account scope: cacheItem() joins it to the user with a '|', and the fake API
// is built with the same address, so both sides name the same storage item.
const QString kBase = QStringLiteral("https://backend.test");
const QString kStudent = QStringLiteral("2024010101");
// Expected from both payment calls when a reply cannot be parsed or does not match the order. It
// goes with outcomeUnknown, not invalidResponse, and tells the user to check the balance and
// transactions first.
const QString kUnreadable = QStringLiteral("交易响应无法识别，请先核对余额和流水");

// A day of March 2025 at a full UTC hour: at(18) is 2025-03-18T08:00:00Z, the same instant as the
// stamp written by hand in unreadableEntryReadsAsNone().
async::Instant at(int day, int hour = 8)
{
    return async::Instant(std::chrono::sys_days(std::chrono::year(2025) / 3 / day))
        + std::chrono::hours(hour);
}

// The display name is the same for each method made here, so tests tell methods apart by code and
// trade type. The code is taken as given, blanks included, which the request and refusal tests
// rely on.
PayMethod method(const QString &code, std::optional<QString> tradeType = std::nullopt)
{
    return PayMethod(code, QStringLiteral("支付"), std::move(tradeType));
}

// The text goes through the parser, so the written form is not kept: amount("7.1") is sent as
// "7.10" in requestMembers().
MoneyAmount amount(const char *text)
{
    return MoneyAmount::parse(QString::fromLatin1(text));
}

// An order as the backend sends it for a top-up of `amountText` paid with `payCode`.
Json order(const char *amountText, const char *methodCode, Json payResult)
{
    // The amount stays the text it was given, so "50", "50.0" or "fifty" reach the parser
    // unchanged. The method's code and the pay code inside payResult are set separately, which
    // lets a row make the two disagree.
    return Json {{"amount", amountText}, {"payMethod", {{"code", methodCode}, {"name", "支付"}}},
        {"partnerJourno", "QH1"}, {"payResult", std::move(payResult)}};
}

// A result paid from the balance, which carries no page address. The default code 06 is the one
// whose electricity order is accepted with this result.
Json balancePaid(const char *payCode = "06")
{
    return Json {{"type", "balance_payment"}, {"payCode", payCode}, {"orderNo", "QH1"}};
}

// A result that sends the user on to a cashier page. Its pay code is the one inside payResult, not
// the one of the order's method.
Json cashierPage(const char *payCode)
{
    return Json {{"type", "h5_url"}, {"payCode", payCode}, {"h5Url", "https://pay.example.edu/h5"}};
}

} // namespace

// Each test drives a real repository and store between two fakes: the API, whose replies are given
// by index or by a handler, and the secure storage, whose items can be inspected. Tests change who
// is signed in by assigning `account`, and change the sign-in revision through the API's fake
// session.
class TestCampusRepository : public QObject
{
    Q_OBJECT

    async::ManualClock clock {at(18)};
    // Kept apart from the store so that a second store can be built over the same items, as
    // happens when the app starts again.
    std::shared_ptr<MemorySecureStorage> secure;
    std::shared_ptr<FakeCampusApi> api;
    std::shared_ptr<CampusStore> store;
    std::shared_ptr<DefaultCampusRepository> repository;
    // The signed-in student, or nullopt when signed out. The repository asks for it through a
    // lambda, so an assignment takes effect while a call is still under way.
    std::optional<QString> account;

    // Builds the name from the scope "backend|user", so a test can also look for the item of an
    // account that should have none.
    QString cacheItem(const QString &user = kStudent) const
    {
        return campusItemName(QStringLiteral("cache"), kBase + QLatin1Char('|') + user);
    }

    // Gives a null Json when the item does not exist, so callers check is_object() or expect
    // members. Members come in the order they were written, which
    // repliesAreCachedPerAccountAndRequest() compares.
    Json cached() const
    {
        const auto text = secure->value(cacheItem());
        return text ? Json::parse(text->toStdString()) : Json();
    }

    // Installs a handler, so calls are answered without api->answer(). Features without a fixture
    // get an empty object; a test that needs a real reply from one of them must add a case.
    void answerAll()
    {
        api->handler = [](CampusFeature feature, const Json &) -> Json {
            switch (feature) {
            case CampusFeature::balance:
                return fixtures::load("card_balance.json");
            case CampusFeature::transactions:
                return fixtures::load("transactions_page.json");
            case CampusFeature::electricity:
                return fixtures::load("electricity_account.json");
            case CampusFeature::grades:
                return fixtures::load("grades.json");
            case CampusFeature::schedule:
                return fixtures::load("schedule.json");
            case CampusFeature::exams:
                return fixtures::load("exams.json");
            case CampusFeature::profile:
                return fixtures::load("profile.json");
            case CampusFeature::campusCode:
                return fixtures::load("campus_code.json");
            default:
                return Json::object();
            }
        };
    }

    // Waits for the typed cache lookup that the resources use. The operation is a plain string, so
    // a misspelt one looks the same as a missing entry: take care with tests that expect nothing.
    template <typename T>
    std::optional<CachedData<T>> readBack(const char *operation, CampusCacheQuery query = {})
    {
        return QCoro::waitFor(readCachedAs<T>(repository, QString::fromLatin1(operation), std::move(query)));
    }

private slots:
    // Runs before each test function and each data row. The clock belongs to the test object and
    // outlives a row, so it is set back here; the other parts are built anew, storage first,
    // because the store and repository are made from them.
    void init()
    {
        clock.set(at(18));
        secure = std::make_shared<MemorySecureStorage>();
        api = std::make_shared<FakeCampusApi>(kBase);
        store = std::make_shared<CampusStore>(std::make_shared<SecureCampusStorage>(secure), clock);
        account = kStudent;
        // The lambda reads the member on each call and holds no copy, so later assignments to
        // `account` reach this repository.
        repository = std::make_shared<DefaultCampusRepository>(
            api, [this] { return account; }, store, clock);
    }

    // Two equal reads started before a reply has come must be served by one request, and the
    // sharing must end with that reply.
    void identicalReadsShareOneRequest()
    {
        // Both tasks are created before the event loop runs, so the second finds the first still
        // in flight. Waiting for the first here would hide the sharing.
        auto first = campusOutcomeOf(repository->balance());
        auto second = campusOutcomeOf(repository->balance());
        drainEvents();
        QCOMPARE(api->calls().size(), 1);
        // Index 0 is the one shared request; its single answer has to complete both tasks.
        api->answer(0, fixtures::load("card_balance.json"));
        const auto a = valueOf(QCoro::waitFor(std::move(first)));
        const auto b = valueOf(QCoro::waitFor(std::move(second)));
        QCOMPARE(a.size(), 2);
        QCOMPARE(a, b);

        // Once answered, the next read asks again.
        auto third = campusOutcomeOf(repository->balance());
        drainEvents();
        QCOMPARE(api->calls().size(), 2);
        api->answer(1, fixtures::load("card_balance.json"));
        QVERIFY(std::holds_alternative<QList<CardAccount>>(QCoro::waitFor(std::move(third))));
    }

    // Reads are shared only under the same revision, account and request; the payment code never.
    void whatKeepsReadsApart_data()
    {
        QTest::addColumn<QString>("between");
        QTest::addColumn<int>("calls");
        QTest::addRow("same read") << "nothing" << 1;
        QTest::addRow("new sign-in revision") << "revision" << 2;
        QTest::addRow("another account") << "account" << 2;
        QTest::addRow("another room") << "room" << 2;
        QTest::addRow("payment code") << "code" << 2;
    }

    // Starts one read, changes at most one thing, starts a second, then counts the requests: 1
    // means shared, 2 means kept apart.
    void whatKeepsReadsApart()
    {
        QFETCH(QString, between);
        QFETCH(int, calls);
        const bool code = between == u"code";
        // Each row uses one kind of read and leaves the tasks of the other kind
        // default-constructed. Those are not awaited and send nothing, so they do not add to the
        // count.
        auto first = code ? repository->campusCode() : QCoro::Task<CampusCode>();
        auto room1
            = code ? QCoro::Task<ElectricityAccount>() : repository->electricity(QStringLiteral("6#312"));
        // The change has to fall between the two reads. Made earlier, both would start under the
        // same state and share a request again.
        if (between == u"revision")
            api->fakeSession().signInChanged();
        if (between == u"account")
            account = QStringLiteral("2024010102");
        auto second = code ? repository->campusCode() : QCoro::Task<CampusCode>();
        // Outside the "room" row the second read has blanks around the room. The "same read" row
        // still expects one call, so the room is trimmed before the two requests are compared.
        auto room2 = code ? QCoro::Task<ElectricityAccount>()
                          : repository->electricity(
                              between == u"room" ? QStringLiteral("3#105") : QStringLiteral(" 6#312 "));
        drainEvents();
        QCOMPARE(api->calls().size(), calls);
        // Fails what is still open so that the pending reads can finish before the test returns.
        for (int i = 0; i < api->calls().size(); ++i)
            api->fail(i, std::make_exception_ptr(CampusFailure(Kind::server, QStringLiteral("停机"))));
        drainEvents();
    }

    // A failure must reach the caller with its details, and must also clear the in-flight record:
    // otherwise the next read would join a request that is already over.
    void failureLeavesNothingInFlight()
    {
        auto first = campusOutcomeOf(repository->profile());
        drainEvents();
        api->fail(0,
            std::make_exception_ptr(CampusFailure(Kind::network, QStringLiteral("网络不可用"),
                CampusFailure::Details {
                    .operation = QStringLiteral("jw.profile"), .code = QStringLiteral("network")})));
        // Kind, message, code and operation must all come through as the API gave them; the
        // repository does not wrap the failure in another one.
        const CampusFailure failure = failureOf(QCoro::waitFor(std::move(first)));
        QCOMPARE(failure.kind(), Kind::network);
        QCOMPARE(failure.message(), QStringLiteral("网络不可用"));
        QCOMPARE(failure.code(), std::optional(QStringLiteral("network")));
        QCOMPARE(failure.operation(), std::optional(QStringLiteral("jw.profile")));

        // The same read once more. A second request shows that the failed one is no longer shared.
        auto again = campusOutcomeOf(repository->profile());
        drainEvents();
        QCOMPARE(api->calls().size(), 2);
        api->answer(1, fixtures::load("profile.json"));
        QVERIFY(std::holds_alternative<StudentProfile>(QCoro::waitFor(std::move(again))));
        // The event loop was not drained after the reply, so the cache write may or may not have
        // landed. Both are accepted: no item yet, or an item that holds the profile.
        QVERIFY(!secure->value(cacheItem()) || cached().contains("jw.profile:{}"));
    }

    void refusedRepliesNameTheOperation_data()
    {
        // Features and kinds travel as int and are cast back in the test.
        QTest::addColumn<int>("feature");
        QTest::addColumn<QString>("reply");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("message");
        const QString incomplete = QStringLiteral("服务器数据不完整，请稍后重试");
        // Plain reads report an unreadable reply as invalidResponse with a message to try again
        // later. The two payment rows below expect outcomeUnknown, because the order may already
        // have gone through.
        QTest::addRow("balance without accounts")
            << int(CampusFeature::balance) << "{}" << int(Kind::invalidResponse) << incomplete;
        QTest::addRow("exams not a list")
            << int(CampusFeature::exams) << R"({"exams": {}})" << int(Kind::invalidResponse) << incomplete;
        QTest::addRow("card order without method")
            << int(CampusFeature::cardOrder) << R"({"amount": "50.00"})" << int(Kind::outcomeUnknown)
            << kUnreadable;
        // Everything but partnerJourno has the right type; it is the number 7 where a text
        // belongs. One wrong member is enough to refuse the whole order.
        QTest::addRow("electricity payment, form fields of the wrong type")
            << int(CampusFeature::electricityPay)
            << R"({"amount": "20.00", "payMethod": {"code": "06"}, "partnerJourno": 7, "payResult": {"type": "balance_payment", "payCode": "06"}})"
            << int(Kind::outcomeUnknown) << kUnreadable;
    }

    // Answers one call with a reply that cannot be read and checks that the failure carries the
    // key of that operation and no code.
    void refusedRepliesNameTheOperation()
    {
        QFETCH(int, feature);
        QFETCH(QString, reply);
        QFETCH(int, kind);
        QFETCH(QString, message);
        const Json data = Json::parse(reply.toStdString());
        api->handler = [data](CampusFeature, const Json &) { return data; };

        std::optional<CampusFailure> failure;
        // Rows that are not listed fall to payElectricity, so a row for another feature needs its
        // own case here or it would test the wrong call.
        switch (CampusFeature(feature)) {
        case CampusFeature::balance:
            failure = failureOf(waitForOutcome(repository->balance()));
            break;
        case CampusFeature::exams:
            failure = failureOf(waitForOutcome(repository->exams()));
            break;
        case CampusFeature::cardOrder:
            failure = failureOf(waitForOutcome(repository->createCardOrder(amount("50"),
                method(QStringLiteral("02")), QStringLiteral("op-1"), std::nullopt, std::nullopt)));
            break;
        default:
            failure = failureOf(waitForOutcome(repository->payElectricity(amount("20"), TextMap(),
                method(QStringLiteral("06")), QStringLiteral("op-1"), QStringLiteral("246810"), QString())));
        }
        QCOMPARE(nameOf(failure->kind()), nameOf(Kind(kind)));
        QCOMPARE(failure->message(), message);
        QCOMPARE(failure->operation(), std::optional(keyOf(CampusFeature(feature))));
        QCOMPARE(failure->code(), std::nullopt);
        // Nothing that failed is cached.
        drainEvents();
        QVERIFY(!secure->contains(cacheItem()));
    }

    // Follows six successful reads from the reply to the cache item, then looks them up through
    // the queries the resources use, under the same account, another one and none.
    void repliesAreCachedPerAccountAndRequest()
    {
        answerAll();
        QVERIFY(std::holds_alternative<QList<CardAccount>>(waitForOutcome(repository->balance())));
        QVERIFY(std::holds_alternative<Grades>(waitForOutcome(repository->grades(GradeMode::bestByCourse))));
        // Asked with blanks around the room; the key expected below has the trimmed "6#312".
        QVERIFY(std::holds_alternative<ElectricityAccount>(
            waitForOutcome(repository->electricity(QStringLiteral(" 6#312 ")))));
        const TransactionQuery query(
            CampusDate(std::chrono::sys_days(std::chrono::year(2025) / 3 / 1).time_since_epoch()));
        QVERIFY(std::holds_alternative<TransactionPage>(waitForOutcome(repository->transactions(query, 1))));
        // The second page succeeds like the first, but no key with pageNo 2 is expected below:
        // later pages are not kept.
        QVERIFY(std::holds_alternative<TransactionPage>(waitForOutcome(repository->transactions(query, 2))));
        // The payment code is read successfully too and must leave no entry.
        QVERIFY(std::holds_alternative<CampusCode>(waitForOutcome(repository->campusCode())));
        drainEvents();

        QStringList keys;
        const Json cache = cached();
        for (const auto &[key, value] : cache.items())
            keys.append(QString::fromStdString(key));
        // Four keys from six reads, in the order they were written. A key is the operation, a
        // colon and the request members as JSON, so a changed member name or order makes entries
        // already stored impossible to find.
        QCOMPARE(keys,
            (QStringList {QStringLiteral("newcard.balance:{}"),
                QStringLiteral("jw.grades:{\"mode\":\"best_by_course\"}"),
                QStringLiteral("newcard.electricity.account:{\"roomQuery\":\"6#312\"}"),
                QStringLiteral("newcard.transactions:{\"pageNo\":1,\"pageSize\":20,\"tradeType\":\"1,2,3\","
                               "\"fromDate\":\"2025-03-01\"}")}));

        // What the resources ask for finds what the reads wrote.
        const auto balance = readBack<QList<CardAccount>>("newcard.balance");
        QVERIFY(balance);
        // The clock has not moved since init(), so the entry carries exactly that time.
        QCOMPARE(balance->savedAt, at(18));
        // A missing semester and, in the next check, a blank one lead to the same key: the
        // semester member is left out of both.
        QVERIFY(readBack<Grades>("jw.grades", GradesCacheQuery {std::nullopt, GradeMode::bestByCourse}));
        QVERIFY(
            readBack<Grades>("jw.grades", GradesCacheQuery {QStringLiteral("  "), GradeMode::bestByCourse}));
        QVERIFY(readBack<ElectricityAccount>(
            "newcard.electricity.account", RoomCacheQuery {QStringLiteral("6#312")}));
        // Unlike the read, the cache query does not trim the room. With the blanks it makes
        // another key, so callers have to pass the room already trimmed.
        QVERIFY(!readBack<ElectricityAccount>(
            "newcard.electricity.account", RoomCacheQuery {QStringLiteral(" 6#312 ")}));
        // The query names no page and finds the entry of page 1. The default query after it has no
        // start date, so its key differs and finds nothing.
        QVERIFY(readBack<TransactionPage>("newcard.transactions", query));
        QVERIFY(!readBack<TransactionPage>("newcard.transactions", TransactionQuery()));
        QVERIFY(!readBack<QList<CardAccount>>("newcard.campus_code.qrcode"));
        // A query that does not fit the operation finds nothing.
        QVERIFY(!readBack<Grades>("jw.grades"));

        // Another account sees none of it; signed out, nothing at all.
        account = QStringLiteral("2024010102");
        QVERIFY(!readBack<QList<CardAccount>>("newcard.balance"));
        account.reset();
        QVERIFY(!readBack<QList<CardAccount>>("newcard.balance"));

        // A read that comes back after another account signed in gives none, though the entry it
        // found is there and is the first account's. A fresh store loads the cache item from the
        // Keychain first, so the read waits.
        store = std::make_shared<CampusStore>(std::make_shared<SecureCampusStorage>(secure), clock);
        repository = std::make_shared<DefaultCampusRepository>(
            api, [this] { return account; }, store, clock);
        account = kStudent;
        // Started under the first account and not awaited yet. The account changes on the next
        // line while the item is still being loaded, so the check after the load must see the new
        // account.
        auto late = readCachedAs<QList<CardAccount>>(repository, QStringLiteral("newcard.balance"), {});
        account = QStringLiteral("2024010102");
        QVERIFY(!QCoro::waitFor(std::move(late)));
        account = kStudent;
        // Under the first account the same entry is found, so the miss before it came from the
        // account change and not from a lost entry.
        QVERIFY(readBack<QList<CardAccount>>("newcard.balance"));
    }

    void cacheAgesByOperation_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<int>("hoursOld");
        QTest::addColumn<bool>("found");
        // Each pair of rows encloses a limit: a balance is still good at exactly 24 hours and gone
        // at 25, while grades last somewhere between 29 days (696 hours) and 31 days (744 hours).
        QTest::addRow("balance 24 h") << "newcard.balance" << 24 << true;
        QTest::addRow("balance 25 h") << "newcard.balance" << 25 << false;
        QTest::addRow("grades 29 days") << "jw.grades" << 29 * 24 << true;
        QTest::addRow("grades 31 days") << "jw.grades" << 31 * 24 << false;
    }

    // Writes the entry at the start time, moves the clock on by the given age and reads back, so
    // the age is exactly hoursOld.
    void cacheAgesByOperation()
    {
        QFETCH(QString, operation);
        QFETCH(int, hoursOld);
        QFETCH(bool, found);
        answerAll();
        if (operation == u"newcard.balance")
            QVERIFY(std::holds_alternative<QList<CardAccount>>(waitForOutcome(repository->balance())));
        else
            QVERIFY(
                std::holds_alternative<Grades>(waitForOutcome(repository->grades(GradeMode::bestByCourse))));
        // Lets the cache write finish before the clock moves.
        drainEvents();
        clock.advance(std::chrono::hours(hoursOld));
        // A default grades query finds what the bestByCourse read wrote, so that mode is the
        // default of the query as well.
        const auto cachedRecord = QCoro::waitFor(repository->readCached(operation,
            operation == u"jw.grades" ? CampusCacheQuery(GradesCacheQuery {}) : CampusCacheQuery()));
        QCOMPARE(cachedRecord.has_value(), found);
    }

    void unreadableEntryReadsAsNone()
    {
        const QString key = QStringLiteral("newcard.balance:{}");
        // Written before the store has loaded anything, since the store reads the item once and
        // then answers from memory. The stamp equals the current test time, so the entry is not
        // refused for its age but for `accounts` being a number.
        secure->setValue(cacheItem(),
            QStringLiteral(
                R"({"newcard.balance:{}":{"at":"2025-03-18T08:00:00.000Z","data":{"accounts":7}}})"));
        QVERIFY(!QCoro::waitFor(repository->readCached(QStringLiteral("newcard.balance"), {})));
        Q_UNUSED(key);
    }

    // A reply that comes back after the sign-in moved on is never cached.
    void lateRepliesAreNotCached_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addRow("new revision") << "revision";
        QTest::addRow("another account") << "account";
        QTest::addRow("signed out") << "signout";
        // The control row: without a change the same late reply has to be cached, which shows that
        // the other rows miss because of their change.
        QTest::addRow("nothing changed") << "";
    }

    // The request goes out under the first account and revision, the sign-in changes, and then the
    // reply arrives. The guard has to compare the state at the start with the state at the reply.
    void lateRepliesAreNotCached()
    {
        QFETCH(QString, change);
        auto call = campusOutcomeOf(repository->exams());
        drainEvents();
        if (change == u"revision")
            api->fakeSession().signInChanged();
        else if (change == u"account")
            account = QStringLiteral("2024010102");
        else if (change == u"signout")
            account.reset();
        api->answer(0, fixtures::load("exams.json"));
        // Whatever changed, the caller still gets the exams; the change affects caching alone.
        QVERIFY(std::holds_alternative<QList<Exam>>(QCoro::waitFor(std::move(call))));
        drainEvents();
        QCOMPARE(cached().is_object() && cached().contains("jw.exams:{}"), change.isEmpty());
        // The reply must not end up under the account that signed in meanwhile either.
        QVERIFY(!secure->contains(cacheItem(QStringLiteral("2024010102"))));
    }

    // The cache is a side effect of a read, so a storage that refuses to write must not turn a
    // good reply into a failure.
    void failedCacheWriteDoesNotReachTheCaller()
    {
        answerAll();
        secure->failAlways(MemorySecureStorage::Operation::Write);
        QVERIFY(std::holds_alternative<QList<CardAccount>>(waitForOutcome(repository->balance())));
        drainEvents();
        // Kept in memory for this run all the same.
        QVERIFY(readBack<QList<CardAccount>>("newcard.balance"));
    }

    // Pins the exact members each call sends: which texts are trimmed, and when an empty value is
    // sent and when its member is left out.
    void requestMembers()
    {
        // An empty object is enough because the outcomes are ignored here; the parameters are
        // recorded whether or not the reply can be read.
        api->handler = [](CampusFeature, const Json &) { return Json::object(); };
        const auto sent = [this] { return api->calls().last().params; };

        waitForOutcome(repository->exams(QStringLiteral("  2024-2025-1 ")));
        QCOMPARE_JSON(sent(), (Json {{"semester", "2024-2025-1"}}));
        // A blank semester is trimmed and sent as "", while exams() without one leaves the member
        // out. The two requests are different and must stay so.
        waitForOutcome(repository->exams(QStringLiteral("   ")));
        QCOMPARE_JSON(sent(), (Json {{"semester", ""}}));
        waitForOutcome(repository->exams());
        QCOMPARE_JSON(sent(), Json::object());
        waitForOutcome(repository->campusCode());
        QCOMPARE_JSON(sent(), (Json {{"qrcodeType", ""}}));
        // Here a blank room drops the member altogether, unlike the blank semester above.
        waitForOutcome(repository->electricityRechargeConfig(QStringLiteral("  ")));
        QCOMPARE_JSON(sent(), Json::object());
        waitForOutcome(repository->grades(GradeMode::bestByCourse));
        QCOMPARE_JSON(sent(), (Json {{"mode", "best_by_course"}}));

        // Shows what is normalised and what is not: 7.1 becomes "7.10" and the other student's
        // number loses its blanks, but the pay code " 02" is sent as it stands.
        waitForOutcome(repository->createCardOrder(amount("7.1"),
            method(QStringLiteral(" 02"), QStringLiteral("H5")), QStringLiteral("op-1"),
            QStringLiteral(" 2024010102 "), QUrl(QStringLiteral("https://app.example.edu/back?x=1"))));
        QCOMPARE_JSON(sent(),
            (Json {{"operationId", "op-1"}, {"amount", "7.10"}, {"payCode", " 02"}, {"tradeType", "H5"},
                {"returnUrl", "https://app.example.edu/back?x=1"}, {"otherStudentId", "2024010102"}}));
        // A blank student number counts as none, so neither otherStudentId nor returnUrl is sent.
        waitForOutcome(repository->createCardOrder(amount("50"), method(QStringLiteral("02")),
            QStringLiteral("op-2"), QStringLiteral("   "), std::nullopt));
        QCOMPARE_JSON(sent(), (Json {{"operationId", "op-2"}, {"amount", "50.00"}, {"payCode", "02"}}));

        // An empty password is still a given one and is sent as "". The call after it passes
        // nullopt, and then the member is missing.
        waitForOutcome(repository->payElectricity(amount("20"),
            TextMap({{QStringLiteral("areaId"), QStringLiteral("N")},
                {QStringLiteral("buildingId"), QStringLiteral("6")}}),
            method(QStringLiteral("06")), QStringLiteral("op-3"), QStringLiteral(""),
            QStringLiteral(" 6#312 ")));
        QCOMPARE_JSON(sent(),
            (Json {{"operationId", "op-3"}, {"amount", "20.00"}, {"payCode", "06"}, {"roomQuery", "6#312"},
                {"paymentPassword", ""}, {"customFields", {{"areaId", "N"}, {"buildingId", "6"}}}}));
        // An empty room is left out, but customFields is sent even when there are no fields, as an
        // empty object.
        waitForOutcome(repository->payElectricity(amount("20"), TextMap(), method(QStringLiteral("06")),
            QStringLiteral("op-4"), std::nullopt, QString()));
        QCOMPARE_JSON(sent(),
            (Json {{"operationId", "op-4"}, {"amount", "20.00"}, {"payCode", "06"},
                {"customFields", Json::object()}}));
        // Neither top-up is cached, password or not.
        drainEvents();
        QVERIFY(!secure->contains(cacheItem()));
    }

    // Checks that fail before anything is sent throw from the call itself.
    void inputRefusedAtOnce()
    {
        // The returned task is dropped, not awaited, so a check that ran inside the coroutine
        // would not satisfy this helper. The test macros return from the lambda alone: after one
        // failed address the loop still tries the next.
        const auto refused = [](auto &&call, const QString &message) {
            try {
                call();
            } catch (const CampusFailure &failure) {
                QCOMPARE(failure.kind(), Kind::validation);
                QCOMPARE(failure.message(), message);
                // No operation is named, since no request was made.
                QCOMPARE(failure.operation(), std::nullopt);
                return;
            }
            QFAIL("expected the call to throw");
        };
        const QString returnMessage = QStringLiteral("回跳地址必须为 HTTPS 地址");
        // One address for each rule: plain HTTP, HTTPS without a host, and HTTPS with a user name
        // in front of the host.
        for (const char *address :
            {"http://app.example.edu/back", "https:///back", "https://me@app.example.edu/back"}) {
            refused(
                [&] {
                    (void)repository->createCardOrder(amount("50"), method(QStringLiteral("02")),
                        QStringLiteral("op"), std::nullopt, QUrl(QString::fromLatin1(address)));
                },
                returnMessage);
        }
        // U+3000 is the full-width blank. A code made up of blanks of either width counts as no
        // method chosen.
        refused(
            [&] {
                (void)repository->createCardOrder(amount("50"), method(QStringLiteral(" \u3000")),
                    QStringLiteral("op"), std::nullopt, std::nullopt);
            },
            QStringLiteral("请选择支付方式"));
        refused(
            [&] {
                (void)repository->payElectricity(
                    amount("5"), TextMap(), method(QString()), QStringLiteral("op"), std::nullopt, QString());
            },
            QStringLiteral("请选择支付方式"));
        // Pages count from 1, so 0 is the first value refused.
        refused([&] { (void)repository->transactions(TransactionQuery(), 0); },
            QStringLiteral("流水分页参数无效"));
        // Gives a request that was queued by mistake the chance to show up before the calls are
        // counted.
        drainEvents();
        QCOMPARE(api->calls().size(), 0);
    }

    // The order must be the one that was asked for.
    void paymentCrossChecks_data()
    {
        QTest::addColumn<bool>("electricity");
        QTest::addColumn<QString>("payCode");
        QTest::addColumn<QString>("reply");
        QTest::addColumn<bool>("accepted");

        // Stores the reply as text, which the test parses again, so rows can be written with the
        // Json helpers above.
        const auto row
            = [](const char *name, bool electricity, const char *payCode, const Json &reply, bool accepted) {
                  QTest::addRow("%s", name) << electricity << QString::fromLatin1(payCode)
                                            << QString::fromStdString(reply.dump()) << accepted;
              };
        row("card, cashier page", false, "02", order("50.00", "02", cashierPage("02")), true);
        // Amounts are compared by value and not by text: "50" and "50.0" both match the 50.00 that
        // was asked for, while "50.01" is refused.
        row("card, amount without decimals", false, "02", order("50", "02", cashierPage("02")), true);
        row("card, amount with one decimal", false, "02", order("50.0", "02", cashierPage("02")), true);
        row("card, another amount", false, "02", order("50.01", "02", cashierPage("02")), false);
        row("card, amount unreadable", false, "02", order("fifty", "02", cashierPage("02")), false);
        // The pay code is checked in two places. This row has the wrong one in the result, the
        // next has it in the method, and either is enough to refuse the order.
        row("card, result of another pay code", false, "02", order("50.00", "02", cashierPage("03")), false);
        row("card, method of another pay code", false, "02", order("50.00", "01", cashierPage("02")), false);
        // All codes agree here, yet a card top-up paid from the balance is refused whatever its
        // code.
        row("card, paid from the balance", false, "06", order("50.00", "06", balancePaid()), false);
        row("card, unsupported result", false, "02",
            order("50.00", "02", Json {{"type", "alipay"}, {"payCode", "02"}}), false);
        // For electricity the code decides the result: 06 must be paid from the balance and 02
        // must lead to a cashier page. The next two rows swap the results and are refused.
        row("electricity 06, balance", true, "06", order("50.00", "06", balancePaid()), true);
        row("electricity 06, cashier page", true, "06", order("50.00", "06", cashierPage("06")), false);
        row("electricity 02, balance", true, "02", order("50.00", "02", balancePaid("02")), false);
        row("electricity 02, cashier page", true, "02", order("50.00", "02", cashierPage("02")), true);
    }

    // Asks for 50 with the row's code and answers with the row's order, through one of the two
    // payment calls, whose outcomes have the same type.
    void paymentCrossChecks()
    {
        QFETCH(bool, electricity);
        QFETCH(QString, payCode);
        QFETCH(QString, reply);
        QFETCH(bool, accepted);
        const Json data = Json::parse(reply.toStdString());
        api->handler = [data](CampusFeature, const Json &) { return data; };

        const auto outcome = electricity
            ? waitForOutcome(repository->payElectricity(amount("50"), TextMap(), method(payCode),
                QStringLiteral("op"), QStringLiteral("246810"), QStringLiteral("6#312")))
            : waitForOutcome(repository->createCardOrder(
                amount("50"), method(payCode), QStringLiteral("op"), std::nullopt, std::nullopt));
        if (accepted) {
            QCOMPARE(valueOf(outcome).payMethod().code(), payCode);
            return;
        }
        // A mismatch is reported like an unreadable reply. The backend did answer, so the failure
        // must not suggest that no order exists.
        const CampusFailure failure = failureOf(outcome);
        QCOMPARE(failure.kind(), Kind::outcomeUnknown);
        QCOMPARE(failure.message(), kUnreadable);
        QCOMPARE(failure.operation(),
            std::optional(keyOf(electricity ? CampusFeature::electricityPay : CampusFeature::cardOrder)));
    }

    // The code's lifetime has to count from the moment of asking. Counted from the reply, a slow
    // answer would make the code look valid for longer than it is.
    void campusCodeExpiresFromTheStartOfTheCall()
    {
        auto call = campusOutcomeOf(repository->campusCode());
        drainEvents();
        // Ten seconds pass between request and reply. The expected expiry leaves them out, so at
        // arrival the code has ten seconds less than its full lifetime.
        clock.advance(10s);
        api->answer(0, fixtures::load("campus_code.json"));
        const CampusCode code = valueOf(QCoro::waitFor(std::move(call)));
        const qint64 seconds = fixtures::load("campus_code.json").at("expiresInSeconds").get<qint64>();
        QCOMPARE(code.expiresAt(), at(18) + std::chrono::seconds(seconds));
    }

    // Walks one preference through sign-in, a change of account and signing out, and shows that
    // the two preferences differ when nobody is signed in.
    void preferences()
    {
        const QString room = QString::fromUtf16(kRoomPreference);
        const QString journal = QString::fromUtf16(kPendingPaymentPreference);
        QCoro::waitFor(repository->writePreference(room, QStringLiteral("6#312")));
        QCOMPARE(QCoro::waitFor(repository->readPreference(room)), std::optional(QStringLiteral("6#312")));
        // Preferences use the same scope as the cache, but each has an item of its own, named with
        // "pref." before the preference.
        QVERIFY(secure->contains(
            campusItemName(QStringLiteral("pref.room"), kBase + QStringLiteral("|") + kStudent)));

        // Another account has its own.
        account = QStringLiteral("2024010102");
        QCOMPARE(QCoro::waitFor(repository->readPreference(room)), std::nullopt);

        // Signed out: nothing is read, the room is dropped, the journal refused.
        account.reset();
        QCOMPARE(QCoro::waitFor(repository->readPreference(room)), std::nullopt);
        // Forgets the storage calls made so far, so that the empty list checked below covers just
        // the signed-out writes.
        secure->clearOperations();
        // Completes without an error although nothing is stored. The journal write below has to
        // throw instead, so that its caller learns that the recharge state was not saved.
        QCoro::waitFor(repository->writePreference(room, QStringLiteral("3#105")));
        bool refused = false;
        // The lambda captures nothing and takes the repository and the name by value, so they live
        // in the coroutine's own frame. The flag is a reference to a local that waitFor()
        // outlasts.
        const auto writeJournal
            = [](std::shared_ptr<DefaultCampusRepository> repo, QString name, bool &flag) -> QCoro::Task<> {
            try {
                co_await repo->writePreference(name, QStringLiteral("{}"));
            } catch (const CampusStateError &error) {
                flag = error.message() == u"无法保存充值状态";
            }
        };
        QCoro::waitFor(writeJournal(repository, journal, refused));
        QVERIFY(refused);
        QVERIFY(secure->operations().isEmpty());

        // A read that comes back after the account changed gives none.
        account = kStudent;
        // The read is under way for the first account, which does have a room, when the account
        // changes. The room must not be given to the second.
        auto late = repository->readPreference(room);
        account = QStringLiteral("2024010102");
        QCOMPARE(QCoro::waitFor(std::move(late)), std::nullopt);
    }

    // Preference failures are not swallowed as cache failures are: the storage error reaches the
    // caller with its own type.
    void preferenceStorageFailuresPass()
    {
        secure->failAlways(MemorySecureStorage::Operation::Read);
        bool failed = false;
        const auto read = [](std::shared_ptr<DefaultCampusRepository> repo, bool &flag) -> QCoro::Task<> {
            try {
                co_await repo->readPreference(QStringLiteral("room"));
            } catch (const platform::SecureStorageError &) {
                flag = true;
            }
        };
        QCoro::waitFor(read(repository, failed));
        QVERIFY(failed);
    }
};

QIHE_TEST_GUILESS_MAIN(TestCampusRepository)
#include "tst_campus_repository.moc"
