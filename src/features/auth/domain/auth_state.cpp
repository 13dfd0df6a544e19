/*
 * Holds the state's constructors and the rule that reduces phase and renewal flag to one busy
 * answer.
 */
#include "features/auth/domain/auth_state.h"

namespace qihe::auth {

AuthState::AuthState() = default;

AuthState::AuthState(Fields fields)
    : m_fields(std::move(fields))
{ }

bool AuthState::isBusy() const
{
    // Tested before the phase, because a renewal leaves the phase at authenticated, which the
    // switch reports as not busy.
    if (m_fields.refreshing)
        return true;
    switch (m_fields.phase) {
    case AuthPhase::restoring:
    case AuthPhase::signingIn:
    case AuthPhase::wechatStarting:
    case AuthPhase::wechatCompleting:
    case AuthPhase::signingOut:
        return true;
    case AuthPhase::idle:
    case AuthPhase::signedOut:
    case AuthPhase::wechatPending:
    case AuthPhase::authenticated:
        return false;
    }
    return false;
}

} // namespace qihe::auth
