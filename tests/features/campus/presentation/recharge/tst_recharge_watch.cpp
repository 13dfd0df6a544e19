// The recharge sheet's arrival watch over the real campus and payment controllers and a fake
// campus backend on virtual time: when it ticks, when it slows down and gives up, what counts as
// the money having arrived, and that cached or failed readings never end a pending top-up.

#include "campus_scenario.h"
#include "recharge_samples.h"
#include "support/test_main.h"

#include "core/platform/app_lifecycle.h"
#include "features/campus/application/campus_controller.h"
#include "features/campus/presentation/recharge/recharge_flow_model.h"
#include "support/fake_campus_repository.h"

#include <QSignalSpy>
#include <QtTest>

#include <memory>
#include <utility>

using namespace qihe;
using namespace qihe::campus;
using namespace qihe::testing;
using namespace Qt::StringLiterals;

using Step = RechargeFlowModel::Step;

namespace {

// What the fake backend answers for the card: the main balance and the first page of
// transactions, twelve spendings J1000..J1011 before anything else.
struct Card
{
    QString balance = u"56.78"_s;
    QList<CardTransaction> items;
    bool balanceFails = false;
    bool listFails = false;
    // Seconds since the watch began, at each balance load.
    QList<double> balanceLoads;

    Card()
    {
        for (int i = 0; i < 12; ++i)
            items.append(spending(u"J%1"_s.arg(1000 + i), u"-1.00"_s));
    }

    static CardTransaction spending(const QString &serial, const QString &amount)
    {
        return CardTransaction(u"2024-09-02 12:01"_s, u"充值"_s, u"一卡通"_s, amount, u"0"_s, serial);
    }
};

// A card top-up of 50.00 confirmed at the cashier, the sheet on its pending step.
struct Watch
{
    CampusScenario scenario;
    std::shared_ptr<Card> card = std::make_shared<Card>();
    std::unique_ptr<RechargeFlowModel> model = std::make_unique<RechargeFlowModel>();
    async::Instant began;

    // `prepare` (optional) readies the fake backend before the sheet starts loading.
    explicit Watch(const std::function<void(Watch &)> &prepare = nullptr)
    {
        serveRecharge(scenario.repository(), u"h5_url"_s);
        auto card = this->card;
        async::ManualClock &clock = scenario.clock();
        const async::Instant *start = &began;
        scenario.repository().onBalance = [card, &clock, start] {
            card->balanceLoads.append(std::chrono::duration<double>(clock.now() - *start).count());
            if (card->balanceFails)
                throw CampusFailure(CampusFailureKind::network, u"网络不可用"_s);
            return QList<CardAccount> {CardAccount(u"主钱包"_s, card->balance)};
        };
        scenario.repository().onTransactions = [card](const TransactionQuery &, qint64 pageNo) {
            if (card->listFails)
                throw CampusFailure(CampusFailureKind::network, u"网络不可用"_s);
            return TransactionPage(pageNo, 20, card->items);
        };
        if (prepare)
            prepare(*this);
        model->setCampus(&scenario.campus());
        model->setLifecycle(&scenario.lifecycle());
        model->start();
        scenario.settle();
    }

    // "下一步" and "确认支付" for 50.00; the cashier is asked for once.
    void confirm()
    {
        QSignalSpy cashier(model.get(), &RechargeFlowModel::paymentPageRequested);
        for (const QChar key : u"50"_s)
            model->pressKey(RechargeFlowModel::Pad::Amount, QString(key));
        model->next();
        model->confirm();
        scenario.settle();
        QCOMPARE(model->step(), Step::Pending);
        QCOMPARE(cashier.count(), 1);
    }

    // The cashier page has closed: the watch starts (or starts again).
    void cashierClosed()
    {
        card->balanceLoads.clear();
        model->paymentPageClosed();
        scenario.advanceSeconds(0); // the first tick is due at once
    }

