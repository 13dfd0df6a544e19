// One remote resource: freshness, merged loads, cached data first, the last data kept on failure,
// and results dropped after a reset, another key or dispose.

#include "core/async/clock.h"
#include "features/campus/application/resource_controller.h"
#include "support/event_loop.h"
#include "support/test_main.h"
#include "support/wait_for_future.h"

#include <QCoroFuture>
#include <QPromise>
#include <QSignalSpy>
#include <QTest>

using namespace qihe;
using namespace qihe::campus;
using namespace qihe::testing;
using namespace std::chrono_literals;

namespace {

using Phase = ResourcePhase;

// Midnight UTC on 18 March 2025 plus eight hours. A fixed instant makes ages and update times
// exact, so the tests can compare them for equality.
async::Instant start()
{
    return async::Instant(std::chrono::sys_days(std::chrono::year(2025) / 3 / 18)) + 8h;
}

// Fetches whose replies the test gives: each call waits for its own promise.
struct Backend
{
    // Promises in the order the fetches started. Entries stay in place after they are answered, so
    // an index remains valid for the whole test and the size counts the fetches made so far.
    QList<std::shared_ptr<QPromise<QString>>> pending;

    // Calling fetch() sends nothing: a promise is added when the controller invokes the returned
    // function. That function holds a pointer to this Backend, which therefore has to outlive it.
    ResourceController<QString>::Fetch fetch()
    {
        return [this]() -> QCoro::Task<QString> {
            auto promise = std::make_shared<QPromise<QString>>();
            promise->start();
            pending.append(promise);
            // This lambda contains no co_await, so its body runs at once and the promise is listed
            // before the task is returned. Waiting inside the lambda itself would make it a
            // coroutine that reaches its captures through a closure that may be gone by then.
            return wait(promise->future());
        };
    }

    // Takes the future by value so that the coroutine frame owns it while suspended. An exception
    // stored in the promise is rethrown by the co_await and so leaves through the task.
    static QCoro::Task<QString> wait(QFuture<QString> reply)
    {
        QString value = co_await reply;
        co_return value;
    }

    void answer(int index, const QString &value)
    {
        // The result has to be added before finish(), because a finished future takes no more
        // results.
        pending[index]->addResult(value);
        pending[index]->finish();
    }

    void fail(int index, CampusFailure failure)
    {
        // make_exception_ptr keeps the type CampusFailure, so the controller can tell it from
        // other exceptions when it is rethrown.
        pending[index]->setException(std::make_exception_ptr(failure));
        pending[index]->finish();
    }
};

ResourceKey room(const char *text)
{
    return RoomCacheQuery {QString::fromUtf8(text)};
}

} // namespace

// Qt Test runs init() before and cleanup() after each test row, all on one object, so whatever a
// test changes in these members must be put back in init().
class TestResourceController : public QObject
{
    Q_OBJECT

    async::ManualClock clock {start()};
    // Declared before the controller and so destroyed after it: fetch functions that the
    // controller may still hold point here.
    Backend backend;
    std::unique_ptr<ResourceController<QString>> resource;

    // Loads and lets the reply `value` arrive.
    void loadReady(const QString &value, ResourceKey key = {})
    {
        // The next fetch will land at the current size, for example index 0 when nothing has been
        // asked yet. The load must really fetch: if the data were still fresh, no entry would be
        // added and the answer would index past the end.
        const int index = int(backend.pending.size());
        auto done = resource->load(backend.fetch(), key);
        drainEvents();
        backend.answer(index, value);
        waitForFuture(done);
    }

private slots:
    void init()
    {
        clock.set(start());
        backend = Backend();
        // The name given here is the operation that failures are expected to carry later, and the
        // controller reads the same clock that the tests move.
        resource = std::make_unique<ResourceController<QString>>(QStringLiteral("newcard.balance"), clock);
    }

