/*
 * Derives the recovery choice from a state snapshot alone, keeping nothing between calls.
 */
#include "features/auth/domain/auth_recovery.h"

#include "features/auth/domain/auth_state.h"

namespace qihe::auth {

AuthRecovery recoveryOf(const AuthState &state)
{
    // The tests run left to right, so the switch below dereferences both optionals only when they
    // hold values.
    if (state.phase() != AuthPhase::signedOut || !state.failure() || !state.failure()->operation())
        return AuthRecovery::none;
    switch (*state.failure()->operation()) {
    case AuthOperation::restore:
        return AuthRecovery::restore;
    case AuthOperation::signOut:
        return AuthRecovery::signOut;
    default:
        return AuthRecovery::none;
    }
}

} // namespace qihe::auth