    void startWatching()
    {
        confirm();
        began = scenario.clock().now();
        cashierClosed();
    }

    // Lets `seconds` pass a second at a time: the fake backend answers on later turns of the event
    // loop, which run between the steps.
    void run(double seconds)
    {
        for (double passed = 0; passed < seconds - 1e-9; passed += 1)
            scenario.advanceSeconds(std::min(1.0, seconds - passed));
    }

    // Reloads the balance and the list now, failing or not.
    void reload()
    {
        scenario.campus().loadBalance(true);
        scenario.campus().transactions().load();
        scenario.settle();
    }

    bool arrivedByWatch() const
    {
        return model->step() == Step::Done && model->doneTitle() == u"充值已到账" && model->donePrefix() == u"+¥";
    }
};

QList<double> expectedTicks(double from, double to)
{
    QList<double> ticks;
    for (double t = from; t <= to;)
        ticks.append(std::exchange(t, t + (t >= 120 ? 8 : 3)));
    return ticks;
}

} // namespace

class RechargeWatchTest : public QObject
{
    Q_OBJECT

private slots:
    void ticksEveryThreeSecondsThenEightAndStopsAfterTenMinutes()
    {
        Watch watch;
        watch.startWatching();
        QVERIFY(watch.model->watching());
        // The first tick at once (it shares the refresh that the closed page started).
        QCOMPARE(watch.card->balanceLoads, QList<double> {0});

        watch.run(1000);
        // Every 3 s under two minutes; from a tick at exactly 120 s on, every 8 s; a tick at
        // exactly 600 s still loads, the next one gives up.
        QCOMPARE(watch.card->balanceLoads, expectedTicks(0, 600));
        QVERIFY(!watch.model->watching());
        QCOMPARE(watch.model->step(), Step::Pending);
        QCOMPARE(watch.scenario.campus().payments().phase(), PaymentPhase::awaitingExternalPayment);

        // Back from the cashier after the window: the balances refresh once and the watch stops
        // at its first tick.
        watch.cashierClosed();
        QCOMPARE(watch.card->balanceLoads.size(), 1);
        watch.scenario.advanceSeconds(60);
        QCOMPARE(watch.card->balanceLoads.size(), 1);
        QVERIFY(!watch.model->watching());
        // The buttons still work.
        watch.model->confirmArrived();
        QCOMPARE(watch.model->doneTitle(), u"充值完成"_s);
    }

    void theWindowBeginsAtTheFirstStart()
    {
        Watch watch;
        watch.startWatching();
        watch.run(500.5);
        // A second visit to the cashier: ticking starts again at once, in the same window.
        watch.cashierClosed();
        watch.run(300);
        QCOMPARE(watch.card->balanceLoads.first(), 500.5);
        QCOMPARE(watch.card->balanceLoads.last(), 596.5);
        QVERIFY(!watch.model->watching());
    }

    void aTickDuringATickDoesNothing()
    {
        Watch watch;
        watch.confirm();
        watch.began = watch.scenario.clock().now();
        watch.scenario.holdCampus();
        watch.cashierClosed();
        // The cashier closes again while the first tick still waits for its loads.
        watch.model->paymentPageClosed();
        watch.scenario.advanceSeconds(10);
        QCOMPARE(watch.model->step(), Step::Pending);
        const int held = watch.scenario.calls(u"balance"_s);

        // The waiting tick schedules the next one 3 s after its loads end.
        watch.scenario.releaseCampus();
        QCOMPARE(watch.scenario.calls(u"balance"_s), held);
        watch.scenario.advanceSeconds(2.9);
        QCOMPARE(watch.scenario.calls(u"balance"_s), held);
        watch.scenario.advanceSeconds(0.1);
        QCOMPARE(watch.scenario.calls(u"balance"_s), held + 1);
    }

