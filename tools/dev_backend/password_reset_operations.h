#pragma once

namespace qihe::dev_backend {

class OperationRegistry;

/// The password-reset steps under "accounts/password-reset/" (start, status, identity, send-code,
/// verify-code, verify-question, complete, abort) for the sample account, with the flow's expiry,
/// the resend cool-down, the send limit and the attempt limits, plus their immediate test-control
/// scenarios ("password_reset_account", "password_reset_expire", "password_reset_end_cooldown",
/// "password_reset_check", "password_reset_defaults"). Codes are printed on the console; reset ids
/// and passwords never are. Everything is kept in memory: a restart starts afresh.
void addPasswordResetOperations(OperationRegistry &registry);

} // namespace qihe::dev_backend
