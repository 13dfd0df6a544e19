#pragma once

#include "core/platform/secure_storage.h"
#include "features/campus/data/campus_storage.h"

#include <memory>

namespace qihe::campus {

/// The campus storage in the platform's secure store (the Keychain), under the item names the
/// campus store builds. Failures are platform::SecureStorageError.
class SecureCampusStorage final : public CampusStorage
{
public:
    explicit SecureCampusStorage(std::shared_ptr<platform::SecureStorage> storage);

    QCoro::Task<std::optional<QString>> read(QString key) override;
    QCoro::Task<> write(QString key, std::optional<QString> value) override;

private:
    std::shared_ptr<platform::SecureStorage> m_storage;
};

} // namespace qihe::campus
