#pragma once

#include "core/async/clock.h"
#include "core/async/completion.h"
#include "core/async/later_turn.h"
#include "core/async/life.h"
#include "core/async/shared_operation.h"
#include "features/campus/data/cached_data.h"
#include "features/campus/data/campus_repository.h"
#include "features/campus/domain/campus_failure.h"

#include <QCoroTask>
#include <QDateTime>
#include <QFuture>
#include <QObject>

#include <chrono>
#include <exception>
#include <functional>
#include <memory>
#include <optional>

namespace qihe::campus {

/// What a resource's data answers: none (monostate), a room, a term and grade mode, ... compared
/// by value.
using ResourceKey = CampusCacheQuery;

using async::completed;
using async::Completion;

/// The face of a remote resource that screens read: its phase and the facts about its data,
/// whatever the data's type. Notifies `changed` on every state change.
class ResourceControllerBase : public QObject
{
    Q_OBJECT
    Q_PROPERTY(Phase phase READ phase NOTIFY changed)
    Q_PROPERTY(bool hasData READ hasData NOTIFY changed)
    Q_PROPERTY(bool isRefreshing READ isRefreshing NOTIFY changed)
    Q_PROPERTY(bool fromCache READ fromCache NOTIFY changed)
    Q_PROPERTY(QString failureMessage READ failureMessage NOTIFY changed)
    Q_PROPERTY(QDateTime updatedAt READ updatedAtTime NOTIFY changed)
    Q_PROPERTY(QString operation READ operation CONSTANT)

public:
    enum class Phase { idle, loading, ready, failure };
    Q_ENUM(Phase)

    ~ResourceControllerBase() override;

    /// The campus operation key of the resource ("jw.profile"): names failures, selects the cache.
    const QString &operation() const { return m_operation; }

    virtual Phase phase() const = 0;
    virtual bool hasData() const = 0;
    /// Loading with data present: the old data stays shown while it is refreshed.
    bool isRefreshing() const { return phase() == Phase::loading && hasData(); }
    virtual bool fromCache() const = 0;
    /// The failure's message in phase failure, else empty.
    virtual QString failureMessage() const = 0;
    virtual std::optional<async::Instant> updatedAt() const = 0;
    QDateTime updatedAtTime() const;

    /// Data fetched less than this long ago is not fetched again (300 s unless set).
    std::chrono::seconds freshFor() const { return m_freshFor; }
    void setFreshFor(std::chrono::seconds freshFor) { m_freshFor = freshFor; }

    bool isDisposed() const { return m_life->disposed; }

signals:
    void changed();

protected:
    // Outlives the controller in every load under way, so a load that resumes after the
    // controller is gone stops before touching it.
    using Life = async::Life;
    using LifePtr = async::LifePtr;

    ResourceControllerBase(QString operation, const async::Clock &clock, QObject *parent);

    static bool gone(const LifePtr &life, qint64 generation)
    {
        return life->destroyed || life->disposed || life->generation != generation;
    }
    void markDisposed();

