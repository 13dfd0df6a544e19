#pragma once

#include "core/platform/secure_storage.h"

namespace qihe::platform {

/// The platform's secure store through QtKeychain: the Keychain on Apple, the Secret Service
/// (gnome-keyring, KWallet) on Linux. Never falls back to QtKeychain's plain-file store.
///
/// Every item lives under one service name and is named by its key, exactly as given. QtKeychain
/// runs its jobs one at a time in the order they were started, so operations reach the store in
/// call order. A storage may be destroyed while its operations run: they finish on their own.
class KeychainStorage final : public SecureStorage
{
public:
    /// The service name of every item of the app.
    static QString defaultService();

    explicit KeychainStorage(QString service = defaultService());

    const QString &service() const { return m_service; }

    QCoro::Task<std::optional<QString>> read(QString key) override;
    QCoro::Task<> write(QString key, QString value) override;
    QCoro::Task<> remove(QString key) override;

private:
    QString m_service;
};

} // namespace qihe::platform
