// The card page's rules: the date ranges and the range a held query maps back to, the day
// groups and rows of the transactions, the list's states and footer, the near-end guard, the
// balance panel and the two gated actions; then the page's model over the real controllers and
// the fakes (first loads, shared requests while paging, a failed page, ranges, pull to refresh,
// and the top-up gate after a restart with a journal stored).

#include "card_scenario.h"
#include "support/test_main.h"

#include "features/auth/application/auth_controller.h"
#include "features/campus/application/campus_controller.h"
#include "features/campus/domain/campus_failure.h"
#include "features/campus/presentation/card/card_page_model.h"
#include "features/campus/presentation/card/card_page_view.h"
#include "features/campus/presentation/card/transaction_range.h"
#include "features/ops/application/ops_controller.h"
#include "support/event_loop.h"
#include "support/fake_campus_repository.h"

#include <QSignalSpy>
#include <QTest>

using namespace qihe;
using namespace qihe::campus;
using namespace qihe::campus::card;
using namespace qihe::testing;
using namespace std::chrono;
using namespace Qt::StringLiterals;
using payment::PaymentPhase;

// QTest::addColumn accepts only types declared as metatypes, so the types used as data columns
// below are declared here.
Q_DECLARE_METATYPE(qihe::campus::TransactionRange)
Q_DECLARE_METATYPE(qihe::campus::TransactionsState)
Q_DECLARE_METATYPE(qihe::campus::card::Footer)
Q_DECLARE_METATYPE(qihe::campus::card::ListState)
Q_DECLARE_METATYPE(qihe::campus::card::BalancePanelView::Form)

namespace {

// An instant given in UTC.
async::Instant utc(int y, unsigned m, unsigned d, int hour = 0, int minute = 0)
{
    return async::Instant(sys_days(year(y) / m / d)) + hours(hour) + minutes(minute);
}

// The same instant given on the campus clock (UTC+8).
async::Instant campusAt(int y, unsigned m, unsigned d, int hour = 10, int minute = 0)
{
    // Subtracting eight hours turns the campus reading into UTC: the default 10:00 is 02:00 UTC
    // the same day, while a reading before 08:00 falls on the previous UTC day.
    return utc(y, m, d, hour, minute) - hours(8);
}

// Writes the dates as CardScenario::lastDates() does, with an absent date left empty, so a query
// without dates reads "~".
QString datesOf(const TransactionQuery &query)
{
    return (query.fromDate() ? dateText(*query.fromDate()) : QString()) + u'~'
        + (query.toDate() ? dateText(*query.toDate()) : QString());
}

// All rows built here share the serial J1, so they suit tests of grouping and display but not
// tests that tell rows apart by serial.
CardTransaction item(const QString &date, const QString &merchant = u"第一食堂"_s,
    const QString &summary = u"消费"_s, const QString &amount = u"-8.50"_s, const QString &refund = u"否"_s)
{
    return CardTransaction(date, summary, merchant, amount, refund, u"J1"_s);
}

// Sets each flag independently, so mixed states such as a retry running over an old failure can be
// built directly. Rows for a list with nothing in it must pass 0 items, as one is the default.
TransactionsState listState(bool loaded, bool loading, bool more, bool failed, int items = 1)
{
    TransactionsState state;
    state.hasLoaded = loaded;
    state.isLoading = loading;
    state.hasMore = more;
    if (failed)
        state.failure = CampusFailure(CampusFailureKind::network, u"网络连接失败"_s);
    for (int i = 0; i < items; ++i)
        state.items.append(item(u"2025-03-10 08:00:00"_s));
    return state;
}

} // namespace

class CardPageModelTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<CardScenario> scenario;

    // Connects a page to the scenario's controllers before starting it, then drains the events so
    // that the first loads have answered, unless replies are held. With `start` false the page is
    // connected but idle, which the top-up gate needs for a tap that comes before the start.
    std::unique_ptr<CardPageModel> openPage(bool start = true)
    {
        auto page = std::make_unique<CardPageModel>();
        page->setAuth(&scenario->base().auth());
        page->setCampus(&scenario->base().campus());
        page->setOps(&scenario->base().ops());
        if (start) {
            page->start();
            drainEvents();
        }
        return page;
    }

