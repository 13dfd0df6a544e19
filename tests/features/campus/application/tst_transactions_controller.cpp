/*
 * Drives a paged transaction list against a fake repository in virtual time, checking what is
 * shown, what is announced and which pages are requested. A test sets the repository's handlers,
 * calls load() or loadMore(), and uses settle() to move events and time until the returned
 * completion ends. Replies take one virtual second, so a test can stop between the cache read and
 * the network request and act there. Transactions are written as short texts and turned back into
 * them for comparison. Copies of announced states are collected in order, and the repository's
 * call log shows what was asked.
 */
#include "core/async/virtual_timer_source.h"
#include "features/campus/application/transactions_controller.h"
#include "support/event_loop.h"
#include "support/fake_campus_repository.h"
#include "support/test_main.h"

#include <QSignalSpy>
#include <QTest>

#include <map>
#include <stdexcept>

using namespace qihe;
using namespace qihe::campus;
using namespace qihe::testing;
using namespace std::chrono_literals;

namespace {

// A whole number of seconds, so the comparison with a QDateTime built from seconds loses nothing.
const async::Instant kTransactionsStart {std::chrono::seconds(1'800'000'000)};
// The amount left out of the short form in both directions, so plain serials can be compared
// directly.
const QString kPlainAmount = QStringLiteral("-1.00");

// A transaction written as "serial" or "serial=amount"; "=amount" has no serial.
CardTransaction transaction(const QString &text)
{
    // "A=1" splits at 1 into serial "A" and amount "1"; "=x" splits at 0 and leaves the serial
    // empty; "B" has no sign, gives -1 and takes the plain amount.
    const qsizetype split = text.indexOf(u'=');
    const QString journo = split < 0 ? text : text.left(split);
    const QString amount = split < 0 ? kPlainAmount : text.mid(split + 1);
    return CardTransaction(QStringLiteral("2024-05-01 12:00:00"), QStringLiteral("消费"),
        QStringLiteral("一食堂"), amount, QStringLiteral("0"), journo);
}

// The reverse of transaction(). Different amounts on the same serial show which of two repeated
// entries was kept.
QStringList shorthandOf(const QList<CardTransaction> &items)
{
    QStringList texts;
    for (const CardTransaction &item : items)
        texts.append(item.amount() == kPlainAmount ? item.journo() : item.journo() + u'=' + item.amount());
    return texts;
}

// The page size is what the reply claims and need not match the number of texts. 19 texts with
// size 20 make a short page, 20 make a full one.
TransactionPage page(qint64 pageNo, const QStringList &texts, qint64 pageSize = 20)
{
    QList<CardTransaction> items;
    for (const QString &text : texts)
        items.append(transaction(text));
    return TransactionPage(pageNo, pageSize, items);
}

// "<prefix>1" ... "<prefix><count>".
QStringList serials(const QString &prefix, int count)
{
    QStringList list;
    for (int i = 1; i <= count; ++i)
        list.append(prefix + QString::number(i));
    return list;
}

// Page n holds 20 transactions "P<n>-1" ... "P<n>-20".
TransactionPage fullPage(qint64 pageNo)
{
    // The page number is part of the serial, for example "P2-1", so different pages share no
    // serials and merging them drops nothing. Twenty items fill the default page size.
    return page(pageNo, serials(QStringLiteral("P%1-").arg(pageNo), 20));
}

CampusDate date(int year, unsigned month, unsigned day)
{
    return CampusDate {std::chrono::year {year} / std::chrono::month {month} / std::chrono::day {day}};
}

// Both dates are set, so handlers and assertions can recognise this query by its from date; a
// default query has none.
const TransactionQuery kMayQuery {date(2024, 5, 1), date(2024, 5, 31)};

CampusFailure serverFailure()
{
    return CampusFailure(CampusFailureKind::server, QStringLiteral("学校系统繁忙"));
}

} // namespace

class TestTransactionsController : public QObject
{
    Q_OBJECT

    std::unique_ptr<async::ManualClock> clock;
    // The timers refer to the clock, the repository to the timers, and the controller to the
    // repository and the clock. init() builds them in that order and cleanup() takes them down in
    // reverse.
    std::unique_ptr<async::VirtualTimerSource> timers;
    std::shared_ptr<FakeCampusRepository> repo;
    std::unique_ptr<TransactionsController> controller;
    // Every state the controller announced, in order.
    QList<TransactionsState> announced;

    // A live reference that follows the controller. Tests that need an earlier state copy it, and
    // it must not be used once the controller is destroyed.
    const TransactionsState &state() const { return controller->state(); }

    // The page numbers asked for since call number `from`.
    QList<qint64> pagesAsked(qsizetype from = 0) const
    {
        // calls and arguments run in parallel, so one index serves both. Cache reads are in the
        // same log and are filtered out by name.
        QList<qint64> pages;
        for (qsizetype i = from; i < repo->calls.size(); ++i) {
            if (repo->calls[i] == u"transactions")
                pages.append(repo->arguments[i]["pageNo"].get<qint64>());
        }
        return pages;
    }

    void answerFullPages()
    {
        repo->onTransactions = [](const TransactionQuery &, qint64 pageNo) { return fullPage(pageNo); };
    }

    // Every reply of the repository takes one second of virtual time.
    void step()
    {
        // The first drain lets queued work reach the repository and start its timer; without it
        // the second would pass before there was anything to wake. The last drain runs what the
        // timer resumed.
        drainEvents();
        timers->advance(1s);
        drainEvents();
    }

    // Runs `completion` to its end, letting virtual time pass as needed.
    bool settle(const Completion &completion)
    {
        // Twenty steps are ample: a first load needs one for the cache read and one for the
        // request. The bound turns a completion that never ends into a failed check instead of a
        // hang.
        for (int i = 0; i < 20 && !completion.isFinished(); ++i)
            step();
        return completion.isFinished();
    }

private slots:
    void init()
    {
        clock = std::make_unique<async::ManualClock>(kTransactionsStart);
        timers = std::make_unique<async::VirtualTimerSource>(*clock);
        repo = std::make_shared<FakeCampusRepository>();
        // A plain pointer, so the repository must not start or wait on timers after they are
        // destroyed.
        repo->timers = timers.get();
        repo->delay = 1s;
        controller = std::make_unique<TransactionsController>(repo, *clock);
        announced.clear();
        // The state is copied at the moment of the signal, because the controller goes on changing
        // it.
        connect(controller.get(), &TransactionsController::changed, this,
            [this] { announced.append(controller->state()); });
    }

    void cleanup()
    {
        // The controller goes first, and the drain then lets its leftover work finish while the
        // repository, timers and clock still exist.
        controller.reset();
        drainEvents();
        repo.reset();
        timers.reset();
        clock.reset();
    }

    // Pages asked one after another (load, then loadMore for each further page) and merged.
    void mergesPages_data()
    {
        // Entry i of pages is the reply to page i + 1, and a row makes as many requests as it has
        // entries. The expected list uses the same short form.
        QTest::addColumn<QList<QStringList>>("pages");
        QTest::addColumn<int>("pageSize");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<bool>("hasMore");

        const QStringList twenty = serials(QStringLiteral("A"), 20);
        QTest::addRow("full page: more may follow") << QList<QStringList> {twenty} << 20 << twenty << true;
        QTest::addRow("short page: the last")
            << QList<QStringList> {twenty.mid(0, 19)} << 20 << twenty.mid(0, 19) << false;
        QTest::addRow("empty first page") << QList<QStringList> {{}} << 20 << QStringList {} << false;
        // Five items are a full page when the reply says its size is 5, though they would be a
        // short one out of 20.
        QTest::addRow("the reply's page size counts")
            << QList<QStringList> {twenty.mid(0, 5)} << 5 << twenty.mid(0, 5) << true;
        QTest::addRow("repeat within a page: first kept")
            << QList<QStringList> {{"A=1", "B", "A=2", "C"}} << 20 << QStringList {"A=1", "B", "C"} << false;
        // Whether more may follow depends on the items received, before repeats are removed: 18
        // new ones and 2 repeats make 20 of 20, though just 18 are shown.
        QTest::addRow("repeats removed from a full page: more may follow")
            << QList<QStringList> {twenty.mid(0, 18) + QStringList {"A1=again", "A2=again"}} << 20
            << twenty.mid(0, 18) << true;
        // The kept A20 has the plain amount and therefore reads "A20"; had the later one won, the
        // list would show "A20=again".
        QTest::addRow("repeat across pages: first kept")
            << QList<QStringList> {twenty, {"A20=again", "B1"}} << 20 << twenty + QStringList {"B1"} << false;
        // An empty serial identifies nothing, so such items are all kept. Page 1 is full with 3 of
        // 3; page 2 brings 2 of 3, loses the repeated A and adds one more "=x", which makes four
        // items and no further page.
        QTest::addRow("empty serials never merged")
            << QList<QStringList> {{"=x", "=x", "A"}, {"=x", "A=again"}} << 3
            << QStringList {"=x", "=x", "A", "=x"} << false;
        QTest::addRow("three pages") << QList<QStringList> {twenty, serials(QStringLiteral("B"), 20),
            serials(QStringLiteral("C"),
                5)} << 20 << twenty + serials(QStringLiteral("B"), 20) + serials(QStringLiteral("C"), 5)
                                     << false;
    }

    void mergesPages()
    {
        QFETCH(QList<QStringList>, pages);
        QFETCH(int, pageSize);
        QFETCH(QStringList, expected);
        QFETCH(bool, hasMore);
        // The handler copies its data, since the repository keeps it until cleanup(). value()
        // gives an empty list for a page out of range, so an unexpected request yields an empty
        // page and not an invalid access.
        repo->onTransactions = [pages, pageSize](const TransactionQuery &, qint64 pageNo) {
            return page(pageNo, pages.value(pageNo - 1), pageSize);
        };

        QVERIFY(settle(controller->load()));
        // Starts at 1 because load() has already fetched the first entry.
        for (qsizetype next = 1; next < pages.size(); ++next) {
            // Separates the replies in time, so the update time checked below must come from the
            // last page.
            clock->advance(1min);
            QVERIFY(settle(controller->loadMore()));
        }

        QCOMPARE(shorthandOf(state().items), expected);
        QCOMPARE(state().hasMore, hasMore);
        QCOMPARE(state().pageNo, qint64(pages.size()));
        QVERIFY(state().hasLoaded);
        QVERIFY(!state().isLoading);
        QVERIFY(!state().fromCache);
        QVERIFY(!state().failure);
        QVERIFY(state().updatedAt == clock->now());
        QList<qint64> asked;
        for (qint64 n = 1; n <= pages.size(); ++n)
            asked.append(n);
        // Each page was requested once and in order.
        QCOMPARE(pagesAsked(), asked);
        // What a screen reads.
        QCOMPARE(controller->property("count").toInt(), int(expected.size()));
        QCOMPARE(controller->property("hasMore").toBool(), hasMore);
        QCOMPARE(controller->property("updatedAt").toDateTime(),
            QDateTime::fromSecsSinceEpoch(
                std::chrono::duration_cast<std::chrono::seconds>(clock->now().time_since_epoch()).count(),
                Qt::UTC));
    }

    // A refresh or a next page asked while a page request runs gets that request.
    void sharesRunningRequest_data()
    {
        // asked lists the pages requested after the first page was shown, if it was; pageNo is the
        // last page held at the end. One entry in asked means that the second call sent nothing of
        // its own.
        QTest::addColumn<bool>("firstPageShown");
        QTest::addColumn<QString>("running");
        QTest::addColumn<QString>("second");
        QTest::addColumn<QList<qint64>>("asked");
        QTest::addColumn<qint64>("pageNo");
        QTest::addRow("load during the first load") << false << "load"
                                                    << "load" << QList<qint64> {1} << qint64(1);
        QTest::addRow("loadMore during the first load") << false << "load"
                                                        << "loadMore" << QList<qint64> {1} << qint64(1);
        QTest::addRow("load during loadMore") << true << "loadMore"
                                              << "load" << QList<qint64> {2} << qint64(2);
        QTest::addRow("loadMore during loadMore") << true << "loadMore"
                                                  << "loadMore" << QList<qint64> {2} << qint64(2);
        QTest::addRow("refresh during a refresh") << true << "load"
                                                  << "load" << QList<qint64> {1} << qint64(1);
    }

    void sharesRunningRequest()
    {
        QFETCH(bool, firstPageShown);
        QFETCH(QString, running);
        QFETCH(QString, second);
        QFETCH(QList<qint64>, asked);
        QFETCH(qint64, pageNo);
        answerFullPages();
        if (firstPageShown)
            QVERIFY(settle(controller->load()));
        // Leaves the request for the page already shown out of the count.
        const qsizetype mark = repo->calls.size();

        const auto start = [this](const QString &action) {
            return action == u"load" ? controller->load() : controller->loadMore();
        };
        // The second call follows with no events drained between them, so sharing has to work from
        // the moment the first call returns.
        const Completion first = start(running);
        const Completion shared = start(second);
        QVERIFY(!shared.isFinished());
        QVERIFY(settle(first));
        // settle() stops once the first completion is done, so the shared one must end with it and
        // not a step later.
        QVERIFY(shared.isFinished());

        QCOMPARE(pagesAsked(mark), asked);
        QCOMPARE(state().pageNo, pageNo);
        // Page 1 gives 20 items and page 2 makes 40. A shared refresh ends at 20, because it
        // replaces the list and does not add to it.
        QCOMPARE(qint64(state().items.size()), 20 * pageNo);
        QVERIFY(!state().isLoading);
    }

    // A load with a query empties the list at once; the reply to the older request is dropped.
    void queryLoadSupersedes_data()
    {
        QTest::addColumn<bool>("firstPageShown");
        QTest::addRow("during the first page") << false;
        QTest::addRow("during the next page") << true;
    }

    void queryLoadSupersedes()
    {
        QFETCH(bool, firstPageShown);
        // Serials tell which query a page was fetched for: "May" with a from date, "All" without.
        repo->onTransactions = [](const TransactionQuery &query, qint64 pageNo) {
            return page(
                pageNo, serials(query.fromDate() ? QStringLiteral("May") : QStringLiteral("All"), 20));
        };
        if (firstPageShown)
            QVERIFY(settle(controller->load()));

        const Completion old = firstPageShown ? controller->loadMore() : controller->load();
        // With something shown there is no cache read, so draining events is enough to send the
        // next page. A first load spends one second on the cache before its request goes out.
        if (firstPageShown)
            drainEvents();
        else
            step(); // past the cache read
        QCOMPARE(repo->count(QStringLiteral("transactions")), firstPageShown ? 2 : 1);
        QVERIFY(!old.isFinished());
        const Completion fresh = controller->load(kMayQuery);

        // A default state with just the loading mark. The comparison happens before events are
        // drained, so the old items must be gone when load() returns.
        TransactionsState emptyLoading;
        emptyLoading.isLoading = true;
        QVERIFY(state() == emptyLoading);
        QVERIFY(controller->query() == kMayQuery);
        // Taken after the load announced its empty state. From here on, no announced list may hold
        // an item of the older query.
        const qsizetype mark = announced.size();

        QVERIFY(settle(fresh));
        // The superseded load also completes, so its caller is released even though its reply is
        // dropped.
        QVERIFY(old.isFinished());
        QCOMPARE(shorthandOf(state().items), serials(QStringLiteral("May"), 20));
        QCOMPARE(state().pageNo, qint64(1));
        for (qsizetype i = mark; i < announced.size(); ++i) {
            for (const CardTransaction &item : announced[i].items)
                QVERIFY2(item.journo().startsWith(u"May"), qPrintable(item.journo()));
        }
        QCOMPARE(repo->arguments.last().at("query").value("fromDate", ""), "2024-05-01");

        // A refresh keeps the query.
        QVERIFY(settle(controller->load()));
        QCOMPARE(repo->arguments.last().at("query").value("fromDate", ""), "2024-05-01");
    }

    // The first page saved last time stands in while the first request runs.
    void cachedFirstPage_data()
    {
        // A cached page is used if it is page 1; page 2 stands for an entry that must be ignored,
        // and a failing read must not stop the network request.
        QTest::addColumn<QString>("cache"); // page1, page2, fails
        QTest::addColumn<bool>("networkFails");
        QTest::addColumn<bool>("cachedShown");
        QTest::addColumn<QStringList>("items");
        QTest::addColumn<bool>("fromCache");
        const QStringList cached = serials(QStringLiteral("C"), 20);
        const QStringList network = serials(QStringLiteral("N"), 5);
        QTest::addRow("cached page, network answers") << "page1" << false << true << network << false;
        QTest::addRow("cached page, network fails") << "page1" << true << true << cached << true;
        QTest::addRow("cached page is not the first") << "page2" << false << false << network << false;
        QTest::addRow("cache read fails") << "fails" << false << false << network << false;
        QTest::addRow("cache read and network fail") << "fails" << true << false << QStringList {} << false;
    }

    void cachedFirstPage()
    {
        QFETCH(QString, cache);
        QFETCH(bool, networkFails);
        QFETCH(bool, cachedShown);
        QFETCH(QStringList, items);
        QFETCH(bool, fromCache);
        const async::Instant savedAt = kTransactionsStart - 2h;
        repo->onReadCached = [cache, savedAt](const QString &operation,
                                 const CampusCacheQuery &query) -> std::optional<CachedData<CampusRecord>> {
            // A wrong request to the cache ends as a failed read, which shows up in the rows that
            // expect the cached page.
            if (operation != u"newcard.transactions" || !std::holds_alternative<TransactionQuery>(query))
                throw std::logic_error("asked the cache for something else");
            if (cache == u"fails")
                throw serverFailure();
            const qint64 pageNo = cache == u"page1" ? 1 : 2;
            return CachedData<CampusRecord> {page(pageNo, serials(QStringLiteral("C"), 20)), savedAt};
        };
        repo->onTransactions = [networkFails](const TransactionQuery &, qint64 pageNo) {
            if (networkFails)
                throw serverFailure();
            return page(pageNo, serials(QStringLiteral("N"), 5));
        };

        // Moves the load away from the start time, so the times of the cached page, the start and
        // the reply all differ.
        clock->advance(1min);
        QVERIFY(settle(controller->load()));

        // The expected state in the middle: cached items with the time they were saved, still
        // loading. The page is full with 20 of 20, yet hasMore keeps its default.
        TransactionsState shownFromCache;
        shownFromCache.items = page(1, serials(QStringLiteral("C"), 20)).transactions();
        shownFromCache.isLoading = true;
        shownFromCache.hasLoaded = true;
        shownFromCache.updatedAt = savedAt;
        shownFromCache.fromCache = true;
        TransactionsState startedEmpty;
        startedEmpty.isLoading = true;
        // Loading, the cached page if it is usable, then the outcome. A cache read that gives
        // nothing is not announced.
        QCOMPARE(int(announced.size()), cachedShown ? 3 : 2);
        QVERIFY(announced.first() == startedEmpty);
        if (cachedShown)
            QVERIFY(announced[1] == shownFromCache);

        QCOMPARE(shorthandOf(state().items), items);
        QCOMPARE(state().fromCache, fromCache);
        QCOMPARE(controller->property("fromCache").toBool(), fromCache);
        QCOMPARE(state().hasLoaded, !items.isEmpty());
        QCOMPARE(state().pageNo, items.isEmpty() ? qint64(0) : qint64(1));
        std::optional<async::Instant> updatedAt;
        // The time belongs to the items shown: saved time for cached ones, arrival time for
        // network ones, none when there is nothing to show.
        if (!items.isEmpty())
            updatedAt = fromCache ? savedAt : clock->now();
        QVERIFY(state().updatedAt == updatedAt);
        // A full cached page says nothing about further pages: loadMore waits for the network.
        QVERIFY(!state().hasMore);
        QVERIFY(!state().isLoading);
        QCOMPARE(state().failure.has_value(), networkFails);
        QCOMPARE(controller->property("failureMessage").toString(),
            networkFails ? QStringLiteral("学校系统繁忙") : QString());

        const qsizetype mark = repo->calls.size();
        const Completion more = controller->loadMore();
        // Finished without a single step, and the call log below stays the same length, so neither
        // the cache nor the network was asked.
        QVERIFY(more.isFinished());
        drainEvents();
        QCOMPARE(repo->calls.size(), mark);
    }

    // load() with pages 1-3 shown: they stay while page 1 loads, then page 1 replaces them.
    void refreshReplacesWithFirstPage_data()
    {
        QTest::addColumn<bool>("refreshFails");
        QTest::addRow("refresh answers") << false;
        QTest::addRow("refresh fails") << true;
    }

    void refreshReplacesWithFirstPage()
    {
        QFETCH(bool, refreshFails);
        answerFullPages();
        QVERIFY(settle(controller->load()));
        QVERIFY(settle(controller->loadMore()));
        QVERIFY(settle(controller->loadMore()));
        // A copy, since state() will change under the refresh; both outcomes are compared with it.
        const TransactionsState threePages = state();
        QCOMPARE(threePages.items.size(), 60);
        QCOMPARE(repo->count(QStringLiteral("readCached")), 1);

        repo->onTransactions = [refreshFails](const TransactionQuery &, qint64 pageNo) {
            if (refreshFails)
                throw serverFailure();
            // The new entry pushes P1-20 off the page: one plus 19 is still 20, so more may
            // follow.
            return page(pageNo, QStringList {"NEW"} + serials(QStringLiteral("P1-"), 19));
        };
        clock->advance(1min);
        const Completion refresh = controller->load();
        // The refresh may change the loading mark and nothing else until its reply arrives.
        TransactionsState loading = threePages;
        loading.isLoading = true;
        QVERIFY(state() == loading);
        drainEvents();
        // Three pages and the refresh, so the request really is under way when the state is
        // compared again.
        QCOMPARE(repo->count(QStringLiteral("transactions")), 4);
        QVERIFY(state() == loading); // still shown while the request runs
        QVERIFY(settle(refresh));

        // Something is shown: the cache is not asked again.
        QCOMPARE(repo->count(QStringLiteral("readCached")), 1);
        if (refreshFails) {
            TransactionsState kept = threePages;
            // Taking over the actual failure lets the comparison cover the remaining fields; that
            // there is a failure is checked separately.
            kept.failure = state().failure;
            QVERIFY(state() == kept);
            QVERIFY(state().failure);
            // The next page still follows page 3.
            answerFullPages();
            const qsizetype mark = repo->calls.size();
            QVERIFY(settle(controller->loadMore()));
            // A failed refresh must not set the position back to page 1.
            QCOMPARE(pagesAsked(mark), QList<qint64> {4});
        } else {
            // P1-1 to P1-19 were shown before as well, so this exact list proves that the old
            // items were replaced and not merged with.
            QCOMPARE(shorthandOf(state().items), QStringList {"NEW"} + serials(QStringLiteral("P1-"), 19));
            QCOMPARE(state().pageNo, qint64(1));
            QVERIFY(state().hasMore);
            QVERIFY(state().updatedAt == clock->now());
            QVERIFY(!state().failure);
        }
    }

    void loadMoreSendsNothing_data()
    {
        // An empty text skips the load altogether. The other rows load first and then reset or
        // dispose where the name says so.
        QTest::addColumn<QString>("before");
        QTest::addRow("nothing loaded") << "";
        QTest::addRow("after the last page") << "short page";
        QTest::addRow("after a failed first page") << "failed first page";
        QTest::addRow("after reset") << "reset";
        QTest::addRow("after dispose") << "dispose";
    }

    void loadMoreSendsNothing()
    {
        QFETCH(QString, before);
        repo->onTransactions = [before](const TransactionQuery &, qint64 pageNo) {
            if (before == u"failed first page")
                throw serverFailure();
            // 19 items of 20 make the first page the last one.
            return before == u"short page" ? page(pageNo, serials(QStringLiteral("S"), 19))
                                           : fullPage(pageNo);
        };
        if (!before.isEmpty())
            QVERIFY(settle(controller->load()));
        if (before == u"reset")
            controller->reset();
        if (before == u"dispose")
            controller->dispose();
        // A copy to compare with, taken together with the call count and an emptied announcement
        // list, so that loadMore() is the only possible cause of a difference.
        const TransactionsState was = state();
        const qsizetype calls = repo->calls.size();
        announced.clear();

        QVERIFY(controller->loadMore().isFinished());
        drainEvents();
        QCOMPARE(repo->calls.size(), calls);
        QVERIFY(state() == was);
        QVERIFY(announced.isEmpty());
    }

    // A failed page leaves what was there before it, with the failure; asking again retries it.
    void failedPage_data()
    {
        // failing is the page that goes wrong, and the kind is held as an int so that it can be a
        // plain test column.
        QTest::addColumn<qint64>("failing");
        QTest::addColumn<QString>("fault");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("message");
        const auto invalid = int(CampusFailureKind::invalidResponse);
        const QString incomplete = QString::fromUtf16(kIncompleteReplyMessage);
        // Failures from the repository keep their own kind and message; a reply with the wrong
        // page number and a foreign exception both become invalid responses, with different
        // messages.
        QTest::addRow("first page: server")
            << qint64(1) << "server" << int(CampusFailureKind::server) << "学校系统繁忙";
        QTest::addRow("first page: reply for page 2") << qint64(1) << "wrong page" << invalid << incomplete;
        QTest::addRow("first page: not a campus failure")
            << qint64(1) << "other" << invalid << QString::fromUtf16(kMalformedReplyMessage);
        QTest::addRow("first page: from date after to date")
            << qint64(1) << "date range" << int(CampusFailureKind::validation)
            << QString::fromUtf16(kDateRangeMessage);
        QTest::addRow("next page: server")
            << qint64(2) << "server" << int(CampusFailureKind::server) << "学校系统繁忙";
        QTest::addRow("next page: reply for page 1") << qint64(2) << "wrong page" << invalid << incomplete;
    }

    void failedPage()
    {
        QFETCH(qint64, failing);
        QFETCH(QString, fault);
        QFETCH(int, kind);
        QFETCH(QString, message);
        // Shared with the handler, which the repository stores as a copy. Flipping it later heals
        // the backend without installing a new handler.
        const auto healthy = std::make_shared<bool>(false);
        repo->onTransactions = [healthy, failing, fault](const TransactionQuery &, qint64 pageNo) {
            if (*healthy || pageNo != failing)
                return fullPage(pageNo);
            // Answers with a full, well-formed page that has the wrong number: 2 when 1 was asked,
            // and 1 when 2 was asked.
            if (fault == u"wrong page")
                return fullPage(pageNo == 1 ? 2 : 1);
            if (fault == u"other")
                throw std::runtime_error("broken reply");
            throw serverFailure();
        };
        // 1 June to 1 May runs backwards. The handler would answer this query with a server
        // failure, so the expected validation failure cannot come from it.
        const TransactionQuery query = fault == u"date range"
            ? TransactionQuery(date(2024, 6, 1), date(2024, 5, 1))
            : TransactionQuery();
        // Page 1 is not the failing one here, so it loads normally and gives the state that must
        // survive.
        if (failing == 2)
            QVERIFY(settle(controller->load(query)));
        const TransactionsState before = state();

        QVERIFY(settle(failing == 1 ? controller->load(query) : controller->loadMore()));

        QVERIFY(state().failure);
        QCOMPARE(int(state().failure->kind()), kind);
        QCOMPARE(state().failure->message(), message);
        QCOMPARE(state().failure->operation(), QStringLiteral("newcard.transactions"));
        // Apart from the failure, everything must be as before the attempt, including the loading
        // mark being off again.
        TransactionsState kept = before;
        kept.failure = state().failure;
        QVERIFY(state() == kept);

        if (fault == u"date range")
            return; // the query itself is refused; asking again fails the same way
        *healthy = true;
        const qsizetype mark = repo->calls.size();
        QVERIFY(settle(failing == 1 ? controller->load() : controller->loadMore()));
        // The retry asks for the same page, so the failed attempt did not advance the position,
        // and the success clears the failure.
        QCOMPARE(pagesAsked(mark), QList<qint64> {failing});
        QCOMPARE(state().pageNo, failing);
        QCOMPARE(qint64(state().items.size()), 20 * failing);
        QVERIFY(!state().failure);
    }

    // Replies that arrive after reset, dispose or destruction change nothing.
    void lateRepliesDropped_data()
    {
        QTest::addColumn<QString>("end");
        QTest::addColumn<bool>("firstPageShown");
        QTest::addColumn<bool>("cacheRead"); // ended while the cache is read, before the request
        QTest::addRow("reset during the first page") << "reset" << false << false;
        QTest::addRow("reset while the cache is read") << "reset" << false << true;
        QTest::addRow("reset during the next page") << "reset" << true << false;
        QTest::addRow("dispose during the first page") << "dispose" << false << false;
        QTest::addRow("dispose during the next page") << "dispose" << true << false;
        QTest::addRow("destroyed during the next page") << "destroy" << true << false;
        QTest::addRow("destroyed while the cache is read") << "destroy" << false << true;
    }

    void lateRepliesDropped()
    {
        QFETCH(QString, end);
        QFETCH(bool, firstPageShown);
        QFETCH(bool, cacheRead);
        answerFullPages();
        // The cache also has a page to give, so the rows that end during the cache read would show
        // "C1" if its late result were let in.
        repo->onReadCached
            = [](const QString &, const CampusCacheQuery &) -> std::optional<CachedData<CampusRecord>> {
            return CachedData<CampusRecord> {page(1, {"C1"}), kTransactionsStart};
        };
        if (firstPageShown)
            QVERIFY(settle(controller->load(kMayQuery)));

        // Loading with the May query gives reset() a query to clear, which is checked further
        // down.
        const Completion running = firstPageShown ? controller->loadMore() : controller->load(kMayQuery);
        // Draining starts the cache read or the next page's request and leaves it waiting. A full
        // step is needed to get beyond the read to the request for page 1.
        if (cacheRead || firstPageShown)
            drainEvents();
        else
            step(); // past the cache read
        QCOMPARE(repo->count(QStringLiteral("readCached")), 1);
        // One request for a page already shown, and one for the request in flight unless the cache
        // is still being read: 2 for the next page, 1 for the first page, 0 during the read.
        QCOMPARE(repo->count(QStringLiteral("transactions")), (firstPageShown ? 1 : 0) + (cacheRead ? 0 : 1));

        if (end == u"reset")
            controller->reset();
        else if (end == u"dispose")
            controller->dispose();
        else
            controller.reset();
        // Taken after the ending itself, because an announcement made by reset() is allowed; later
        // ones are not.
        const qsizetype mark = announced.size();
        // Empty when the controller was destroyed, as there is no state left to compare.
        const std::optional<TransactionsState> after
            = controller ? std::optional(controller->state()) : std::nullopt;

        // The completion must end in all three cases, even when the controller that started it no
        // longer exists.
        QVERIFY(settle(running));
        QCOMPARE(announced.size(), mark);
        if (!controller)
            return;
        QVERIFY(state() == *after);
        if (end == u"reset") {
            QVERIFY(state() == TransactionsState {});
            QVERIFY(controller->query() == TransactionQuery());
            // The controller stays usable after reset(), and the new request carries no from date,
            // so the May query is really gone.
            QVERIFY(settle(controller->load()));
            QVERIFY(!repo->arguments.last().at("query").contains("fromDate"));
        } else {
            // After dispose() the three kinds of call finish at once and send nothing, and not
            // even a load with a new query changes the state.
            const qsizetype calls = repo->calls.size();
            QVERIFY(controller->load().isFinished());
            QVERIFY(controller->load(kMayQuery).isFinished());
            QVERIFY(controller->loadMore().isFinished());
            drainEvents();
            QCOMPARE(repo->calls.size(), calls);
            QVERIFY(state() == *after);
        }
    }
};

// As Q_OBJECT is used in a .cpp file, the generated moc code is included after the class.
QIHE_TEST_GUILESS_MAIN(TestTransactionsController)
#include "tst_transactions_controller.moc"
