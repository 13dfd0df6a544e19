/*
 * Moves a filled field set into the immutable snapshot, without checks.
 */
#include "features/auth/domain/password_reset_state.h"

namespace qihe::auth {

PasswordResetState::PasswordResetState(Fields fields)
    : m_fields(std::move(fields))
{ }

} // namespace qihe::auth