private slots:
    // QTest runs init() and cleanup() around each test function and each data row, so call counts
    // and controller state begin anew every time. Pages are locals of the test functions and are
    // therefore destroyed before the scenario whose controllers they point to.
    void init() { scenario = std::make_unique<CardScenario>(); }
    void cleanup() { scenario.reset(); }

    // Dates are read on the campus calendar; every range asks for trade types 1,2,3 by 20.
    void rangeQueries_data()
    {
        QTest::addColumn<async::Instant>("now");
        QTest::addColumn<TransactionRange>("range");
        QTest::addColumn<QString>("dates");

        // 10:00 on campus, well away from midnight, so the calendar day is the same in UTC.
        const async::Instant march15 = campusAt(2024, 3, 15);
        QTest::addRow("recent has no dates") << march15 << TransactionRange::recent << "~";
        QTest::addRow("this month, 15 March")
            << march15 << TransactionRange::thisMonth << "2024-03-01~2024-03-15";
        QTest::addRow("last month of a leap year")
            << march15 << TransactionRange::lastMonth << "2024-02-01~2024-02-29";
        // On the first of the month the range shrinks to a single day and its two ends are equal.
        QTest::addRow("this month on its first day")
            << campusAt(2025, 3, 1) << TransactionRange::thisMonth << "2025-03-01~2025-03-01";
        // Going back from January must also step the year. Starting on the 31st shows that the day
        // number is not carried into the earlier month.
        QTest::addRow("last month in January")
            << campusAt(2025, 1, 31) << TransactionRange::lastMonth << "2024-12-01~2024-12-31";
        // 17:00 UTC on 29 February is 01:00 on 1 March on campus.
        QTest::addRow("already March on campus, this month")
            << utc(2024, 2, 29, 17) << TransactionRange::thisMonth << "2024-03-01~2024-03-01";
        QTest::addRow("already March on campus, last month")
            << utc(2024, 2, 29, 17) << TransactionRange::lastMonth << "2024-02-01~2024-02-29";
        // 15:59 UTC is 23:59 on campus, the last minute of March; one minute later the range would
        // belong to April.
        QTest::addRow("still the last of the month on campus")
            << utc(2024, 3, 31, 15, 59) << TransactionRange::thisMonth << "2024-03-01~2024-03-31";
    }

    void rangeQueries()
    {
        QFETCH(async::Instant, now);
        QFETCH(TransactionRange, range);
        QFETCH(QString, dates);

        const TransactionQuery asked = query(range, now);
        QCOMPARE(datesOf(asked), dates);
        QCOMPARE(asked.tradeType(), u"1,2,3"_s);
        QCOMPARE(asked.pageSize(), 20);
    }

    // The pills show the range of the query the list still holds, while its dates still match.
    void rangeOfAHeldQuery_data()
    {
        // `then` is when the list's query was built and `now` is when the page asks which range to
        // show for it.
        QTest::addColumn<TransactionRange>("held");
        QTest::addColumn<async::Instant>("then");
        QTest::addColumn<async::Instant>("now");
        QTest::addColumn<TransactionRange>("shown");

        // On 3 March and on 28 March alike, last month is 1 to 28 February, so the held dates
        // still match.
        QTest::addRow("last month, later in the same month")
            << TransactionRange::lastMonth << campusAt(2025, 3, 3) << campusAt(2025, 3, 28)
            << TransactionRange::lastMonth;
        // In April last month means March, while the held query still covers February. No range
        // has those dates any more, so the answer falls back to recent.
        QTest::addRow("last month, after the month changed")
            << TransactionRange::lastMonth << campusAt(2025, 3, 28) << campusAt(2025, 4, 2)
            << TransactionRange::recent;
        // The end date moves daily: the held query ends on 10 March, but this month would now end
        // on the 11th.
        QTest::addRow("this month from an earlier day")
            << TransactionRange::thisMonth << campusAt(2025, 3, 10) << campusAt(2025, 3, 11)
            << TransactionRange::recent;
        QTest::addRow("this month, later the same day")
            << TransactionRange::thisMonth << campusAt(2025, 3, 10, 8) << campusAt(2025, 3, 10, 23)
            << TransactionRange::thisMonth;
        // A query without dates cannot go out of date, so even most of a year later it is still
        // recent.
        QTest::addRow("recent") << TransactionRange::recent << campusAt(2025, 3, 10) << campusAt(2026, 1, 1)
                                << TransactionRange::recent;
    }

    void rangeOfAHeldQuery()
    {
        QFETCH(TransactionRange, held);
        QFETCH(async::Instant, then);
        QFETCH(async::Instant, now);
        QFETCH(TransactionRange, shown);

        QCOMPARE(rangeOf(query(held, then), now), shown);
    }

    // 2 to 9 March is neither February nor 1 to 10 March. Dates that fit no range are reported as
    // recent and not as an error.
    void rangeOfForeignDates()
    {
        const TransactionQuery odd(CampusDate(sys_days(year(2025) / 3 / 2).time_since_epoch()),
            CampusDate(sys_days(year(2025) / 3 / 9).time_since_epoch()));
        QCOMPARE(rangeOf(odd, campusAt(2025, 3, 10)), TransactionRange::recent);
    }

    // Groups keep the order of their first member; members keep list order; unreadable dates
    // share the "其他" group where its first member stood.
    void dayGroups()
    {
        // Rows A, C and F write 5 March in three ways and must meet in one group, although D's day
        // lies between C and F. B cannot be read and E is empty, and both count as undated.
        const QList<DayGroupView> groups = dayGroupsOf({
            item(u"2024/3/5 08:07:00"_s, u"A"_s),
            item(u"昨天"_s, u"B"_s),
            item(u"2024-03-05"_s, u"C"_s),
            item(u"2024-03-04 12:00"_s, u"D"_s),
            item(QString(), u"E"_s),
            item(u"2024-03-05 00:00:00"_s, u"F"_s),
        });
        // Flattens each group to "heading:title@meta,...", so one comparison checks the headings,
        // the order of groups and the order within them.
        QStringList seen;
        for (const DayGroupView &group : groups) {
            QStringList titles;
            for (const TransactionRowView &row : group.rows)
                titles << row.title + u'@' + row.meta;
            seen << group.heading + u':' + titles.join(u',');
        }
        // F's time is midnight and is left out of its meta, just as for C, which has no time at
        // all.
        QCOMPARE(seen,
            QStringList({u"3月5日 周二:A@08:07 · 消费,C@消费,F@消费"_s, u"其他:B@消费,E@消费"_s,
                u"3月4日 周一:D@12:00 · 消费"_s}));
        QVERIFY(dayGroupsOf({}).isEmpty());
    }

    void transactionRows_data()
    {
        QTest::addColumn<QString>("date");
        QTest::addColumn<QString>("merchant");
        QTest::addColumn<QString>("summary");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("refundMark");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("meta");
        QTest::addColumn<QString>("shownAmount");
        QTest::addColumn<bool>("incoming");
        QTest::addColumn<bool>("refund");

        // clang-format off
        QTest::addRow("merchant and summary") << "2024/3/5 08:07:00" << "第一食堂" << "消费" << "-12.50" << "否" << "第一食堂" << "08:07 · 消费" << "-12.50" << false << false;
        // A summary promoted to the title is dropped from the meta, so it is not shown twice.
        QTest::addRow("summary only: the title, not the meta") << "2024/3/5 08:07:00" << "" << "充值" << "+100.00" << "" << "充值" << "08:07" << "+100.00" << true << false;
        // With neither text, the title falls back to 交易, and a date without a time leaves the meta
        // empty.
        QTest::addRow("neither") << "2024-03-05" << "" << "" << "-1" << "" << "交易" << "" << "-1" << false << false;
        // Only an empty merchant gives way to the summary. A single space counts as a name and is
        // shown untrimmed.
        QTest::addRow("a blank merchant is a title") << "2024-03-05" << " " << "消费" << "-1" << "" << " " << "消费" << "-1" << false << false;
        // Blanks around both the amount and the refund mark are ignored. The plus sign makes the
        // row incoming, and the mark makes it a refund.
        QTest::addRow("amount trimmed, sign kept") << "x" << "超市" << "" << " +6.00 " << " yes " << "超市" << "" << "+6.00" << true << true;
        // Money in is told by a leading plus, not by the lack of a minus. The refund mark is
        // compared with its case: "yes" counts in the row above, "YES" here and "True" below do
        // not.
        QTest::addRow("unsigned money is not money in") << "x" << "超市" << "" << "6.00" << "YES" << "超市" << "" << "6.00" << false << false;
        QTest::addRow("a full-width plus is not +") << "x" << "超市" << "" << "＋6.00" << "True" << "超市" << "" << "＋6.00" << false << false;
        QTest::addRow("是") << "x" << "超市" << "" << "6" << "是" << "超市" << "" << "6" << false << true;
        QTest::addRow("1") << "x" << "超市" << "" << "6" << "1" << "超市" << "" << "6" << false << true;
        QTest::addRow("0") << "x" << "超市" << "" << "6" << "0" << "超市" << "" << "6" << false << false;
        QTest::addRow("y") << "x" << "超市" << "" << "6" << "y" << "超市" << "" << "6" << false << true;
        // Text that is no amount passes through unchanged and counts as neither incoming nor
        // refunded.
        QTest::addRow("an unparsable amount shown as sent") << "x" << "超市" << "" << "约12元" << "" << "超市" << "" << "约12元" << false << false;
        // clang-format on
    }

    void transactionRows()
    {
        // The raw mark is fetched as `refundMark`, since the column "refund" holds the expected
        // flag.
        QFETCH(QString, date);
        QFETCH(QString, merchant);
        QFETCH(QString, summary);
        QFETCH(QString, amount);
        QFETCH(QString, refundMark);

        const TransactionRowView row = rowOf(item(date, merchant, summary, amount, refundMark));
        QTEST(row.title, "title");
        QTEST(row.meta, "meta");
        QTEST(row.amount, "shownAmount");
        QTEST(row.incoming, "incoming");
        QTEST(row.refund, "refund");
        // The sheet's headline is the amount as received; its refund row says "是" or nothing.
        QCOMPARE(row.detailValue, amount);
        // Entry 3 is the refund row, a position that detailRows() below pins down. A row that is
        // no refund keeps the entry with an empty value.
        QCOMPARE(row.detailRows.at(3).toMap().value(u"value"_s).toString(), row.refund ? u"是"_s : QString());
    }

    // Fixes the order and the labels of the five rows. The empty summary and the "否" mark leave
    // blank values but do not remove their rows, and the date stays as it was received, unlike the
    // reformatted one in the list.
    void detailRows()
    {
        const TransactionRowView row
            = rowOf(CardTransaction(u"2024/3/5 08:07"_s, u""_s, u"第一食堂"_s, u"-8"_s, u"否"_s, u"J9"_s));
        QStringList rows;
        for (const QVariant &detail : row.detailRows) {
            const QVariantMap map = detail.toMap();
            rows << map.value(u"label"_s).toString() + u'=' + map.value(u"value"_s).toString();
        }
        QCOMPARE(rows,
            QStringList(
                {u"交易时间=2024/3/5 08:07"_s, u"商户=第一食堂"_s, u"摘要="_s, u"退款="_s, u"流水号=J9"_s}));
    }

    // What stands in the list's place, the footer's case (failure, then loading, then more) and
    // whether nearing the end asks for the next page.
    void listStates_data()
    {
        // The arguments of listState() are, in order, loaded, loading, more, failed and the item
        // count.
        QTest::addColumn<TransactionsState>("state");
        QTest::addColumn<ListState>("list");
        QTest::addColumn<Footer>("footer");
        QTest::addColumn<bool>("nextPage");

        QTest::addRow("first load") << listState(false, true, false, false, 0) << ListState::skeleton
                                    << Footer::loading << false;
        // An idle list that has never loaded shows the skeleton and not the empty state, which
        // would claim that there are no transactions.
        QTest::addRow("nothing asked yet")
            << listState(false, false, false, false, 0) << ListState::skeleton << Footer::end << false;
        QTest::addRow("first page failed")
            << listState(false, false, false, true, 0) << ListState::failure << Footer::failure << false;
        // The old failure is still in the state while the retry runs, so loading has to be checked
        // before it, both for the list and for the footer.
        QTest::addRow("first page again after a failure")
            << listState(false, true, false, true, 0) << ListState::skeleton << Footer::loading << false;
        // The same flags as "nothing asked yet" except for `hasLoaded`, which is what turns the
        // skeleton into the empty state.
        QTest::addRow("an empty range")
            << listState(true, false, false, false, 0) << ListState::empty << Footer::end << false;
        // The one row that asks for a page: something has loaded, more is to come, nothing is
        // loading and nothing has failed.
        QTest::addRow("more to come")
            << listState(true, false, true, false) << ListState::list << Footer::more << true;
        QTest::addRow("next page loading")
            << listState(true, true, true, false) << ListState::list << Footer::loading << false;
        // More is to come, yet the failure keeps scrolling from asking again. Otherwise each
        // scroll step near the end would repeat a request that just failed.
        QTest::addRow("a page failed")
            << listState(true, false, true, true) << ListState::list << Footer::failure << false;
        QTest::addRow("a page failed, retry running")
            << listState(true, true, true, true) << ListState::list << Footer::loading << false;
        QTest::addRow("the end") << listState(true, false, false, false) << ListState::list << Footer::end
                                 << false;
    }

    void listStates()
    {
        QFETCH(TransactionsState, state);
        QTEST(listStateOf(state), "list");
        QTEST(footerOf(state), "footer");
        QTEST(wantsNextPage(state), "nextPage");
    }

    void balancePanel_data()
    {
        QTest::addColumn<QVariantList>("accounts");
        QTest::addColumn<bool>("loading");
        QTest::addColumn<bool>("failed");
        QTest::addColumn<BalancePanelView::Form>("form");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("others");

        using Form = BalancePanelView::Form;
        // Builds one [type name, balance] pair, the shape the test below unpacks into a
        // CardAccount.
        const auto pair = [](const char *name, const char *balance) {
            return QVariant(QVariantList {QString::fromUtf8(name), QString::fromUtf8(balance)});
        };
        // The first account supplies the label and the figure. The others become one line each,
        // with the name, two spaces and ¥ before the balance as sent.
        QTest::addRow("two accounts") << QVariantList {pair("校园卡账户", "128.45"), pair("补助账户", "0.00")}
                                      << false << false << Form::figure << "校园卡账户 · 余额"
                                      << QVariant(128.45) << "128.45" << QStringList {u"补助账户  ¥0.00"_s};
        QTest::addRow("no type name") << QVariantList {pair("", "56.78")} << false << false << Form::figure
                                      << "账户余额" << QVariant(56.78) << "56.78" << QStringList();
        // The first account without a name falls back to 账户余额, a further one to 其他账户. A balance
        // that is no number still gets its line.
        QTest::addRow("an unnamed other account")
            << QVariantList {pair("主钱包", "1"), pair("", "2.5"), pair("电子钱包", "abc")} << false << false
            << Form::figure << "主钱包 · 余额" << QVariant(1.0) << "1"
            << QStringList {u"其他账户  ¥2.5"_s, u"电子钱包  ¥abc"_s};
        // Blanks do not stop the text from being read as 12.5, but the text itself is kept exactly
        // as sent.
        QTest::addRow("blanks around the balance")
            << QVariantList {pair("主钱包", " 12.5 ")} << false << false << Form::figure << "主钱包 · 余额"
            << QVariant(12.5) << " 12.5 " << QStringList();
        // An invalid QVariant stands for a view without a number: the panel is still a figure, but
        // only its text can be shown.
        QTest::addRow("an unparsable balance shown as sent")
            << QVariantList {pair("主钱包", "暂无")} << false << false << Form::figure << "主钱包 · 余额"
            << QVariant() << "暂无" << QStringList();
        // The text stays visible, but it must not reach the page as a numeric value.
        QTest::addRow("NaN is no number")
            << QVariantList {pair("主钱包", "NaN")} << false << false << Form::figure << "主钱包 · 余额"
            << QVariant() << "NaN" << QStringList();
        // An empty list that has loaded is a form of its own, apart from the skeleton and the
        // failure, which belong to a state without data.
        QTest::addRow("no accounts") << QVariantList {} << false << false << Form::empty << "账户余额"
                                     << QVariant() << "" << QStringList();
    }

    void balancePanel()
    {
        QFETCH(QVariantList, accounts);
        QFETCH(QVariant, value);

        ResourceState<QList<CardAccount>> state;
        state.phase = ResourcePhase::ready;
        QList<CardAccount> list;
        for (const QVariant &account : accounts)
            list.append(CardAccount(account.toList().at(0).toString(), account.toList().at(1).toString()));
        state.data = list;

        const BalancePanelView view = balancePanelOf(state);
        QTEST(view.form, "form");
        QTEST(view.label, "label");
        // Presence is compared first. QCOMPARE leaves the function on a mismatch, so the
        // dereference below runs only when the view really has a value.
        QCOMPARE(view.value.has_value(), value.isValid());
        if (value.isValid())
            QCOMPARE(*view.value, value.toDouble());
        QTEST(view.text, "text");
        QTEST(view.otherAccounts, "others");
    }

    // Without accounts: a placeholder while loading or before any failure, else the failure.
    void balanceWithoutData_data()
    {
        // The phase travels as an int and is cast back in the test, so ResourcePhase needs no
        // metatype declaration.
        QTest::addColumn<int>("phase");
        QTest::addColumn<bool>("failed");
        QTest::addColumn<BalancePanelView::Form>("form");

        QTest::addRow("idle") << int(ResourcePhase::idle) << false << BalancePanelView::Form::skeleton;
        QTest::addRow("loading") << int(ResourcePhase::loading) << false << BalancePanelView::Form::skeleton;
        QTest::addRow("failed") << int(ResourcePhase::failure) << true << BalancePanelView::Form::failure;
    }

    void balanceWithoutData()
    {
        QFETCH(int, phase);
        QFETCH(bool, failed);

        ResourceState<QList<CardAccount>> state;
        state.phase = ResourcePhase(phase);
        if (failed)
            state.failure = CampusFailure(CampusFailureKind::network, u"网络连接失败"_s);
        const BalancePanelView view = balancePanelOf(state);
        QTEST(view.form, "form");
        QCOMPARE(view.failure, failed ? u"网络连接失败"_s : QString());
        QCOMPARE(view.label, u"账户余额"_s);
        // With no older balance on show there is nothing to call stale, so the note stays empty
        // even in the failed row.
        QCOMPARE(staleTextOf(state, campusAt(2025, 3, 10)), QString());
    }

    // A stale note needs both an older balance and a failed refresh, so the state is given data,
    // the time of its last update and a failure together.
    void staleNote()
    {
        ResourceState<QList<CardAccount>> state;
        state.phase = ResourcePhase::failure;
        state.data = QList<CardAccount> {CardAccount(u"主钱包"_s, u"5"_s)};
        state.updatedAt = campusAt(2025, 3, 10, 8, 5);
        state.failure = CampusFailure(CampusFailureKind::network, u"网络连接失败"_s);
        // Read on the same campus day, the note gives the time alone; a day later, in the next
        // check, it puts the date in front.
        QCOMPARE(staleTextOf(state, campusAt(2025, 3, 10, 9)), u"更新于 08:05 · 余额刷新失败，下拉重试"_s);
        QCOMPARE(
            staleTextOf(state, campusAt(2025, 3, 11, 9)), u"更新于 3月10日 08:05 · 余额刷新失败，下拉重试"_s);
        // The panel still shows the older balance.
        QCOMPARE(balancePanelOf(state).form, BalancePanelView::Form::figure);
        // After a successful refresh the note disappears, although the time of the last update is
        // still set.
        state.failure.reset();
        state.phase = ResourcePhase::ready;
        QCOMPARE(staleTextOf(state, campusAt(2025, 3, 10, 9)), QString());
    }

    // An empty message means the action opens.
    void gates_data()
    {
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<QString>("notice");
        QTest::addColumn<PaymentPhase>("phase");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("recharge");

        const QString codeOff = u"校园卡付款码暂时停用，请稍后再试"_s;
        const QString rechargeOff = u"校园卡充值功能暂时停用，请稍后再试"_s;
        QTest::addRow("on") << true << "" << PaymentPhase::idle << ""
                            << "";
        QTest::addRow("off, idle") << false << "" << PaymentPhase::idle << codeOff << rechargeOff;
        // A notice replaces the standard text for both actions and is trimmed first.
        QTest::addRow("off with a notice") << false << "  系统维护中  " << PaymentPhase::idle << "系统维护中"
                                           << "系统维护中";
        // U+3000 is the ideographic space. A notice made only of blanks counts as none, so the
        // standard texts return, and a completed payment does not open the top-up.
        QTest::addRow("off with a blank notice")
            << false << " \u3000" << PaymentPhase::completed << codeOff << rechargeOff;
        // A payment that may still be open keeps the top-up reachable even while the feature is
        // off, so the student can get back to it. The payment code has no such exception.
        QTest::addRow("off, outcome unknown") << false << "" << PaymentPhase::outcomeUnknown << codeOff << "";
        QTest::addRow("off, at the cashier")
            << false << "" << PaymentPhase::awaitingExternalPayment << codeOff << "";
        // A failed payment leaves nothing to return to, so the switch applies again.
        QTest::addRow("off, failed") << false << "" << PaymentPhase::failed << codeOff << rechargeOff;
    }

    void gates()
    {
        QFETCH(bool, enabled);
        QFETCH(QString, notice);
        QFETCH(PaymentPhase, phase);

        const ops::FeatureToggle toggle(enabled, notice, ops::AnnouncementSeverity::info);
        // A gate that opens returns no message, which value_or() turns into the empty string used
        // in the rows.
        QTEST(codeBlockedMessage(toggle).value_or(QString()), "code");
        QTEST(rechargeBlockedMessage(toggle, phase).value_or(QString()), "recharge");
    }

    // The page over the controllers.

    void firstLoads()
    {
        auto page = openPage();
        QCOMPARE(scenario->calls(u"balance"_s), 1);
        QCOMPARE(scenario->pagesAsked(), QList<int>({1}));
        QCOMPARE(page->balanceForm(), CardPageModel::BalanceForm::Figure);
        QCOMPARE(page->balanceValue(), QVariant(128.45));
        QCOMPARE(page->balanceLabel(), u"校园卡账户 · 余额"_s);
        QCOMPARE(page->otherAccounts(), QStringList({u"补助账户  ¥0.00"_s}));
        QCOMPARE(page->listState(), CardPageModel::ListState::ListShown);
        // 20 of the 45 sample rows are loaded, so the footer offers more.
        QCOMPARE(page->footer(), CardPageModel::Footer::FooterMore);
        QCOMPARE(page->groups().first().toMap().value(u"heading"_s).toString(), u"3月10日 周一"_s);

        // A second visit shows the list it finds and loads no first page; the balance's own
        // freshness holds within 30 s.
        page.reset();
        // The controllers live in the scenario and outlast the page, so the second page starts
        // from their state and the call counts stay at one.
        auto again = openPage();
        QCOMPARE(scenario->pagesAsked(), QList<int>({1}));
        QCOMPARE(scenario->calls(u"balance"_s), 1);
        // The first 20 rows cover seven days, 10 March back to 4 March, and row 7 with its
        // unreadable date adds the eighth group.
        QCOMPARE(again->groups().size(), 8);
    }

    void nearEndAndFooterShareOneRequest()
    {
        auto page = openPage();
        // Replies are held before the first request, so everything asked below arrives while page
        // 2 is still on its way.
        scenario->holdCampus();
        for (int i = 0; i < 5; ++i)
            page->nearEnd();
        page->loadMore();
        // A refresh would normally ask for page 1 again. The pages recorded below show that here
        // it joined the request in flight.
        page->refresh();
        drainEvents();
        QCOMPARE(page->footer(), CardPageModel::Footer::FooterLoading);
        scenario->releaseCampus();
        drainEvents();
        QCOMPARE(scenario->pagesAsked(), QList<int>({1, 2}));
        QVERIFY(!page->refreshing());

        page->nearEnd();
        drainEvents();
        // The list is complete by now, 20 + 20 + 5 rows, so this call must ask for nothing: page 3
        // stays the last one recorded.
        page->nearEnd();
        drainEvents();
        QCOMPARE(scenario->pagesAsked(), QList<int>({1, 2, 3}));
        QCOMPARE(scenario->base().campus().transactions().state().items.size(), 45);
        QCOMPARE(page->footer(), CardPageModel::Footer::FooterEnd);
    }

    void aFailedPageComesAgainOnlyByTheFooter()
    {
        // Set before the page opens, but page 1 still loads; only the request for page 2 fails.
        scenario->failPage(2);
        auto page = openPage();
        page->nearEnd();
        drainEvents();
        QCOMPARE(page->footer(), CardPageModel::Footer::FooterFailure);
        QCOMPARE(page->footerFailure(), u"网络连接失败"_s);
        QCOMPARE(page->listState(), CardPageModel::ListState::ListShown);
        // The failure blocks the near-end action, so these calls leave the record at pages 1 and
        // 2.
        for (int i = 0; i < 3; ++i)
            page->nearEnd();
        drainEvents();
        QCOMPARE(scenario->pagesAsked(), QList<int>({1, 2}));

        scenario->failPage(0);
        // Unlike the near-end action, the footer's retry is allowed after a failure. It asks for
        // page 2 again instead of skipping to page 3, and with 40 of 45 rows there is more to
        // come.
        page->loadMore();
        drainEvents();
        QCOMPARE(scenario->pagesAsked(), QList<int>({1, 2, 2}));
        QCOMPARE(page->footer(), CardPageModel::Footer::FooterMore);
    }

    void aFailedFirstPage()
    {
        scenario->failPage(1);
        auto page = openPage();
        QCOMPARE(page->listState(), CardPageModel::ListState::ListFailure);
        QCOMPARE(page->listFailure(), u"网络连接失败"_s);
        // With no list shown, nearing its end must not retry the first page; reloadList() does
        // that.
        page->nearEnd();
        drainEvents();
        QCOMPARE(scenario->pagesAsked(), QList<int>({1}));
        scenario->failPage(0);
        page->reloadList();
        drainEvents();
        QCOMPARE(scenario->pagesAsked(), QList<int>({1, 1}));
        QCOMPARE(page->listState(), CardPageModel::ListState::ListShown);
    }

    void selectingRanges()
    {
        auto page = openPage();
        QSignalSpy groups(page.get(), &CardPageModel::groupsChanged);
        // Ranges are chosen by number: 0 is recent, 1 this month and 2 last month. The clock
        // stands at 10 March 2025, so 2 gives all of February.
        page->select(2);
        drainEvents();
        QCOMPARE(page->range(), 2);
        QCOMPARE(scenario->lastDates(), u"2025-02-01~2025-02-28"_s);
        // Choosing the range already selected loads nothing: the two requests counted below are
        // the first load and the first selection.
        page->select(2);
        drainEvents();
        QCOMPARE(scenario->pagesAsked().size(), 2);
        page->select(1);
        drainEvents();
        QCOMPARE(scenario->lastDates(), u"2025-03-01~2025-03-10"_s);
        QVERIFY(groups.count() >= 2);

        // The next visit in the same month finds this month's query: "本月" is selected, and a
        // pull reloads that query.
        page.reset();
        auto again = openPage();
        QCOMPARE(again->range(), 1);
        again->refresh();
        drainEvents();
        QCOMPARE(scenario->lastDates(), u"2025-03-01~2025-03-10"_s);
        // On a later day it is no longer this month's query: "近期" shows, the old query stays.
        again.reset();
        scenario->setCampusTime(u"2025-03-11T09:00:00"_s);
        auto later = openPage();
        QCOMPARE(later->range(), 0);
        later->refresh();
        drainEvents();
        QCOMPARE(scenario->lastDates(), u"2025-03-01~2025-03-10"_s);
    }

    void pullEndsWhenBothLoadsEnd()
    {
        auto page = openPage();
        QSignalSpy refreshing(page.get(), &CardPageModel::refreshingChanged);
        // Held so that the state in the middle of the pull can be checked; otherwise both loads
        // would be over after the first drain.
        scenario->holdCampus();
        const async::Completion pull = page->refreshAll();
        drainEvents();
        QVERIFY(page->refreshing());
        QVERIFY(!pull.isFinished());
        scenario->releaseCampus();
        drainEvents();
        QVERIFY(pull.isFinished());
        QVERIFY(!page->refreshing());
        // One change when the pull begins and one when it ends, not one for each of the two loads.
        QCOMPARE(refreshing.count(), 2);
        // The clock has not moved since the first load, so the balance is still fresh. The second
        // call shows that a pull loads it regardless.
        QCOMPARE(scenario->calls(u"balance"_s), 2);
        QCOMPARE(scenario->pagesAsked(), QList<int>({1, 1}));
    }

    // The top-up gate: the switch, then the payment phase, read once the journal of an earlier
    // run is back.
    void rechargeGate_data()
    {
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<bool>("journal");
        QTest::addColumn<bool>("started");
        QTest::addColumn<bool>("opens");

        QTest::addRow("on") << true << false << true << true;
        QTest::addRow("off and idle") << false << false << true << false;
        QTest::addRow("off, journal from an earlier run") << false << true << true << true;
        // The tap comes before start(), so the gate itself has to see to it that the journal is
        // read before it decides.
        QTest::addRow("off, journal, tapped before the page started") << false << true << false << true;
    }

    void rechargeGate()
    {
        QFETCH(bool, enabled);
        QFETCH(bool, journal);
        QFETCH(bool, started);
        QFETCH(bool, opens);

        // The top-up switch follows the row, while the payment code is off in all of them, with a
        // padded notice that the last part of the test expects trimmed.
        scenario->serveFeatures({{u"campus.cardRecharge"_s, QVariantMap {{u"enabled"_s, enabled}}},
            {u"campus.cardCode"_s, QVariantMap {{u"enabled"_s, false}, {u"notice"_s, u" 付款码维护中 "_s}}}});
        if (journal)
            scenario->storeCashierJournal();
        // Storing the journal has not changed the phase, because nothing has read it yet. A gate
        // that decided on this value would wrongly block the journal rows.
        QCOMPARE(scenario->paymentPhase(), u"idle"_s);
        auto page = openPage(started);
        QSignalSpy recharge(page.get(), &CardPageModel::rechargeRequested);
        QSignalSpy message(page.get(), &CardPageModel::messageRequested);
        page->openRecharge();
        page->openRecharge();
        drainEvents();
        if (opens) {
            // On a started page each tap opens the top-up. Before the start, two taps made while
            // the journal is still being read result in a single request.
            QCOMPARE(recharge.count(), started ? 2 : 1);
            QCOMPARE(message.count(), 0);
        } else {
            QCOMPARE(recharge.count(), 0);
            QCOMPARE(message.count(), 2);
            QCOMPARE(message.first().at(0).toString(), u"校园卡充值功能暂时停用，请稍后再试"_s);
            QCOMPARE(message.first().at(1).toInt(), 4000);
        }

        QSignalSpy code(page.get(), &CardPageModel::codeRequested);
        // The blocked rows have already recorded two messages, which would spoil the count below.
        message.clear();
        page->openCode();
        // Checked without draining events: the code's gate depends on the switch alone and answers
        // within the call.
        QCOMPARE(code.count(), 0);
        QCOMPARE(message.count(), 1);
        QCOMPARE(message.first().at(0).toString(), u"付款码维护中"_s);
    }
};

QIHE_TEST_GUILESS_MAIN(CardPageModelTest)

#include "tst_card_page_model.moc"
