#pragma once

#include "core/platform/secure_storage.h"
#include "features/ops/data/ops_store.h"

#include <QString>

#include <memory>

namespace qihe::ops {

/// The message of a stored item that is not a JSON object, or not JSON at all.
inline constexpr QStringView kCorruptStoreMessage = u"运营设置损坏";

/// Keeps the service-operations state in one secure-store item, "qihe.ops.v1." followed by the
/// origin of the backend ("https://host", with ":port" only when it is not 443), so a build
/// pointed at another backend starts from nothing.
///
/// The item holds the JSON text of one object. A read of an item that is not a JSON object
/// fails with FormatError "运营设置损坏"; so does every write, since each write reads first, and
/// such an item is never overwritten. Writes run strictly one after another, each reading the
/// item afresh, and a failed write never stops the ones queued behind it. Reads are not queued.
/// Failures of the secure store itself are its SecureStorageError, passed on.
///
/// Calls under way keep what they need when the store is destroyed.
class SecureOpsStore final : public OpsStore
{
public:
    /// `baseUrl` is the backend's base address as the HTTP client holds it. Throws
    /// std::invalid_argument when it has no origin (no scheme or no host).
    SecureOpsStore(std::shared_ptr<platform::SecureStorage> storage, const QString &baseUrl);
    ~SecureOpsStore() override;
    SecureOpsStore(const SecureOpsStore &) = delete;
    SecureOpsStore &operator=(const SecureOpsStore &) = delete;

    /// The item that belongs to the backend at `baseUrl`; empty when the address has no origin.
    static QString itemNameFor(const QString &baseUrl);

    const QString &itemName() const;

    QCoro::Task<Json> read() override;
    QCoro::Task<> write(Json changes) override;

    struct State; // shared with the calls under way

private:
    std::shared_ptr<State> m_state;
};

} // namespace qihe::ops
