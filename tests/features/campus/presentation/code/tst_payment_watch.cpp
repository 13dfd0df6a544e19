// The payment watch over the real campus controller and the fake repository, on virtual time:
// what counts as a payment, when it reads, when it stops, pauses, and how it names the merchant.

#include "campus_scenario.h"
#include "features/campus/application/campus_controller.h"
#include "features/campus/domain/campus_failure.h"
#include "features/campus/domain/card_account.h"
#include "features/campus/domain/card_transaction.h"
#include "features/campus/domain/transaction_page.h"
#include "features/campus/presentation/code/payment_watch.h"
#include "support/fake_campus_repository.h"
#include "support/test_main.h"

#include <QSignalSpy>
#include <QTest>

#include <chrono>
#include <memory>

using namespace qihe;
using namespace qihe::campus;
using namespace Qt::StringLiterals;
using qihe::testing::CampusScenario;

namespace {

// The balance replies in turn ("fail": a failed read, "none": no account), the last one
// repeated once they run out.
void serveBalances(CampusScenario &scenario, QStringList reads)
{
    // The callback is not mutable, so a list captured by value would be const. The shared pointer
    // lets takeFirst() shorten one list that every call, and every copy of the callback, works on.
    auto left = std::make_shared<QStringList>(std::move(reads));
    scenario.repository().onBalance = [left] {
        // The last entry is read without being taken, so it serves each later read: {"100.00",
        // "80.00"} gives 100.00 once, then 80.00 for good. The caller must pass at least one
        // entry, since first() needs a non-empty list.
        const QString next = left->size() > 1 ? left->takeFirst() : left->first();
        if (next == u"fail")
            throw CampusFailure(CampusFailureKind::network, u"网络不可用"_s);
        if (next == u"none")
            return QList<CardAccount>();
        // The balance is handed on as unparsed text, which lets the tests feed in "nan", padded or
        // decorated strings and see what the watch makes of them.
        return QList<CardAccount> {CardAccount(u"主钱包"_s, next)};
    };
}

// Transactions as "amount|merchant|summary", newest first; "fail" fails the load.
void serveTransactions(CampusScenario &scenario, QStringList rows)
{
    // The rows are captured by value, so each look-up gets the same reply. A second call of this
    // helper replaces the handler set in init().
    scenario.repository().onTransactions = [rows](const TransactionQuery &, qint64 pageNo) {
        // Only a list holding "fail" and nothing else fails the load. Among other rows it would be
        // split like any row and become a transaction with the amount "fail".
        if (rows == QStringList {u"fail"_s})
            throw CampusFailure(CampusFailureKind::server, u"一卡通系统维护中"_s);
        QList<CardTransaction> items;
        for (const QString &row : rows) {
            const QStringList parts = row.split(u'|');
            // value() gives an empty string for a missing part, so short rows are allowed. The
            // constructor takes summary, merchant, amount, the reverse of the order in the row.
            // The last argument counts up from J0, which keeps the transactions distinct.
            items.append(CardTransaction(u"2024-09-02 12:01"_s, parts.value(2), parts.value(1), parts.value(0),
                u"0"_s, u"J%1"_s.arg(items.size())));
        }
        return TransactionPage(pageNo, 20, items);
    };
}

// Milliseconds convert to microseconds implicitly and without loss, so 120'001 ms stays 1 ms past
// the 120 s limit.
std::chrono::microseconds ms(qint64 count)
{
    return std::chrono::milliseconds(count);
}

} // namespace

// Each test and each data row gets its own scenario and watch. A test sets the replies first, then
// starts the watch, then moves the virtual clock, and judges the watch by its state, its changed()
// signals and the number of balance reads the scenario counted.
class PaymentWatchTest : public QObject
{
    Q_OBJECT

private:
    // Declared before m_watch because members are destroyed in reverse order: the watch is built
    // on this scenario's campus controller and must go first.
    std::unique_ptr<CampusScenario> m_scenario;
    std::unique_ptr<PaymentWatch> m_watch;

    CampusScenario &scenario() { return *m_scenario; }
    int readCount() const { return m_scenario->calls(u"balance"_s); }

