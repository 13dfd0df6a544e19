/*
 * Adapts the platform's secure store to the key and optional-value interface of campus storage.
 * Each method passes its shared store pointer and arguments to a free coroutine, which awaits the
 * platform call and lets its failures through.
 */
#include "features/campus/data/secure_campus_storage.h"

namespace qihe::campus {

namespace {

// The store is held by the frame, so a call under way outlives this adapter.
QCoro::Task<std::optional<QString>> readItem(std::shared_ptr<platform::SecureStorage> storage, QString key)
{
    auto read = storage->read(std::move(key));
    auto value = co_await std::move(read);
    co_return value;
}

QCoro::Task<> writeItem(
    std::shared_ptr<platform::SecureStorage> storage, QString key, std::optional<QString> value)
{
    // No value means the item is to be removed, so a later read doesn't find an old value; an
    // empty string is still written.
    if (value) {
        auto write = storage->write(std::move(key), std::move(*value));
        co_await std::move(write);
    } else {
        auto remove = storage->remove(std::move(key));
        co_await std::move(remove);
    }
}

} // namespace

SecureCampusStorage::SecureCampusStorage(std::shared_ptr<platform::SecureStorage> storage)
    : m_storage(std::move(storage))
{ }

QCoro::Task<std::optional<QString>> SecureCampusStorage::read(QString key)
{
    return readItem(m_storage, std::move(key));
}

QCoro::Task<> SecureCampusStorage::write(QString key, std::optional<QString> value)
{
    return writeItem(m_storage, std::move(key), std::move(value));
}

} // namespace qihe::campus