    void aStepNoLongerPendingEndsTheWatch()
    {
        Watch watch;
        watch.confirm();
        watch.model->paymentPageClosed();
        watch.model->confirmArrived(); // before the first tick
        watch.scenario.settle(); // the refresh the closed page started
        const int loads = watch.scenario.calls(u"balance"_s);
        watch.scenario.advanceSeconds(30);
        QCOMPARE(watch.scenario.calls(u"balance"_s), loads);
        QCOMPARE(watch.model->doneTitle(), u"充值完成"_s);
    }

    void aTopUpContinuedFromTheFormIsNotWatched()
    {
        // The sheet was closed on its pending step; the next one shows the form with the strip,
        // and the cashier opened from there closes while the form still shows.
        Watch watch;
        watch.confirm();
        watch.model->close();
        watch.model = std::make_unique<RechargeFlowModel>();
        watch.model->setCampus(&watch.scenario.campus());
        watch.model->setLifecycle(&watch.scenario.lifecycle());
        watch.model->start();
        watch.scenario.settle();
        QCOMPARE(watch.model->step(), Step::Form);
        QSignalSpy cashier(watch.model.get(), &RechargeFlowModel::paymentPageRequested);
        watch.model->continuePayment();
        QCOMPARE(cashier.count(), 1);
        watch.card->balance = u"106.78"_s;
        watch.cashierClosed();
        watch.scenario.advanceSeconds(30);
        QCOMPARE(watch.card->balanceLoads.size(), 1); // the refresh only
        QCOMPARE(watch.model->step(), Step::Form);
        QCOMPARE(watch.scenario.campus().payments().phase(), PaymentPhase::awaitingExternalPayment);
    }

    void onlyTheStudentsOwnTopUpIsWatched()
    {
        Watch watch;
        watch.model->setForOther(true);
        for (const QChar key : u"2023999999"_s)
            watch.model->pressKey(RechargeFlowModel::Pad::Other, QString(key));
        watch.confirm();
        QCOMPARE(watch.model->liveBalance(), QString());
        watch.cashierClosed();
        QVERIFY(!watch.model->watching());
        watch.card->balance = u"106.78"_s;
        watch.scenario.advanceSeconds(30);
        QCOMPARE(watch.card->balanceLoads.size(), 1); // the refresh only
        QCOMPARE(watch.model->step(), Step::Pending);
    }

    void liveBalanceFollowsEachTick()
    {
        Watch watch;
        watch.startWatching();
        QCOMPARE(watch.model->liveBalance(), u"当前余额 ¥56.78"_s);
        watch.card->balance = u"60.00"_s; // money of someone else's doing: not the top-up
        watch.scenario.advanceSeconds(3);
        QCOMPARE(watch.model->liveBalance(), u"当前余额 ¥60.00"_s);
        QCOMPARE(watch.model->step(), Step::Pending);
        QVERIFY(watch.model->watching());

        watch.card->balance = u"106.78"_s;
        watch.scenario.advanceSeconds(3);
        QVERIFY(watch.arrivedByWatch());
        QVERIFY(!watch.model->watching());
        QCOMPARE(watch.model->direction(), 1);
        // The pending payment has ended (its journal is cleared) and the watch loads no more.
        QCOMPARE(watch.scenario.campus().payments().phase(), PaymentPhase::idle);
        const int loads = watch.scenario.calls(u"balance"_s);
        watch.scenario.advanceSeconds(60);
        QCOMPARE(watch.scenario.calls(u"balance"_s), loads);
    }