    // Replies, and any holdCampus(), must be set before this call, because start() reads at once.
    // Normally the first read is over on return; with the campus held it is still under way and
    // isBusy() is true.
    PaymentWatch &started()
    {
        m_watch = std::make_unique<PaymentWatch>(&scenario().campus());
        m_watch->start();
        scenario().settle();
        return *m_watch;
    }

private slots:
    void init()
    {
        // A new scenario starts its call counts afresh, which the exact readCount() comparisons
        // rely on.
        m_scenario = std::make_unique<CampusScenario>();
        // By default a detected payment finds no transaction to name it; the merchant tests put
        // their own rows in place.
        serveTransactions(scenario(), {});
    }

    void cleanup()
    {
        // The watch is disposed and destroyed while the scenario still exists. The check covers a
        // test that ended before it made a watch.
        if (m_watch)
            m_watch->dispose();
        m_watch.reset();
        m_scenario.reset();
    }

    void reads_data()
    {
        QTest::addColumn<QStringList>("balances");
        // An invalid QVariant stands for "no baseline after the first read" here and for "no
        // payment" in the amount column. The balance after is compared only when there is a
        // payment, so 0.0 is a mere filler in the other rows.
        QTest::addColumn<QVariant>("firstBaseline");
        QTest::addColumn<QVariant>("amount");
        QTest::addColumn<double>("balanceAfter");

        const QVariant none;
        // The baseline is 100.00 at start and unchanged at 3 s; the read at 6 s gives 100.00 -
        // 87.50 = 12.50.
        QTest::addRow("a fall after two equal reads")
            << QStringList {u"100.00"_s, u"100.00"_s, u"87.50"_s} << QVariant(100.0) << QVariant(12.5) << 87.5;
        // The amount is 80.00 - 70.00 = 10.00. Measured from the first baseline of 50.00, the last
        // read would be a rise and no payment would be seen.
        QTest::addRow("a rise lifts the baseline first")
            << QStringList {u"50.00"_s, u"80.00"_s, u"70.00"_s} << QVariant(50.0) << QVariant(10.0) << 70.0;
        // Both 100.000 and 99.996 round to 10000 cents, so there is no fall, and a second read of
        // 99.996 does not add up to one.
        QTest::addRow("a fall of 0.004 is not a payment")
            << QStringList {u"100.000"_s, u"99.996"_s, u"99.996"_s} << QVariant(100.0) << none << 0.0;
        // This is the smallest fall that counts: 10000 - 9999 = 1 cent.
        QTest::addRow("a fall of 0.01 is")
            << QStringList {u"100.00"_s, u"99.99"_s} << QVariant(100.0) << QVariant(0.01) << 99.99;
        // The first balance that can be read becomes the baseline, here 100.00 on the second read,
        // so the third gives 10.00.
        QTest::addRow("a failed first read sets no baseline")
            << QStringList {u"fail"_s, u"100.00"_s, u"90.00"_s} << none << QVariant(10.0) << 90.0;
        // The currency sign is not skipped: were it read as 20, the watch would have a baseline
        // after the first read.
        QTest::addRow("an unreadable balance counts as a failed read")
            << QStringList {u"¥20"_s, u"20.00"_s, u"19.00"_s} << none << QVariant(1.0) << 19.0;
        QTest::addRow("no account counts as a failed read")
            << QStringList {u"none"_s, u"20.00"_s, u"19.00"_s} << none << QVariant(1.0) << 19.0;
        QTest::addRow("a not-a-number balance counts as a failed read")
            << QStringList {u"nan"_s, u"20.00"_s, u"19.00"_s} << none << QVariant(1.0) << 19.0;
        // The fall is measured across the failed read, 30.00 - 25.00 = 5.00. If a failure cleared
        // the baseline, 25.00 would become the new one and the payment would be missed.
        QTest::addRow("a failure between reads keeps the baseline")
            << QStringList {u"30.00"_s, u"fail"_s, u"25.00"_s} << QVariant(30.0) << QVariant(5.0) << 25.0;
        // The ideographic space U+3000 and the tab are trimmed as well as the plain space, leaving
        // 30.00 - 28.00 = 2.00.
        QTest::addRow("white space around the balance")
            << QStringList {u" 30.00\u3000"_s, u"\t28.00 "_s} << QVariant(30.0) << QVariant(2.0) << 28.0;
        // Balances are compared in whole cents: at this size the two texts are one double.
        QTest::addRow("a fall of a cent from a huge balance")
            << QStringList {u"89506785176289.94"_s, u"89506785176289.93"_s} << QVariant(89506785176289.94)
            << QVariant(0.01) << 89506785176289.93;
    }