    // Every fetch still waiting gets an answer, so no coroutine is left on an abandoned promise.
    void cleanup()
    {
        // Promises that already have an answer are skipped, since a second one would come after
        // finish().
        for (int i = 0; i < backend.pending.size(); ++i) {
            if (!backend.pending[i]->future().isFinished())
                backend.fail(i, CampusFailure(CampusFailureKind::network, QStringLiteral("end of test")));
        }
        // Lets the resumed coroutines run to their end while the backend and the controller still
        // exist.
        drainEvents();
    }

    void firstLoadGoesThroughLoadingToReady()
    {
        QSignalSpy changes(resource.get(), &ResourceControllerBase::changed);
        auto done = resource->load(backend.fetch());
        QCOMPARE(resource->state().phase, Phase::loading);
        QCOMPARE(changes.size(), 1);
        // The work starts on a later turn, not inside load().
        QCOMPARE(backend.pending.size(), 0);
        drainEvents();
        QCOMPARE(backend.pending.size(), 1);
        // The two seconds lie between request and reply, so the update time of start() + 2s proves
        // that data is stamped on arrival and not when load() was called.
        clock.advance(2s);
        backend.answer(0, QStringLiteral("128.45"));
        waitForFuture(done);
        QCOMPARE(resource->state().phase, Phase::ready);
        QCOMPARE(resource->state().data, std::optional(QStringLiteral("128.45")));
        QCOMPARE(resource->state().updatedAt, std::optional(start() + 2s));
        QCOMPARE(resource->state().fromCache, false);
        // One announcement for loading and one for ready.
        QCOMPARE(changes.size(), 2);
    }