    QString m_operation;
    const async::Clock &m_clock;
    LifePtr m_life = std::make_shared<Life>();
    std::chrono::seconds m_freshFor {300};
};

using ResourcePhase = ResourceControllerBase::Phase;

/// One state of a resource. An immutable value; a new one for every change.
template <typename T> struct ResourceState
{
    ResourcePhase phase = ResourcePhase::idle;
    std::optional<T> data {};
    /// Only in phase failure.
    std::optional<CampusFailure> failure {};
    /// When the data was fetched, or when its cache entry was saved.
    std::optional<async::Instant> updatedAt {};
    /// The query the data answers.
    ResourceKey key {};
    /// The data came from the cache and no fetch has replaced it yet.
    bool fromCache = false;

    bool isRefreshing() const { return phase == ResourcePhase::loading && data.has_value(); }
};

/// The loader of one remote campus resource: merges identical loads, skips a load while the data
/// is fresh, shows cached data while the request runs, keeps the last data when a refresh fails,
/// and drops every result that arrives after a reset, a load for another key or dispose.
/// load() never fails: every outcome lands in state().
template <typename T> class ResourceController final : public ResourceControllerBase
{
public:
    using Fetch = std::function<QCoro::Task<T>()>;
    using CacheReader = std::function<QCoro::Task<std::optional<CachedData<T>>>(ResourceKey)>;

    explicit ResourceController(
        QString operation, const async::Clock &clock = async::systemClock(), QObject *parent = nullptr)
        : ResourceControllerBase(std::move(operation), clock, parent)
    { }

    const ResourceState<T> &state() const { return m_state; }

    /// Consulted on a load that has no data to show yet.
    void setReadCache(CacheReader reader) { m_readCache = std::move(reader); }

    /// Loads the data for `key` with `fetch`. A load for the current key returns the one in
    /// flight (also with `refresh`); without `refresh`, ready data younger than freshFor() is
    /// kept and nothing happens. The work starts on a later turn of the event loop.
    Completion load(Fetch fetch, ResourceKey key = {}, bool refresh = false)
    {
        if (m_life->disposed)
            return completed();
        if (key == m_state.key) {
            if (m_inFlight)
                return *m_inFlight;
            if (!refresh && m_state.phase == ResourcePhase::ready && m_state.updatedAt) {
                const auto age = m_clock.now() - *m_state.updatedAt;
                if (age >= std::chrono::microseconds::zero() && age < m_freshFor)
                    return completed();
            }
        }
        const qint64 generation = ++m_life->generation;
        const bool sameKey = key == m_state.key;
        ResourceState<T> next;
        next.phase = ResourcePhase::loading;
        if (sameKey) {
            next.data = m_state.data;
            next.updatedAt = m_state.updatedAt;
            next.fromCache = m_state.fromCache;
        }
        next.key = key;
        m_state = std::move(next);
        auto operation = async::SharedOperation<void>::start(
            run(this, m_life, generation, std::move(fetch), m_readCache, std::move(key)));
        m_inFlight = operation->future();
        emit changed();
        return *m_inFlight;
    }

    /// Back to idle; a load in flight finishes without touching the state.
    void reset()
    {
        if (m_life->disposed)
            return;
        ++m_life->generation;
        m_inFlight.reset();
        m_state = ResourceState<T> {};
        emit changed();
    }

    /// Takes `other`'s ready data when this resource has none and loads nothing.
    void seed(const ResourceState<T> &other)
    {
        if (m_life->disposed || m_inFlight || m_state.data || !other.data
            || other.phase != ResourcePhase::ready)
            return;
        ResourceState<T> next;
        next.phase = ResourcePhase::ready;
        next.data = other.data;
        next.updatedAt = other.updatedAt;
        next.fromCache = other.fromCache;
        m_state = std::move(next);
        emit changed();
    }

    /// Ends the controller: loads return at once, nothing changes or notifies any more.
    void dispose()
    {
        if (m_life->disposed)
            return;
        markDisposed();
        m_inFlight.reset();
    }

    ResourcePhase phase() const override { return m_state.phase; }
    bool hasData() const override { return m_state.data.has_value(); }
    bool fromCache() const override { return m_state.fromCache; }
    QString failureMessage() const override
    {
        return m_state.failure ? m_state.failure->message() : QString();
    }
    std::optional<async::Instant> updatedAt() const override { return m_state.updatedAt; }

private:
    static QCoro::Task<> run(ResourceController *self, LifePtr life, qint64 generation, Fetch fetch,
        CacheReader readCache, ResourceKey key)
    {
        co_await async::laterTurn();
        if (gone(life, generation))
            co_return;
        std::optional<T> data = self->m_state.data;
        std::optional<async::Instant> updatedAt = self->m_state.updatedAt;
        bool fromCache = self->m_state.fromCache;

        if (!data && readCache) {
            std::optional<CachedData<T>> cached;
            try {
                auto read = readCache(key);
                cached = co_await std::move(read);
            } catch (...) {
                // The cache is a courtesy; the request decides.
            }
            if (gone(life, generation))
                co_return;
            if (cached) {
                data = std::move(cached->value);
                updatedAt = cached->savedAt;
                fromCache = true;
                self->m_state
                    = ResourceState<T> {ResourcePhase::loading, data, std::nullopt, updatedAt, key, true};
                emit self->changed();
            }
        }
        if (gone(life, generation))
            co_return;

        std::optional<T> value;
        std::exception_ptr error;
        try {
            auto request = fetch();
            value = co_await std::move(request);
        } catch (...) {
            error = std::current_exception();
        }
        if (gone(life, generation))
            co_return;
        if (value) {
            self->m_state = ResourceState<T> {
                ResourcePhase::ready, std::move(value), std::nullopt, self->m_clock.now(), key, false};
        } else {
            self->m_state = ResourceState<T> {ResourcePhase::failure, std::move(data),
                campusFailure(error, self->m_operation), updatedAt, key, fromCache};
        }
        self->m_inFlight.reset();
        emit self->changed();
    }

    ResourceState<T> m_state;
    CacheReader m_readCache;
    std::optional<Completion> m_inFlight;
};

} // namespace qihe::campus