    void reads()
    {
        QFETCH(QStringList, balances);
        QFETCH(QVariant, firstBaseline);
        QFETCH(QVariant, amount);
        QFETCH(double, balanceAfter);

        serveBalances(scenario(), balances);
        PaymentWatch &watch = started();
        // The spy is attached after the first read, so it counts only what later reads report.
        // Reads that find no payment must not emit changed().
        QSignalSpy notified(&watch, &PaymentWatch::changed);
        QCOMPARE(readCount(), 1);
        QCOMPARE(watch.baseline().has_value(), firstBaseline.isValid());
        if (firstBaseline.isValid())
            QCOMPARE(*watch.baseline(), firstBaseline.toDouble());
        // started() used up the first balance, so one 3 s step is left for each of the others. The
        // count below also shows that the payment was seen on the last balance and no sooner, as
        // detection ends the reading.
        for (qsizetype k = 1; k < balances.size(); ++k)
            scenario().advanceSeconds(3);
        QCOMPARE(readCount(), int(balances.size()));

        if (!amount.isValid()) {
            QVERIFY(!watch.detected());
            QVERIFY(watch.isRunning());
            QCOMPARE(*watch.baseline(), firstBaseline.toDouble());
            QCOMPARE(notified.size(), 0);
            return;
        }
        QVERIFY(watch.detected());
        QCOMPARE(watch.detected()->amount(), amount.toDouble());
        QCOMPARE(watch.detected()->balance(), balanceAfter);
        QVERIFY(!watch.isRunning());
        // Nothing is read once a payment is seen, and start() does not begin again.
        watch.start();
        scenario().advanceSeconds(30);
        QCOMPARE(readCount(), int(balances.size()));
    }

