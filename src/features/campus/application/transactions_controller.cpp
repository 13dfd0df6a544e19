/*
 * Runs the paged list as a single replaceable request. load() and loadMore() either hand back the
 * running request or go through fetchPage(), which publishes a loading state and starts runPage();
 * that coroutine may show a cached first page, then asks the repository and passes the outcome to
 * finish(). The generation in the shared life object ties them together: fetchPage(), reset() and
 * dispose() raise it, and runPage() compares its own copy after every wait, before it touches the
 * controller again.
 */
#include "features/campus/application/transactions_controller.h"

#include "core/async/later_turn.h"
#include "core/async/shared_operation.h"
#include "features/campus/data/campus_feature.h"

#include <QSet>

#include <chrono>
#include <exception>
#include <utility>

namespace qihe::campus {

namespace {

QString operationKey()
{
    return keyOf(CampusFeature::transactions);
}

// Appends `page` to `items`, skipping every transaction whose serial is already listed. A
// transaction without a serial cannot be told apart from another, so it is always kept.
QList<CardTransaction> merged(QList<CardTransaction> items, const QList<CardTransaction> &page)
{
    QSet<QString> seen;
    seen.reserve(items.size() + page.size());
    for (const CardTransaction &item : std::as_const(items)) {
        if (!item.journo().isEmpty())
            seen.insert(item.journo());
    }
    items.reserve(items.size() + page.size());
    for (const CardTransaction &item : page) {
        // Two rows with an empty serial both stay, while serials A, B followed by a page of B, C
        // give A, B, C.
        if (!item.journo().isEmpty()) {
            if (seen.contains(item.journo()))
                continue;
            seen.insert(item.journo());
        }
        items.append(item);
    }
    return items;
}

} // namespace

TransactionsController::TransactionsController(
    std::shared_ptr<CampusRepository> repository, const async::Clock &clock, QObject *parent)
    : QObject(parent)
    , m_repository(std::move(repository))
    , m_clock(clock)
{ }

TransactionsController::~TransactionsController()
{
    // A suspended runPage() holds its own reference to this object, so it can still read the flag
    // once the controller's memory is gone.
    m_life->destroyed = true;
}

Completion TransactionsController::load(std::optional<TransactionQuery> query)
{
    if (m_life->disposed)
        return completed();
    // Only a call without a query may share the running request, since that request may answer a
    // different query than a newly given one.
    if (!query && m_inFlight)
        return *m_inFlight;
    const bool emptying = query.has_value();
    if (query)
        m_query = std::move(*query);
    return fetchPage(1, emptying);
}

Completion TransactionsController::loadMore()
{
    if (m_life->disposed)
        return completed();
    if (m_inFlight)
        return *m_inFlight;
    // A cached page leaves hasMore false, so paging on has to wait until a first page has been
    // fetched.
    if (m_state.hasLoaded && m_state.hasMore)
        return fetchPage(m_state.pageNo + 1, false);
    return completed();
}

void TransactionsController::reset()
{
    if (m_life->disposed)
        return;
    // Makes a running runPage() stale, so its late result cannot refill the list emptied here.
    ++m_life->generation;
    m_inFlight.reset();
    m_query = TransactionQuery();
    m_state = TransactionsState {};
    emit changed();
}

void TransactionsController::dispose()
{
    if (m_life->disposed)
        return;
    m_life->disposed = true;
    ++m_life->generation;
    m_inFlight.reset();
    disconnect(this, &TransactionsController::changed, nullptr, nullptr);
}

QDateTime TransactionsController::updatedAtTime() const
{
    if (!m_state.updatedAt)
        return {};
    return QDateTime::fromMSecsSinceEpoch(
        std::chrono::duration_cast<std::chrono::milliseconds>(m_state.updatedAt->time_since_epoch()).count(),
        Qt::UTC);
}

Completion TransactionsController::fetchPage(qint64 pageNo, bool emptying)
{
    const qint64 generation = ++m_life->generation;
    // Kept apart from the loading state because runPage() falls back to it on failure; when
    // emptying, that fallback is the empty list.
    TransactionsState base = emptying ? TransactionsState {} : m_state;
    TransactionsState loading = base;
    loading.isLoading = true;
    loading.failure.reset();
    m_state = std::move(loading);
    auto operation = async::SharedOperation<void>::start(
        runPage(this, m_life, generation, m_repository, m_query, pageNo, std::move(base)));
    m_inFlight = operation->future();
    emit changed();
    return *m_inFlight;
}

QCoro::Task<> TransactionsController::runPage(TransactionsController *self, LifePtr life, qint64 generation,
    std::shared_ptr<CampusRepository> repository, TransactionQuery query, qint64 pageNo,
    TransactionsState base)
{
    // Giving up the turn first lets fetchPage() store m_inFlight and announce loading before
    // finish() can clear them.
    co_await async::laterTurn();
    if (gone(life, generation))
        co_return;

    // Nothing to show yet: the first page saved last time stands in while the request runs.
    if (pageNo == 1 && !base.hasLoaded) {
        std::optional<CachedData<TransactionPage>> cached;
        try {
            auto read = readCachedAs<TransactionPage>(repository, operationKey(), query);
            cached = co_await std::move(read);
        } catch (...) {
            // The cache is a courtesy; the request decides.
        }
        if (gone(life, generation))
            co_return;
        if (cached && cached->value.pageNo() == 1) {
            // From here a failed request falls back to the cached items instead of an empty list.
            base = TransactionsState {};
            base.items = cached->value.transactions();
            base.hasLoaded = true;
            base.pageNo = 1;
            base.updatedAt = cached->savedAt;
            base.fromCache = true;

            TransactionsState shown;
            shown.items = base.items;
            shown.isLoading = true;
            shown.hasLoaded = true;
            shown.updatedAt = base.updatedAt;
            shown.fromCache = true;
            self->m_state = std::move(shown);
            emit self->changed();
        }
    }

    std::optional<TransactionPage> page;
    std::exception_ptr error;
    try {
        auto request = repository->transactions(query, pageNo);
        page = co_await std::move(request);
    } catch (...) {
        error = std::current_exception();
    }
    if (gone(life, generation))
        co_return;
    // A reply for another page is treated as a failure, because merging it would make pageNo wrong
    // for the next loadMore().
    if (page && page->pageNo() != pageNo) {
        page.reset();
        error = std::make_exception_ptr(
            CampusFailure(CampusFailureKind::invalidResponse, QString::fromUtf16(kIncompleteReplyMessage)));
    }

    TransactionsState next;
    if (page) {
        next.items = merged(pageNo == 1 ? QList<CardTransaction> {} : base.items, page->transactions());
        next.hasLoaded = true;
        // Counted before duplicates are dropped: a full page means the school may have more.
        next.hasMore = page->transactions().size() >= page->pageSize();
        next.pageNo = pageNo;
        next.updatedAt = self->m_clock.now();
    } else {
        // The base keeps its pageNo, so if page 3 fails after page 2, the next loadMore() asks for
        // page 3 again.
        next = std::move(base);
        next.isLoading = false;
        next.failure = campusFailure(error, operationKey());
    }
    self->finish(std::move(next));
}

void TransactionsController::finish(TransactionsState next)
{
    // Cleared before the signal, so a slot that calls load() or loadMore() starts a new request
    // rather than receiving the finished one.
    m_inFlight.reset();
    m_state = std::move(next);
    emit changed();
}

} // namespace qihe::campus