    void arrival_data()
    {
        QTest::addColumn<QString>("atSubmit"); // "", "balance fails", "list fails"
        QTest::addColumn<QString>("balance"); // the balance after the top-up
        QTest::addColumn<QString>("serial"); // a transaction listed after the top-up; "" none
        QTest::addColumn<QString>("amount");
        QTest::addColumn<int>("position");
        QTest::addColumn<bool>("arrived");

        QTest::addRow("balance up by the amount less 0.004") << "" << "106.776" << "" << "" << 0 << true;
        QTest::addRow("balance up by the amount less 0.006") << "" << "106.774" << "" << "" << 0 << false;
        QTest::addRow("balance up by more") << "" << "206.78" << "" << "" << 0 << true;
        QTest::addRow("balance unreadable") << "" << "—" << "" << "" << 0 << false;
        QTest::addRow("no baseline: the balance alone says nothing") << "balance fails" << "106.78" << "" << "" << 0 << false;
        QTest::addRow("no baseline: a new transaction") << "balance fails" << "56.78" << "J2000" << "50.00" << 0 << true;
        QTest::addRow("a new transaction") << "" << "56.78" << "J2000" << "50.00" << 0 << true;
        QTest::addRow("a new transaction within 0.004") << "" << "56.78" << "J2000" << "49.996" << 0 << true;
        QTest::addRow("a new transaction of another amount") << "" << "56.78" << "J2000" << "50.01" << 0 << false;
        QTest::addRow("with signs around the digits") << "" << "56.78" << "J2000" << "¥50.00元" << 0 << true;
        QTest::addRow("with a plus sign") << "" << "56.78" << "J2000" << "+50.00" << 0 << true;
        QTest::addRow("a serial listed before") << "" << "56.78" << "J1003" << "50.00" << 0 << false;
        QTest::addRow("no serial") << "" << "56.78" << "" << "50.00" << 0 << false;
        QTest::addRow("zero") << "" << "56.78" << "J2000" << "0.00" << 0 << false;
        QTest::addRow("negative") << "" << "56.78" << "J2000" << "-50.00" << 0 << false;
        QTest::addRow("the tenth row") << "" << "56.78" << "J2000" << "50.00" << 9 << true;
        QTest::addRow("the eleventh row") << "" << "56.78" << "J2000" << "50.00" << 10 << false;
        QTest::addRow("a list that failed at the submit") << "list fails" << "56.78" << "J2000" << "50.00" << 0 << false;
        QTest::addRow("a list that failed at the submit, the balance up") << "list fails" << "106.78" << "J2000" << "50.00" << 0 << true;
    }

    void arrival()
    {
        QFETCH(QString, atSubmit);
        QFETCH(QString, balance);
        QFETCH(QString, serial);
        QFETCH(QString, amount);
        QFETCH(int, position);
        QFETCH(bool, arrived);

        Watch watch;
        // The balance or the list failed to refresh just before the submit: what they still show
        // is no baseline.
        watch.card->balanceFails = atSubmit == u"balance fails";
        watch.card->listFails = atSubmit == u"list fails";
        watch.reload();
        watch.confirm();
        watch.card->balanceFails = false;
        watch.card->listFails = false;

        watch.card->balance = balance;
        if (!amount.isEmpty())
            watch.card->items.insert(position, Card::spending(serial, amount));
        watch.began = watch.scenario.clock().now();
        watch.cashierClosed();

        QCOMPARE(watch.arrivedByWatch(), arrived);
        QCOMPARE(watch.model->arrived(), arrived);
        QCOMPARE(watch.model->step(), arrived ? Step::Done : Step::Pending);
    }

    // The balance is compared in whole cents: as doubles, a cent short of the 50.00 passes for
    // the whole amount at this size.
    void arrivalOnAHugeBalance_data()
    {
        QTest::addColumn<QString>("balance");
        QTest::addColumn<bool>("arrived");
        QTest::addRow("the whole amount") << "63380354856272.69" << true;
        QTest::addRow("a cent short") << "63380354856272.68" << false;
    }

    void arrivalOnAHugeBalance()
    {
        QFETCH(QString, balance);
        QFETCH(bool, arrived);

        Watch watch;
        watch.card->balance = u"63380354856222.69"_s;
        watch.reload();
        watch.confirm();
        watch.card->balance = balance;
        watch.began = watch.scenario.clock().now();
        watch.cashierClosed();
        QCOMPARE(watch.model->arrived(), arrived);
        QCOMPARE(watch.arrivedByWatch(), arrived);
    }