    void interval_data()
    {
        QTest::addColumn<qint64>("elapsedMs");
        QTest::addColumn<int>("seconds"); // 0: the watch stops

        // Both limits are inclusive: at exactly 120 s the gap is still 3 s, at exactly 600 s still
        // 6 s, and one millisecond more moves on to the next stage.
        QTest::addRow("at start") << qint64(0) << 3;
        QTest::addRow("exactly 120 s") << qint64(120'000) << 3;
        QTest::addRow("just past 120 s") << qint64(120'001) << 6;
        QTest::addRow("exactly 600 s") << qint64(600'000) << 6;
        QTest::addRow("just past 600 s") << qint64(600'001) << 0;
    }

    void interval()
    {
        QFETCH(qint64, elapsedMs);
        QFETCH(int, seconds);

        serveBalances(scenario(), {u"42.00"_s});
        PaymentWatch &watch = started();
        // Paused time counts: the next read comes at `elapsedMs` after start.
        watch.setPaused(true);
        // While paused the watch has no timer to fire, so the clock can jump the whole way without
        // extra reads. Resuming then reads at once, which makes the second read, even when the
        // jump is 0 ms.
        scenario().clock().advance(ms(elapsedMs));
        watch.setPaused(false);
        scenario().settle();
        QCOMPARE(readCount(), 2);

        // The limit does not suppress the read that comes after it, as the count is already 2
        // here; it keeps that read from setting another timer.
        if (seconds == 0) {
            QVERIFY(!watch.isRunning());
            QVERIFY(!watch.hasPendingTick());
            scenario().advanceSeconds(30);
            // A resume after the limit reads nothing either; the watch reports nothing.
            QSignalSpy notified(&watch, &PaymentWatch::changed);
            watch.setPaused(true);
            watch.setPaused(false);
            scenario().settle();
            QCOMPARE(readCount(), 2);
            QCOMPARE(notified.size(), 0);
            return;
        }
        QVERIFY(watch.isRunning());
        // The gap is pinned from both sides: for 3 s, nothing may be read at 2.999 s and the read
        // must come with the last millisecond.
        scenario().advanceSeconds(seconds - 0.001);
        QCOMPARE(readCount(), 2);
        scenario().advanceSeconds(0.001);
        QCOMPARE(readCount(), 3);
    }

    void pausedDuringARead()
    {
        serveBalances(scenario(), {u"100.00"_s, u"80.00"_s});
        // The hold must come before started(), or the first read would finish before the test
        // could pause the watch.
        scenario().holdCampus();
        PaymentWatch &watch = started();
        QVERIFY(watch.isBusy());
        watch.setPaused(true);
        scenario().releaseCampus();
        // The read finishes its comparison but sets no timer.
        QCOMPARE(*watch.baseline(), 100.0);
        QVERIFY(!watch.hasPendingTick());
        // Twenty seconds would hold six 3 s intervals, so a timer left running would show in the
        // count.
        scenario().advanceSeconds(20);
        QCOMPARE(readCount(), 1);
        // Back in the foreground: a read at once.
        watch.setPaused(false);
        scenario().settle();
        QCOMPARE(readCount(), 2);
        QVERIFY(watch.detected());
        // The baseline taken before the pause is still in use: 100.00 - 80.00 = 20.00.
        QCOMPARE(watch.detected()->amount(), 20.0);
    }

    void resumedDuringARead()
    {
        serveBalances(scenario(), {u"100.00"_s});
        scenario().holdCampus();
        PaymentWatch &watch = started();
        watch.setPaused(true);
        watch.setPaused(false);
        // Resuming normally reads at once; here the first read is still held, so the resume must
        // leave it to finish.
        QVERIFY(watch.isBusy());
        scenario().releaseCampus();
        // The read under way is not doubled.
        QCOMPARE(readCount(), 1);
        // The watch is no longer paused when the read ends, so that read sets the usual 3 s timer.
        QVERIFY(watch.hasPendingTick());
        scenario().advanceSeconds(3);
        QCOMPARE(readCount(), 2);
    }

    void pausedBeforeStartReadsOnlyWhenResumed()
    {
        serveBalances(scenario(), {u"100.00"_s});
        // started() is not used because the pause has to come before start(). The start is
        // remembered, and the resume carries it out.
        m_watch = std::make_unique<PaymentWatch>(&scenario().campus());
        m_watch->setPaused(true);
        m_watch->start();
        scenario().advanceSeconds(10);
        QCOMPARE(readCount(), 0);
        m_watch->setPaused(false);
        scenario().settle();
        QCOMPARE(readCount(), 1);
    }

    void disposedDuringARead()
    {
        // The second balance is a bait: any read after disposal would raise the count, and
        // together with the first would look like a payment of 50.00.
        serveBalances(scenario(), {u"100.00"_s, u"50.00"_s});
        scenario().holdCampus();
        PaymentWatch &watch = started();
        QSignalSpy notified(&watch, &PaymentWatch::changed);
        watch.dispose();
        scenario().releaseCampus();
        scenario().advanceSeconds(30);
        // The reply released after dispose() is dropped, so not even a baseline is set.
        QVERIFY(!watch.baseline());
        QCOMPARE(readCount(), 1);
        // Disposal is final: neither start() nor a pause and resume sets the watch going again.
        watch.start();
        watch.setPaused(true);
        watch.setPaused(false);
        scenario().advanceSeconds(30);
        QCOMPARE(readCount(), 1);
        QCOMPARE(notified.size(), 0);
    }

    void merchant_data()
    {
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QString>("merchant");

        // These 3.00 spendings never match the 12.50 fall used in merchant(), so they only push
        // the row after them down: others(4) puts it fifth, the last place looked at, and
        // others(5) sixth.
        const auto others = [](int count) {
            QStringList rows;
            for (int k = 0; k < count; ++k)
                rows.append(u"-3.00|小卖部%1|消费"_s.arg(k));
            return rows;
        };
        QTest::addRow("spending written negative") << QStringList {u"-12.50|一食堂|消费"_s} << u"一食堂"_s;
        QTest::addRow("spending written positive") << QStringList {u"12.50|超市|消费"_s} << u"超市"_s;
        QTest::addRow("decorated amount") << QStringList {u"¥ -12.50 元|浴室|消费"_s} << u"浴室"_s;
        // 12.504 rounds to 1250 cents and matches, whereas 12.49 and 12.51 in the next row are
        // 1249 and 1251 cents and do not.
        QTest::addRow("within half a fen") << QStringList {u"-12.504|图书馆|消费"_s} << u"图书馆"_s;
        QTest::addRow("a cent off either way") << QStringList {u"-12.49|甲|消费"_s, u"-12.51|乙|消费"_s} << QString();
        QTest::addRow("the summary without a merchant") << QStringList {u"-12.50||水控"_s} << u"水控"_s;
        QTest::addRow("neither merchant nor summary") << QStringList {u"-12.50||"_s} << QString();
        QTest::addRow("the first match wins") << QStringList {u"-3.00|甲|消费"_s, u"-12.50|乙|消费"_s, u"-12.50|丙|消费"_s}
                                              << u"乙"_s;
        QTest::addRow("an unreadable amount is skipped") << QStringList {u"abc|甲|消费"_s, u"-12.50|乙|消费"_s} << u"乙"_s;
        QTest::addRow("a match in fifth place") << (others(4) << u"-12.50|五号窗口|消费"_s) << u"五号窗口"_s;
        QTest::addRow("a match in sixth place is not read") << (others(5) << u"-12.50|六号窗口|消费"_s) << QString();
        QTest::addRow("no transactions") << QStringList() << QString();
        QTest::addRow("the look-up fails") << QStringList {u"fail"_s} << QString();
    }

    void merchant()
    {
        QFETCH(QStringList, rows);
        QFETCH(QString, merchant);

        serveBalances(scenario(), {u"100.00"_s, u"87.50"_s});
        serveTransactions(scenario(), rows);
        m_watch = std::make_unique<PaymentWatch>(&scenario().campus());
        // The watch is built by hand so that the spy is in place before start(). The counts below
        // therefore also show that the first read, which only sets the baseline, does not notify.
        QSignalSpy notified(m_watch.get(), &PaymentWatch::changed);
        m_watch->start();
        scenario().settle();
        scenario().advanceSeconds(3);
        // The look-up starts only once the fall is detected, so it is given its own chance to
        // finish before the merchant is checked.
        scenario().settle();
        // The detection stands whatever the look-up finds; a merchant found notifies again.
        QVERIFY(m_watch->detected());
        QCOMPARE(m_watch->detected()->amount(), 12.5);
        QCOMPARE(m_watch->detected()->balance(), 87.5);
        QCOMPARE(m_watch->detected()->merchant(), merchant);
        QCOMPARE(notified.size(), merchant.isEmpty() ? 1 : 2);
        // There is one look-up for each payment, with no second try when it fails or finds no
        // match.
        QCOMPARE(scenario().calls(u"transactions"_s), 1);
    }

    // The fall and the transaction are matched in whole cents: as doubles these balances differ by
    // 0.0625, and a spending of 0.05 would be no match.
    void merchantOfAFallFromAHugeBalance()
    {
        // In cents this is 9518290163913051 - 9518290163913046 = 5, the same 5 cents as the
        // spending of 0.05.
        serveBalances(scenario(), {u"95182901639130.51"_s, u"95182901639130.46"_s});
        serveTransactions(scenario(), {u"-0.05|一食堂|消费"_s});
        m_watch = std::make_unique<PaymentWatch>(&scenario().campus());
        m_watch->start();
        scenario().settle();
        scenario().advanceSeconds(3);
        scenario().settle();
        QVERIFY(m_watch->detected());
        QCOMPARE(m_watch->detected()->amount(), 0.05);
        QCOMPARE(m_watch->detected()->merchant(), u"一食堂"_s);
    }
};

QIHE_TEST_MAIN(PaymentWatchTest)

#include "tst_payment_watch.moc"
