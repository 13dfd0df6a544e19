#pragma once

#include <QLatin1String>

namespace qihe::auth {

/// One value per phase of the sign-in controller.
enum class AuthPhase {
    idle, ///< nothing has happened yet (the controller's first state)
    restoring, ///< the stored session is being read and confirmed with the backend
    signedOut, ///< no session; the login screen is shown
    signingIn, ///< a password sign-in request is under way
    wechatStarting, ///< a WeChat challenge is being requested
    wechatPending, ///< a WeChat challenge is shown and its status is being polled
    wechatCompleting, ///< the portal redirect carried a ticket; the sign-in is being completed
    authenticated, ///< a session is held
    signingOut, ///< the stored session is being cleared
};

/// The value's name as written above, for logs and test output.
QLatin1String nameOf(AuthPhase phase);

} // namespace qihe::auth
