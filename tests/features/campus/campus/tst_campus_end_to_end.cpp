// The campus data of the sample student through the real stack: the sign-in, the campus runner
// with its own transport, the repository and the account's cache in the Secret Service, against
// the local backend.

#include "core/network/platform_client.h"
#include "core/platform/secure_storage.h"
#include "features/auth/auth/auth_factory.h"
#include "features/campus/campus/auth_campus_session.h"
#include "features/campus/campus/campus_factory.h"
#include "features/campus/data/campus_store.h"
#include "features/campus/data/default_campus_repository.h"
#include "features/campus/data/secure_campus_storage.h"
#include "support/backend_fixture_client.h"
#include "support/campus_outcome.h"
#include "support/memory_secure_storage.h"
#include "support/test_main.h"
#include "support/wait_for_future.h"

#include <QTest>

using namespace qihe;
using namespace qihe::campus;
using namespace qihe::testing;

namespace {

// The account name is also part of the cache and journal item names, so the helpers below depend
// on it as much as the sign-in does.
const QString kStudent = QStringLiteral("2024010101");
const QString kPassword = QStringLiteral("qihe-demo-2024");

} // namespace

// Qt Test runs the slots in declaration order, and they share one sign-in, one repository and the
// backend's running balance. A payment in one slot therefore changes what the next one reads, and
// the slot that drops the session has to stay at the end.
class TestCampusEndToEnd : public QObject
{
    Q_OBJECT

    BackendFixtureClient backend;
    // The platform's own storage, used for the campus cache and the payment journal. Only the
    // sign-in record goes to a memory store instead.
    std::shared_ptr<platform::SecureStorage> secure;
    // The campus session and the campus controller receive this as a raw pointer, so it has to
    // outlive both. Being declared before `session`, it is destroyed after it.
    std::unique_ptr<auth::AuthController> auth;
    std::shared_ptr<network::HttpClient> campusClient;
    std::shared_ptr<AuthCampusSession> session;
    std::shared_ptr<DefaultCampusRepository> repository;

    // Called separately for the sign-in, the campus runner and the campus controller, always with
    // the backend's origin and the CA file from the backend's folder.
    std::shared_ptr<network::HttpClient> client() const
    {
        return network::platformClient(network::HttpClientOptions {.baseUrl = backend.origin().toString(),
            .extraCaFile = backend.folder() + QStringLiteral("/certs/ca.pem")});
    }

    // This must build the same name as the cache does: origin, a bar, then the student. With any
    // difference, the removals would miss the real item and cachedItem() would keep returning
    // null.
    QString cacheItem() const
    {
        return campusItemName(
            QStringLiteral("cache"), backend.origin().toString() + QLatin1Char('|') + kStudent);
    }

    // A missing item gives a null Json, for which is_object() is false, so a polling caller can
    // ask again until the write has landed.
    Json cachedItem() const
    {
        const auto text = QCoro::waitFor(secure->read(cacheItem()));
        return text ? Json::parse(text->toStdString()) : Json();
    }

    // Asks the repository on each call and takes the first account, so the list must not be empty.
    // The balance stays text, which lets callers compare exact decimals.
    QString cashBalance()
    {
        const QList<CardAccount> accounts = valueOf(waitForOutcome(repository->balance()));
        return accounts.first().balance();
    }

private slots:
    void initTestCase()
    {
        // A skip here skips the test slots too, but cleanupTestCase() still runs, with `auth`
        // unset.
        if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
            QSKIP("needs the private D-Bus session with a keyring that scripts/test starts");
        QVERIFY2(backend.isValid(), qPrintable(backend.errorString()));
        // The reset comes before the first read because later checks use fixed figures, such as 13
        // courses and a balance of 128.45.
        QVERIFY(backend.control(Json {{"scenario", "campus_reset"}}));
        secure = platform::platformSecureStorage();
        // An item left by an earlier run could already hold seven entries and satisfy the cache
        // check before this run had written anything.
        QCoro::waitFor(secure->remove(cacheItem()));

        // The sign-in record stays in memory: the sign-in tests own the Keychain's record item.
        auth = auth::createAuthController(client(), std::make_shared<MemorySecureStorage>());
        QCoro::waitFor(auth->signIn(kStudent, kPassword));
        QCOMPARE(auth->state().phase(), auth::AuthPhase::authenticated);

        // Kept as a member because the first test builds a second repository over the same client
        // and session.
        campusClient = client();
        session = std::make_shared<AuthCampusSession>(auth.get());
        auto api = std::make_shared<CampusApi>(campusClient, session);
        auto store = std::make_shared<CampusStore>(std::make_shared<SecureCampusStorage>(secure));
        // The lambda holds its own shared pointer to the session, so the user name stays readable
        // for as long as the repository exists.
        repository = std::make_shared<DefaultCampusRepository>(
            api, [s = session] { return s->username(); }, store);
    }