    void aCachedReadingAtTheSubmitIsNoBaseline_data()
    {
        QTest::addColumn<QString>("cached"); // what still shows the copy saved last time
        QTest::addRow("balance") << u"balance"_s;
        QTest::addRow("list") << u"list"_s;
    }

    // The sheet is confirmed while the balance or the list still shows the copy saved last time
    // (its reload not back yet). That copy may be older than money already on its way, so the
    // watch takes no baseline from it: here the saved balance is 50.00 short of the card, and the
    // saved list lacks an earlier top-up of 50.00 (J1990) that the card already lists. Neither
    // may pass for this top-up.
    void aCachedReadingAtTheSubmitIsNoBaseline()
    {
        QFETCH(QString, cached);
        Watch watch([cached](Watch &w) {
            // The top-up's choices are at hand (the sheet asks for them again as it starts).
            w.scenario.campus().payments().loadCardConfig();
            w.scenario.settle();
            w.card->items.prepend(Card::spending(u"J1990"_s, u"50.00"_s));
            const QList<CardTransaction> saved = w.card->items.mid(1);
            const async::Instant savedAt = w.scenario.clock().now() - std::chrono::hours(1);
            FakeCampusRepository *repository = &w.scenario.repository();
            auto first = std::make_shared<bool>(true);
            repository->onReadCached = [=](const QString &operation,
                                           const CampusCacheQuery &) -> std::optional<CachedData<CampusRecord>> {
                // The reloads behind the copies wait until the sheet has been confirmed.
                if (std::exchange(*first, false))
                    repository->holdReplies();
                if (cached == u"balance" && operation == u"newcard.balance")
                    return CachedData<CampusRecord> {QList<CardAccount> {CardAccount(u"主钱包"_s, u"6.78"_s)}, savedAt};
                if (cached == u"list" && operation == u"newcard.transactions")
                    return CachedData<CampusRecord> {TransactionPage(1, 20, saved), savedAt};
                return std::nullopt;
            };
        });
        const auto &balance = watch.scenario.campus().balance().state();
        const auto &list = watch.scenario.campus().transactions().state();
        QCOMPARE(cached == u"balance" ? balance.fromCache : list.fromCache, true);

        for (const QChar key : u"50"_s)
            watch.model->pressKey(RechargeFlowModel::Pad::Amount, QString(key));
        watch.model->next();
        watch.model->confirm();
        watch.scenario.releaseCampus();
        watch.scenario.settle();
        QCOMPARE(watch.model->step(), Step::Pending);
        QVERIFY(!balance.fromCache && !list.fromCache);

        watch.began = watch.scenario.clock().now();
        watch.cashierClosed();
        watch.run(30);
        QCOMPARE(watch.model->step(), Step::Pending);
        QVERIFY(!watch.model->arrived());
        QVERIFY(watch.model->watching());
        QVERIFY(watch.card->balanceLoads.size() > 1);
    }

    void aFailedReloadIsNoEvidence()
    {
        // The watch's own reloads fail: what the card still shows proves nothing, and the next
        // good reading counts.
        Watch watch;
        watch.confirm();
        watch.card->balanceFails = true;
        watch.card->listFails = true;
        watch.began = watch.scenario.clock().now();
        watch.cashierClosed();
        QCOMPARE(watch.model->step(), Step::Pending);
        QVERIFY(watch.model->watching());
        watch.card->balanceFails = false;
        watch.card->balance = u"106.78"_s;
        watch.scenario.advanceSeconds(3);
        QVERIFY(watch.arrivedByWatch());
    }
};

QIHE_TEST_GUILESS_MAIN(RechargeWatchTest)

#include "tst_recharge_watch.moc"
