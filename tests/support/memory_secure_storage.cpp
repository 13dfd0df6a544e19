/*
 * Keeps items, call log and scripted failures in one State, shared by the storage object and the
 * coroutines it starts. A read, write or remove logs itself during the call, yields to a later
 * loop turn, then checks the scripted failures before touching the items. The direct accessors use
 * the same State without waiting, so a value set while a read waits is the one that read returns.
 */
#include "support/memory_secure_storage.h"

#include "core/async/later_turn.h"

#include <QHash>

#include <algorithm>
#include <vector>

namespace qihe::testing {

using platform::SecureStorageError;

namespace {

QString operationName(MemorySecureStorage::Operation operation)
{
    switch (operation) {
    case MemorySecureStorage::Operation::Read:
        return QStringLiteral("read");
    case MemorySecureStorage::Operation::Write:
        return QStringLiteral("write");
    case MemorySecureStorage::Operation::Remove:
        return QStringLiteral("remove");
    }
    return {};
}

} // namespace

struct MemorySecureStorage::State
{
    struct FailureRule
    {
        Operation operation;
        std::optional<QString> key; // none: any key
        bool once;
    };

    QHash<QString, QString> items;
    QStringList operations;
    // Successful writes only: two writes "1" and "2" to one key leave "2" in items but both values
    // here. Values placed by setValue() do not appear.
    QHash<QString, QStringList> written;
    std::vector<FailureRule> failures;

    void record(Operation operation, const QString &key)
    {
        operations.append(operationName(operation) + QLatin1Char(':') + key);
    }

    // Throws when a scripted failure matches; a one-off failure is used up.
    void answer(Operation operation, const QString &key)
    {
        // The first matching rule in the order added wins. After failAlways(Read) and then
        // failNext(Read, "a"), reads of "a" use the general rule and the one-off stays queued.
        const auto rule = std::find_if(failures.begin(), failures.end(), [&](const FailureRule &rule) {
            return rule.operation == operation && (!rule.key || *rule.key == key);
        });
        if (rule == failures.end())
            return;
        if (rule->once)
            failures.erase(rule);
        // Uses the call's own operation and key, because rule no longer points to an element once
        // it has been erased.
        throw SecureStorageError(operation, key, QStringLiteral("scripted failure"));
    }
};

namespace {

using State = MemorySecureStorage::State;

// Takes its parameters by value: the coroutine outlives the call that started it, so references to
// the caller's strings could dangle after the wait.
QCoro::Task<std::optional<QString>> readItem(std::shared_ptr<State> state, QString key)
{
    state->record(MemorySecureStorage::Operation::Read, key);
    co_await async::laterTurn();
    state->answer(MemorySecureStorage::Operation::Read, key);
    const auto found = state->items.constFind(key);
    if (found == state->items.cend())
        co_return std::nullopt;
    co_return *found;
}

QCoro::Task<> writeItem(std::shared_ptr<State> state, QString key, QString value)
{
    state->record(MemorySecureStorage::Operation::Write, key);
    co_await async::laterTurn();
    // Must come before both changes below, so that a failed write leaves neither an item nor an
    // entry in written.
    state->answer(MemorySecureStorage::Operation::Write, key);
    state->items.insert(key, value);
    state->written[key].append(value);
}

QCoro::Task<> removeItem(std::shared_ptr<State> state, QString key)
{
    state->record(MemorySecureStorage::Operation::Remove, key);
    co_await async::laterTurn();
    state->answer(MemorySecureStorage::Operation::Remove, key);
    // Removing a key that is not there succeeds silently, and the written history of the key
    // stays.
    state->items.remove(key);
}

} // namespace

MemorySecureStorage::MemorySecureStorage()
    : m_state(std::make_shared<State>())
{ }

MemorySecureStorage::~MemorySecureStorage() = default;

QCoro::Task<std::optional<QString>> MemorySecureStorage::read(QString key)
{
    // Hands over the shared state rather than this, which keeps State alive for a waiting call
    // after the storage is gone.
    return readItem(m_state, std::move(key));
}

QCoro::Task<> MemorySecureStorage::write(QString key, QString value)
{
    return writeItem(m_state, std::move(key), std::move(value));
}

QCoro::Task<> MemorySecureStorage::remove(QString key)
{
    return removeItem(m_state, std::move(key));
}

std::optional<QString> MemorySecureStorage::value(const QString &key) const
{
    const auto found = m_state->items.constFind(key);
    if (found == m_state->items.cend())
        return std::nullopt;
    return *found;
}

void MemorySecureStorage::setValue(const QString &key, const QString &text)
{
    m_state->items.insert(key, text);
}

bool MemorySecureStorage::contains(const QString &key) const
{
    return m_state->items.contains(key);
}

void MemorySecureStorage::takeValue(const QString &key)
{
    m_state->items.remove(key);
}

void MemorySecureStorage::failNext(Operation operation, const QString &key)
{
    // Rules add up: calling this twice for one key makes the next two matching calls fail.
    m_state->failures.push_back({operation, key, true});
}

void MemorySecureStorage::failAlways(Operation operation, const QString &key)
{
    m_state->failures.push_back({operation, key, false});
}

void MemorySecureStorage::failAlways(Operation operation)
{
    m_state->failures.push_back({operation, std::nullopt, false});
}

void MemorySecureStorage::stopFailing()
{
    // Also affects calls already waiting, since they look up the rules only after their wait.
    m_state->failures.clear();
}

QStringList MemorySecureStorage::operations() const
{
    return m_state->operations;
}

void MemorySecureStorage::clearOperations()
{
    m_state->operations.clear();
}

QStringList MemorySecureStorage::writtenValues(const QString &key) const
{
    return m_state->written.value(key);
}

} // namespace qihe::testing