    void cleanupTestCase()
    {
        // Nothing was set up if initTestCase() skipped or failed early, and `secure` may then be
        // null as well.
        if (!auth)
            return;
        QCoro::waitFor(secure->remove(cacheItem()));
        // After a full run the last slot has already signed the student out, so this applies when
        // that slot did not run or failed early.
        if (auth->state().phase() == auth::AuthPhase::authenticated)
            QCoro::waitFor(auth->signOut());
        auth->dispose();
    }

    void readsEveryOperationAndCachesTheReads()
    {
        QCOMPARE(valueOf(waitForOutcome(repository->profile())).studentId(), kStudent);
        QCOMPARE(valueOf(waitForOutcome(repository->schedule())).courses().size(), 13);
        QVERIFY(
            valueOf(waitForOutcome(repository->grades(GradeMode::bestByCourse))).normalGrades().size() > 0);
        QVERIFY(valueOf(waitForOutcome(repository->exams())).size() >= 4);
        QCOMPARE(cashBalance(), QStringLiteral("128.45"));
        // Both pages use the same default query and differ only in the page number. Different
        // first entries show that the number reaches the backend, and the cache check below shows
        // that only page 1 is kept.
        const TransactionPage first
            = valueOf(waitForOutcome(repository->transactions(TransactionQuery(), 1)));
        const TransactionPage second
            = valueOf(waitForOutcome(repository->transactions(TransactionQuery(), 2)));
        QCOMPARE(first.transactions().size(), 20);
        QVERIFY(first.transactions().first().journo() != second.transactions().first().journo());
        QVERIFY(!valueOf(waitForOutcome(repository->campusCode())).qrcode().isEmpty());
        QVERIFY(!valueOf(waitForOutcome(repository->cardRechargeConfig())).payMethods().isEmpty());
        // The padded input comes back trimmed. The cache key below holds the trimmed form too, so
        // both spellings of the room share one entry.
        QCOMPARE(valueOf(waitForOutcome(repository->electricity(QStringLiteral(" 6#312 ")))).room().query(),
            QStringLiteral("6#312"));
        QVERIFY(valueOf(waitForOutcome(repository->electricityRechargeConfig(QStringLiteral("6#312"))))
                    .needPaymentPassword());

        // Exactly the reads are cached, the first page of transactions only.
        QTRY_VERIFY(cachedItem().is_object() && cachedItem().size() == 7);
        // The seven entries are profile, schedule, grades, exams, balance, page 1 of the
        // transactions and the electricity account. The campus code, both recharge configs and
        // page 2 were read as well but must leave no entry.
        QStringList keys;
        const Json cache = cachedItem();
        for (const auto &[key, value] : cache.items())
            keys.append(QString::fromStdString(key));
        // Each key is the operation, a colon and its parameters as JSON. The list is compared in
        // the order of the reads above, not alphabetically, so moving a read means moving its key
        // here.
        QCOMPARE(keys,
            (QStringList {QStringLiteral("jw.profile:{}"), QStringLiteral("jw.schedule:{}"),
                QStringLiteral("jw.grades:{\"mode\":\"best_by_course\"}"), QStringLiteral("jw.exams:{}"),
                QStringLiteral("newcard.balance:{}"),
                QStringLiteral("newcard.transactions:{\"pageNo\":1,\"pageSize\":20,\"tradeType\":\"1,2,3\"}"),
                QStringLiteral("newcard.electricity.account:{\"roomQuery\":\"6#312\"}")}));

        // A new store (the next run) reads them back for the screens.
        auto fresh = std::make_shared<DefaultCampusRepository>(
            std::make_shared<CampusApi>(campusClient, session), [s = session] { return s->username(); },
            std::make_shared<CampusStore>(std::make_shared<SecureCampusStorage>(secure)));
        // Nothing has been fetched through the new repository, so a value here can only come from
        // the stored item. Presence is checked, not content.
        QVERIFY(QCoro::waitFor(readCachedAs<Schedule>(fresh, QStringLiteral("jw.schedule"), {})));
        QVERIFY(
            QCoro::waitFor(readCachedAs<QList<CardAccount>>(fresh, QStringLiteral("newcard.balance"), {})));
    }

