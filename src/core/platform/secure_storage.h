#pragma once

#include <QCoroTask>
#include <QString>

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

namespace qihe::platform {

/// The three things the app asks of its secure store.
enum class SecureStorageOperation { Read, Write, Remove };

/// A failure of the platform's secure store: anything but "no such item". Its text names the
/// operation, the item and the store's reason; it never carries a stored value.
class SecureStorageError : public std::runtime_error
{
public:
    SecureStorageError(SecureStorageOperation operation, const QString &key, const QString &reason)
        : std::runtime_error(describe(operation, key, reason))
        , m_operation(operation)
        , m_key(key)
    { }

    SecureStorageOperation operation() const noexcept { return m_operation; }
    const QString &key() const noexcept { return m_key; }

private:
    static std::string describe(SecureStorageOperation operation, const QString &key, const QString &reason)
    {
        QLatin1String verb("remove");
        if (operation == SecureStorageOperation::Read)
            verb = QLatin1String("read");
        else if (operation == SecureStorageOperation::Write)
            verb = QLatin1String("write");
        return QStringLiteral("secure storage: cannot %1 \"%2\": %3").arg(verb, key, reason).toStdString();
    }

    SecureStorageOperation m_operation;
    QString m_key;
};

/// Secure key-value storage of text: the Keychain on Apple, the Secret Service on Linux.
///
/// Keys are item names used exactly as given ("qihe.auth.session.v2", "qihe.theme.v1"). Every
/// operation answers on a later turn of the event loop; nothing is cached, so a read always
/// asks the store.
class SecureStorage
{
public:
    virtual ~SecureStorage() = default;

    /// The stored text, or none when the item does not exist. Throws SecureStorageError.
    virtual QCoro::Task<std::optional<QString>> read(QString key) = 0;

    /// Creates or replaces the item. Throws SecureStorageError.
    virtual QCoro::Task<> write(QString key, QString value) = 0;

    /// Deletes the item; deleting an absent item succeeds. Throws SecureStorageError.
    virtual QCoro::Task<> remove(QString key) = 0;
};

/// The platform's store (KeychainStorage): one service name for every item of the app.
std::shared_ptr<SecureStorage> platformSecureStorage();

} // namespace qihe::platform
