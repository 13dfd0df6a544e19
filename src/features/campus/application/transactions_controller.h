#pragma once

#include "core/async/clock.h"
#include "core/async/life.h"
#include "features/campus/application/resource_controller.h"
#include "features/campus/data/campus_repository.h"
#include "features/campus/domain/campus_failure.h"
#include "features/campus/domain/card_transaction.h"
#include "features/campus/domain/transaction_page.h"
#include "features/campus/domain/transaction_query.h"

#include <QCoroTask>
#include <QDateTime>
#include <QList>
#include <QObject>

#include <memory>
#include <optional>

namespace qihe::campus {

/// What the card page shows of the transactions list. An immutable value; a new one for every
/// change. The default value is the empty state.
struct TransactionsState
{
    /// Merged pages, in the school's order, without repeated serials.
    QList<CardTransaction> items {};
    /// A page request is running.
    bool isLoading = false;
    /// A page (fetched or cached, possibly empty) has been merged into `items`.
    bool hasLoaded = false;
    /// Another page may follow.
    bool hasMore = false;
    /// The last page merged into `items`.
    qint64 pageNo = 0;
    /// Why the last page request failed.
    std::optional<CampusFailure> failure {};
    /// When the last page was fetched, or when the cached first page was saved.
    std::optional<async::Instant> updatedAt {};
    /// `items` come from the cache.
    bool fromCache = false;

    friend bool operator==(const TransactionsState &, const TransactionsState &) = default;
};

/// The paged list of card transactions for one query: loads the first page (showing the cached
/// first page while the request runs), appends further pages on demand without repeating a
/// serial, and keeps what it has when a page fails. One page request at a time: a load with a new
/// query supersedes the running one, a refresh or a next-page request during one shares it.
/// Nothing here fails: every outcome lands in state().
class TransactionsController final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TransactionsController)
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY changed)
    Q_PROPERTY(bool hasLoaded READ hasLoaded NOTIFY changed)
    Q_PROPERTY(bool hasMore READ hasMore NOTIFY changed)
    Q_PROPERTY(bool fromCache READ fromCache NOTIFY changed)
    Q_PROPERTY(QString failureMessage READ failureMessage NOTIFY changed)
    Q_PROPERTY(int count READ count NOTIFY changed)
    Q_PROPERTY(QDateTime updatedAt READ updatedAtTime NOTIFY changed)

public:
    explicit TransactionsController(std::shared_ptr<CampusRepository> repository,
        const async::Clock &clock = async::systemClock(), QObject *parent = nullptr);
    ~TransactionsController() override;

    const TransactionsState &state() const { return m_state; }
    /// The query the list answers; the one without dates until load() is given another.
    const TransactionQuery &query() const { return m_query; }
    bool isDisposed() const { return m_life->disposed; }

    /// Reloads the first page. With a query, that query becomes the current one and the list
    /// empties at once (a running request is dropped); without one, a running request is returned
    /// instead and the old items stay shown until the first page replaces them.
    Completion load(std::optional<TransactionQuery> query = std::nullopt);
    /// Fetches the page after state().pageNo when a page has loaded and another may follow;
    /// returns the running request if there is one; otherwise completes at once.
    Completion loadMore();
    /// Back to the empty list and the default query; a running request no longer changes anything.
    void reset();
    /// Ends the controller: nothing changes or notifies any more.
    void dispose();

    bool isLoading() const { return m_state.isLoading; }
    bool hasLoaded() const { return m_state.hasLoaded; }
    bool hasMore() const { return m_state.hasMore; }
    bool fromCache() const { return m_state.fromCache; }
    /// The failure's message, or empty.
    QString failureMessage() const { return m_state.failure ? m_state.failure->message() : QString(); }
    int count() const { return int(m_state.items.size()); }
    /// state().updatedAt as UTC time, or a null QDateTime.
    QDateTime updatedAtTime() const;

signals:
    void changed();

private:
    // Outlives the controller in every request under way, so a request that resumes after the
    // controller is gone stops before touching it.
    using Life = async::Life;
    using LifePtr = async::LifePtr;

    static bool gone(const LifePtr &life, qint64 generation)
    {
        return life->destroyed || life->disposed || life->generation != generation;
    }

    Completion fetchPage(qint64 pageNo, bool emptying);
    static QCoro::Task<> runPage(TransactionsController *self, LifePtr life, qint64 generation,
        std::shared_ptr<CampusRepository> repository, TransactionQuery query, qint64 pageNo,
        TransactionsState base);
    void finish(TransactionsState next);

    std::shared_ptr<CampusRepository> m_repository;
    const async::Clock &m_clock;
    TransactionsState m_state;
    TransactionQuery m_query;
    LifePtr m_life = std::make_shared<Life>();
    std::optional<Completion> m_inFlight;
};

} // namespace qihe::campus
