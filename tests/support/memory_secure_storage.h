#pragma once

#include "core/platform/secure_storage.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

namespace qihe::testing {

/// A secure store for tests: a map of items that answers every call on a later loop turn.
///
/// It records each call as it is made ("read:<key>", "write:<key>", "remove:<key>"), failed calls
/// included, so tests can check the order in which the code reached the store. Scripted failures
/// are looked up when the call is answered and throw platform::SecureStorageError; a failed call
/// leaves the items as they were. Calls are answered in the order they were made, like the real
/// store. Calls still running when the storage is destroyed finish against its last items.
///
/// value(), setValue(), contains() and takeValue() are for setting up and inspecting a test: they
/// act at once and are not recorded.
class MemorySecureStorage final : public platform::SecureStorage
{
public:
    using Operation = platform::SecureStorageOperation;

    MemorySecureStorage();
    ~MemorySecureStorage() override;
    MemorySecureStorage(const MemorySecureStorage &) = delete;
    MemorySecureStorage &operator=(const MemorySecureStorage &) = delete;

    QCoro::Task<std::optional<QString>> read(QString key) override;
    QCoro::Task<> write(QString key, QString value) override;
    QCoro::Task<> remove(QString key) override;

    std::optional<QString> value(const QString &key) const;
    void setValue(const QString &key, const QString &text);
    bool contains(const QString &key) const;
    /// Removes an item directly, as another process might.
    void takeValue(const QString &key);

    /// The next `operation` on `key` fails; later ones succeed again.
    void failNext(Operation operation, const QString &key);
    /// Every `operation` on `key` fails until stopFailing().
    void failAlways(Operation operation, const QString &key);
    /// Every `operation`, whatever its key, fails until stopFailing().
    void failAlways(Operation operation);
    /// Drops every scripted failure.
    void stopFailing();

    /// Every call made so far, in call order.
    QStringList operations() const;
    void clearOperations();
    /// The values that writes to `key` stored, oldest first (failed writes excluded).
    QStringList writtenValues(const QString &key) const;

    struct State;

private:
    std::shared_ptr<State> m_state;
};

} // namespace qihe::testing