    // Ready data of the same key is fetched again only once it is freshFor old, or dated ahead.
    void freshness_data()
    {
        // Column types must match the streamed values exactly, hence the qint64 casts. The limit
        // itself counts as stale: 299'000 ms is below 300 s and is served, 300'000 ms equals it
        // and is fetched.
        QTest::addColumn<int>("freshSeconds");
        QTest::addColumn<qint64>("ageMs");
        QTest::addColumn<bool>("fetches");
        QTest::addRow("just fetched") << 300 << qint64(0) << false;
        QTest::addRow("299 s old") << 300 << qint64(299'000) << false;
        QTest::addRow("300 s old") << 300 << qint64(300'000) << true;
        QTest::addRow("dated ahead of the clock") << 300 << qint64(-1) << true;
        QTest::addRow("balance 29 s old") << 30 << qint64(29'000) << false;
        QTest::addRow("balance 30 s old") << 30 << qint64(30'000) << true;
    }

    void freshness()
    {
        QFETCH(int, freshSeconds);
        QFETCH(qint64, ageMs);
        QFETCH(bool, fetches);
        resource->setFreshFor(std::chrono::seconds(freshSeconds));
        loadReady(QStringLiteral("old"));
        // An age of -1 sets the clock back by one millisecond, which leaves the data's update time
        // ahead of now.
        clock.advance(std::chrono::milliseconds(ageMs));

        QSignalSpy changes(resource.get(), &ResourceControllerBase::changed);
        auto done = resource->load(backend.fetch());
        drainEvents();
        // loadReady() accounts for one entry; a second appears if the load went out. A load served
        // from fresh data also announces nothing.
        QCOMPARE(backend.pending.size(), fetches ? 2 : 1);
        QCOMPARE(changes.isEmpty(), !fetches);
        if (fetches) {
            // The old data stays shown while it is refreshed.
            QVERIFY(resource->state().isRefreshing());
            QCOMPARE(resource->isRefreshing(), true);
            backend.answer(1, QStringLiteral("new"));
        }
        // Without a fetch there is no reply to wait for, so the load has to complete by itself.
        waitForFuture(done);
        QCOMPARE(*resource->state().data, fetches ? QStringLiteral("new") : QStringLiteral("old"));
    }

    void identicalLoadsShareOneFetch()
    {
        auto first = resource->load(backend.fetch(), room("6#312"));
        // The last argument forces a refresh, yet even a forced load joins the one in flight. Its
        // own fetch function is never called, and the single answer completes both futures.
        auto second = resource->load(backend.fetch(), room("6#312"), true);
        drainEvents();
        QCOMPARE(backend.pending.size(), 1);
        backend.answer(0, QStringLiteral("8.26"));
        waitForFuture(first);
        waitForFuture(second);
        QCOMPARE(*resource->state().data, QStringLiteral("8.26"));
        // A refresh after it has settled fetches again, even though the data is fresh.
        auto third = resource->load(backend.fetch(), room("6#312"), true);
        drainEvents();
        QCOMPARE(backend.pending.size(), 2);
        backend.answer(1, QStringLiteral("8.00"));
        waitForFuture(third);
    }

    void anotherKeySupersedesTheLoadInFlight()
    {
        loadReady(QStringLiteral("6#312 reading"), room("6#312"));
        auto old = resource->load(backend.fetch(), room("6#312"), true);
        // Sends the forced refresh before the key changes. Fetch 0 belongs to loadReady(), so this
        // one is 1 and the other room's will be 2.
        drainEvents();
        auto other = resource->load(backend.fetch(), room("3#105"));
        // The other room's load drops the old data at once.
        QCOMPARE(resource->state().phase, Phase::loading);
        QCOMPARE(resource->state().data, std::nullopt);
        QCOMPARE(resource->state().key, room("3#105"));
        drainEvents();
        // The superseded reply arrives first, while the new one is still awaited. It completes its
        // own future but must leave the state loading.
        backend.answer(1, QStringLiteral("late 6#312 reading"));
        waitForFuture(old);
        QCOMPARE(resource->state().phase, Phase::loading);
        backend.answer(2, QStringLiteral("3#105 reading"));
        waitForFuture(other);
        QCOMPARE(*resource->state().data, QStringLiteral("3#105 reading"));
    }

    // What the cache gives is shown while the request runs; a failure keeps the last good data.
    void cacheFirstAndFailures_data()
    {
        QTest::addColumn<bool>("cacheHit");
        QTest::addColumn<bool>("cacheThrows");
        QTest::addColumn<bool>("fetchFails");
        QTest::addRow("cache hit, fetch succeeds") << true << false << false;
        QTest::addRow("cache hit, fetch fails") << true << false << true;
        QTest::addRow("cache miss, fetch fails") << false << false << true;
        QTest::addRow("cache reader throws, fetch succeeds") << false << true << false;
    }

    void cacheFirstAndFailures()
    {
        QFETCH(bool, cacheHit);
        QFETCH(bool, cacheThrows);
        QFETCH(bool, fetchFails);
        // Three hours before the load, so a cached update time cannot be mistaken for the time of
        // the reply.
        const async::Instant savedAt = start() - 3h;
        int cacheReads = 0;
        // The outer lambda is a plain function, so the throwing case fails in the call itself,
        // before there is a task to await. The inner one is a coroutine and gets its values as
        // parameters, because captures would vanish with the temporary closure while it is
        // suspended.
        resource->setReadCache(
            [&, savedAt](ResourceKey key) -> QCoro::Task<std::optional<CachedData<QString>>> {
                ++cacheReads;
                if (cacheThrows)
                    throw std::runtime_error("keychain unavailable");
                return [](bool hit, async::Instant at,
                           ResourceKey k) -> QCoro::Task<std::optional<CachedData<QString>>> {
                    co_await async::laterTurn();
                    // A hit also requires the key of the load, so a controller that passed another
                    // key would see a miss.
                    if (!hit || !(k == room("6#312")))
                        co_return std::nullopt;
                    co_return CachedData<QString> {QStringLiteral("cached"), at};
                }(cacheHit, savedAt, key);
            });

        // Copies of the state at each announcement, since state() itself shows just the latest
        // one.
        QList<ResourceState<QString>> seen;
        connect(
            resource.get(), &ResourceControllerBase::changed, this, [&] { seen.append(resource->state()); });
        auto done = resource->load(backend.fetch(), room("6#312"));
        drainEvents();
        QCOMPARE(cacheReads, 1);
        QCOMPARE(backend.pending.size(), 1);
        if (fetchFails)
            backend.fail(0, CampusFailure(CampusFailureKind::network, QStringLiteral("网络不可用")));
        else
            backend.answer(0, QStringLiteral("fresh"));
        waitForFuture(done);

        const auto &state = resource->state();
        if (cacheHit) {
            // Loading without data, loading with the cached data, then the outcome. A miss or a
            // failing reader adds no announcement, which leaves two.
            QCOMPARE(seen.size(), 3);
            QCOMPARE(seen[1].phase, Phase::loading);
            QCOMPARE(seen[1].data, std::optional(QStringLiteral("cached")));
            QCOMPARE(seen[1].fromCache, true);
            QCOMPARE(seen[1].updatedAt, std::optional(savedAt));
        } else {
            QCOMPARE(seen.size(), 2);
        }
        if (fetchFails) {
            QCOMPARE(state.phase, Phase::failure);
            // The failure was built without an operation; the controller fills in its own name.
            QCOMPARE(state.failure->operation(), std::optional(QStringLiteral("newcard.balance")));
            QCOMPARE(state.failure->message(), QStringLiteral("网络不可用"));
            QCOMPARE(resource->failureMessage(), QStringLiteral("网络不可用"));
            // After a failed fetch the cache is the sole possible source of data, so data, cache
            // mark and update time are present or absent together.
            QCOMPARE(state.data.has_value(), cacheHit);
            QCOMPARE(state.fromCache, cacheHit);
            QCOMPARE(state.updatedAt.has_value(), cacheHit);
        } else {
            QCOMPARE(state.phase, Phase::ready);
            QCOMPARE(state.data, std::optional(QStringLiteral("fresh")));
            QCOMPARE(state.fromCache, false);
        }

        // A reload of the same key after a failure that left no data consults the cache again.
        if (fetchFails && !cacheHit) {
            // Not a forced load: a failed state is enough to fetch again.
            auto again = resource->load(backend.fetch(), room("6#312"));
            drainEvents();
            QCOMPARE(cacheReads, 2);
            backend.answer(1, QStringLiteral("fresh"));
            waitForFuture(again);
        }
    }

    void failureKeepsTheLastGoodData()
    {
        loadReady(QStringLiteral("good"));
        // The next load is not forced, so ten minutes must exceed the controller's default
        // freshness period. Otherwise no second fetch starts and fail(1) has no promise to use.
        clock.advance(10min);
        auto done = resource->load(backend.fetch());
        drainEvents();
        backend.fail(1, CampusFailure(CampusFailureKind::server, QStringLiteral("学校系统繁忙")));
        waitForFuture(done);
        QCOMPARE(resource->state().phase, Phase::failure);
        QCOMPARE(resource->state().data, std::optional(QStringLiteral("good")));
        // Still the time of the good reply; the failure ten minutes later does not move it.
        QCOMPARE(resource->state().updatedAt, std::optional(start()));
    }

    void nonCampusErrorsBecomeMalformedReplies()
    {
        // The function throws when called and never returns a task. The load must still complete,
        // with a general message for the user in place of the exception's own text.
        auto done = resource->load([]() -> QCoro::Task<QString> { throw std::runtime_error("at once"); });
        waitForFuture(done);
        QCOMPARE(resource->state().phase, Phase::failure);
        QCOMPARE(resource->state().failure->kind(), CampusFailureKind::invalidResponse);
        QCOMPARE(resource->state().failure->message(), QStringLiteral("数据格式异常，请稍后重试"));
    }

    void resetAndDisposeDropLateResults()
    {
        auto first = resource->load(backend.fetch());
        drainEvents();
        resource->reset();
        QCOMPARE(resource->state().phase, Phase::idle);
        backend.answer(0, QStringLiteral("late"));
        // A dropped result still completes the load's future, so callers waiting on it are not
        // left hanging.
        waitForFuture(first);
        QCOMPARE(resource->state().phase, Phase::idle);
        QCOMPARE(resource->state().data, std::nullopt);

        auto second = resource->load(backend.fetch());
        drainEvents();
        // Created after the second load announced loading, so a signal caused by dispose() or the
        // late reply would be counted.
        QSignalSpy changes(resource.get(), &ResourceControllerBase::changed);
        resource->dispose();
        backend.answer(1, QStringLiteral("late"));
        waitForFuture(second);
        // dispose() freezes the state as it was, here loading, whereas reset() returns it to idle.
        QCOMPARE(resource->state().phase, Phase::loading);
        QCOMPARE(changes.size(), 0);

        // After dispose: loads complete at once and ask for nothing.
        auto third = resource->load(backend.fetch(), {}, true);
        QVERIFY(third.isFinished());
        resource->reset();
        drainEvents();
        // The two fetches made before dispose(); the third load added none.
        QCOMPARE(backend.pending.size(), 2);
        QCOMPARE(changes.size(), 0);
    }

    void loadOutlivesTheController()
    {
        auto done = resource->load(backend.fetch());
        drainEvents();
        // This is reset() of the unique_ptr, which destroys the controller while its load is
        // suspended on the reply. The future must still finish afterwards.
        resource.reset();
        backend.answer(0, QStringLiteral("late"));
        waitForFuture(done);
    }

    void seed_data()
    {
        QTest::addColumn<QString>("situation");
        QTest::addColumn<bool>("seeded");
        QTest::addRow("empty resource, ready data") << "empty" << true;
        QTest::addRow("resource has data") << "has data" << false;
        QTest::addRow("load in flight") << "in flight" << false;
        QTest::addRow("other is loading") << "other loading" << false;
        QTest::addRow("other failed with data") << "other failed" << false;
    }

    void seed()
    {
        QFETCH(QString, situation);
        QFETCH(bool, seeded);
        // Ready data, one minute old, marked as cached and held under another key. The situations
        // below each spoil one condition, either in this state or in the resource that receives
        // it.
        ResourceState<QString> other {
            Phase::ready, QStringLiteral("home"), std::nullopt, start() - 1min, room("x"), true};
        if (situation == u"other loading")
            other.phase = Phase::loading;
        if (situation == u"other failed") {
            other.phase = Phase::failure;
            other.failure = CampusFailure(CampusFailureKind::network, QStringLiteral("网络不可用"));
        }
        if (situation == u"has data")
            loadReady(QStringLiteral("own"));
        // No events are drained before seed(), so the resource is loading although its fetch has
        // not been called yet.
        if (situation == u"in flight")
            (void)resource->load(backend.fetch());

        QSignalSpy changes(resource.get(), &ResourceControllerBase::changed);
        resource->seed(other);
        QCOMPARE(changes.size(), seeded ? 1 : 0);
        if (seeded) {
            const auto &state = resource->state();
            QCOMPARE(state.phase, Phase::ready);
            QCOMPARE(state.data, std::optional(QStringLiteral("home")));
            QCOMPARE(state.updatedAt, std::optional(start() - 1min));
            QCOMPARE(state.fromCache, true);
            // The seed carries no key, so the resource's own load with key none is fresh.
            QCOMPARE(state.key, ResourceKey());
        }
        // Starts the fetch of the load in flight, so that its promise is listed and cleanup() can
        // answer it.
        drainEvents();
    }
};

// The class with Q_OBJECT is defined in a .cpp file, so its generated moc code has to be included
// after it.
QIHE_TEST_GUILESS_MAIN(TestResourceController)
#include "tst_resource_controller.moc"