    void paysElectricityFromTheBalance()
    {
        const ElectricityRechargeConfig config
            = valueOf(waitForOutcome(repository->electricityRechargeConfig(QStringLiteral("6#312"))));
        const PayMethod balance = config.payMethods().first();
        QCOMPARE(balance.code(), QStringLiteral("06"));
        // Taken before the refused attempt, so the final comparison also proves that the refusal
        // cost nothing.
        const QString before = cashBalance();

        // Apart from its UUID, this attempt differs from the next one only in the payment
        // password. The refusal must come back as `rejected`, a definite answer, and not as an
        // unknown outcome.
        const auto wrong = waitForOutcome(repository->payElectricity(MoneyAmount::parse(u"10"),
            config.customFields(), balance, QStringLiteral("9b1c6c0e-2f0a-4d38-9a53-0f6a2b9d1e01"),
            QStringLiteral("111111"), QStringLiteral("6#312")));
        QCOMPARE(failureOf(wrong).kind(), CampusFailureKind::rejected);
        QCOMPARE(failureOf(wrong).code(), std::optional(QStringLiteral("payment_rejected")));

        const PaymentOrder order
            = valueOf(waitForOutcome(repository->payElectricity(MoneyAmount::parse(u"10"),
                config.customFields(), balance, QStringLiteral("9b1c6c0e-2f0a-4d38-9a53-0f6a2b9d1e02"),
                QStringLiteral("246810"), QStringLiteral("6#312"))));
        QCOMPARE(order.payResult().resultType(), PaymentResultType::balancePayment);
        // Two fixed decimals turn the double back into the backend's text form: 128.45 before
        // gives "118.45" after one payment of 10.
        QCOMPARE(cashBalance(), QString::number(before.toDouble() - 10.0, 'f', 2));
    }

    void createsACardOrder()
    {
        const CardRechargeConfig config = valueOf(waitForOutcome(repository->cardRechargeConfig()));
        // The method is looked up by code, not by position, and the lookup relies on the config
        // offering code 02.
        const PayMethod h5 = *std::find_if(config.payMethods().cbegin(), config.payMethods().cend(),
            [](const PayMethod &m) { return m.code() == u"02"; });
        const PaymentOrder order = valueOf(waitForOutcome(repository->createCardOrder(
            MoneyAmount::parse(u"50"), h5, QStringLiteral("9b1c6c0e-2f0a-4d38-9a53-0f6a2b9d1e03"),
            std::nullopt, QUrl(QStringLiteral("https://app.example.edu/return")))));
        QCOMPARE(order.payResult().resultType(), PaymentResultType::h5);
    }

    // An answer after the school was reached never says the money was not taken.
    void anUnconfirmedPaymentIsAnOpenOutcome_data()
    {
        // The two rows differ in status and code but share one expected result, so the test
        // function carries no expectation column.
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("code");
        QTest::addRow("backend fault") << 500 << "internal";
        QTest::addRow("school answer unreadable") << 502 << "school_response_invalid";
    }

