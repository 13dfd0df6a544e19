#pragma once

#include "features/auth/domain/auth_session.h"

#include <QCoroTask>

#include <optional>

namespace qihe::auth {

/// Where the one signed-in session of the app is kept across restarts.
/// Every operation answers on a later turn and fails with AuthFailure (storage).
class SessionStore
{
public:
    virtual ~SessionStore() = default;

    /// The stored session, or none when there is no usable record for this backend.
    virtual QCoro::Task<std::optional<AuthSession>> read() = 0;
    /// Replaces the stored record with `session`.
    virtual QCoro::Task<> write(AuthSession session) = 0;
    /// Removes the stored record (and whatever older versions of the app left behind).
    virtual QCoro::Task<> clear() = 0;
};

} // namespace qihe::auth
