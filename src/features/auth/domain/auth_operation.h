#pragma once

#include <QLatin1String>

namespace qihe::auth {

/// The sign-in controller's operation in which a failure arose.
enum class AuthOperation {
    restore,
    signIn,
    wechat,
    refresh,
    signOut,
};

/// The value's name as written above, for logs and test output.
QLatin1String nameOf(AuthOperation operation);

} // namespace qihe::auth