    void anUnconfirmedPaymentIsAnOpenOutcome()
    {
        QFETCH(int, status);
        QFETCH(QString, code);
        // The fault is limited to the pay path, so the config read just below still succeeds. The
        // next slot pays over the same path without clearing the fault, so this one payment has to
        // use it up.
        QVERIFY(backend.control(Json {{"scenario", "error"}, {"status", status}, {"code", code.toStdString()},
            {"message", "boom"}, {"path", "electricity/recharge/pay"}}));
        const ElectricityRechargeConfig config
            = valueOf(waitForOutcome(repository->electricityRechargeConfig(QStringLiteral("6#312"))));
        const auto outcome
            = waitForOutcome(repository->payElectricity(MoneyAmount::parse(u"10"), config.customFields(),
                config.payMethods().first(), QStringLiteral("9b1c6c0e-2f0a-4d38-9a53-0f6a2b9d1e04"),
                QStringLiteral("246810"), QStringLiteral("6#312")));
        // The backend's "boom" must not reach the student. The fixed text asks for a check of
        // balance and transactions first and warns against paying twice.
        QCOMPARE(failureOf(outcome).kind(), CampusFailureKind::outcomeUnknown);
        QCOMPARE(
            failureOf(outcome).message(), QStringLiteral("未能确认交易结果，请先核对余额和流水，勿重复支付"));
    }

    // The campus side as the app builds it: the payment controller writes its journal, pays from
    // the card balance, and the balance resource shows the new balance.
    void paysElectricityThroughTheControllers()
    {
        // Shares the sign-in and the secure storage with the fixture but has its own client and
        // its own resources, so nothing loaded through `repository` fills them.
        auto campus = createCampusController(auth.get(), client(), secure);
        PaymentController &payments = campus->payments();
        waitForFuture(payments.loadElectricityConfig(QStringLiteral(" 6#312 ")));
        QCOMPARE(payments.electricityConfig().state().phase, ResourcePhase::ready);
        // `data` is dereferenced only after the phase has been checked as ready.
        const PayMethod method = payments.electricityConfig().state().data->payMethods().first();

        waitForFuture(campus->loadBalance());
        const QString before = campus->balance().state().data->first().balance();

        waitForFuture(payments.submitElectricity(QStringLiteral("12.5"), method, QStringLiteral("246810"), QStringLiteral("6#312")));
        QCOMPARE(payments.state().phase(), PaymentPhase::completed);
        QCOMPARE(payments.state().order()->payResult().resultType(), PaymentResultType::balancePayment);

        // Fresh for 30 s, so only a refresh asks again.
        waitForFuture(campus->loadBalance(true));
        // The expected value comes from the balance read just before the payment, not from a
        // constant: 118.45 before would give "105.95".
        QCOMPARE(campus->balance().state().data->first().balance(), QString::number(before.toDouble() - 12.5, 'f', 2));

        // A completed payment leaves no journal behind.
        const QString journal = campusItemName(QStringLiteral("pref.pendingPayment"),
            backend.origin().toString() + QLatin1Char('|') + kStudent);
        // Polled, because the removal may finish after the payment already reports completion.
        QTRY_VERIFY(!QCoro::waitFor(secure->read(journal)).has_value());
        campus->dispose();
    }

    // Last: the backend drops every session, so the next read signs the student out.
    void anInvalidSessionSignsOut()
    {
        QVERIFY(backend.control(Json {{"scenario", "expire_sessions"}}));
        // This read still goes out with a token. The backend's session_invalid answer then travels
        // through the campus session to the sign-in controller, which must end up signed out.
        const CampusFailure failure = failureOf(waitForOutcome(repository->exams()));
        QCOMPARE(failure.kind(), CampusFailureKind::unauthenticated);
        QCOMPARE(failure.code(), std::optional(QStringLiteral("session_invalid")));
        QCOMPARE(auth->state().phase(), auth::AuthPhase::signedOut);
        // With the token gone, the runner refuses by itself, and this is its own text for a
        // missing session, not a backend message.
        QCOMPARE(failureOf(waitForOutcome(repository->balance())).message(), QStringLiteral("请重新登录"));
    }
};

QIHE_TEST_GUILESS_MAIN(TestCampusEndToEnd)
#include "tst_campus_end_to_end.moc"
