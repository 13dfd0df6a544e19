/*
 * Builds the progress value: the phase-only constructor delegates with default options, and the
 * other moves its by-value options in.
 */
#include "features/auth/domain/password_reset_progress.h"

namespace qihe::auth {

PasswordResetProgress::PasswordResetProgress(PasswordResetPhase phase)
    : PasswordResetProgress(phase, Options {})
{ }

PasswordResetProgress::PasswordResetProgress(PasswordResetPhase phase, Options options)
    : m_phase(phase)
    , m_options(std::move(options))
{ }

} // namespace qihe::auth
