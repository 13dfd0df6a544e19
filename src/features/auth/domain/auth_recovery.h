#pragma once

namespace qihe::auth {

class AuthState;

/// The recovery banner that the login page shows after a failed restore or sign-out, in this
/// order: none (the plain failure, if any), restore ("未能恢复登录" with "重试"), signOut
/// ("退出未完成" with "重试退出").
enum class AuthRecovery {
    none = 0,
    restore = 1,
    signOut = 2,
};

/// restore when the phase is signedOut and the failure arose in restore; signOut when it
/// arose in signOut; none in every other case.
AuthRecovery recoveryOf(const AuthState &state);

} // namespace qihe::auth
