#pragma once

namespace qihe::dev_backend {

class OperationRegistry;

/// The sign-in operations for the sample student: password sign-in (with the picture captcha after
/// repeated wrong passwords), session confirmation, renewal and revocation, WeChat sign-in and the
/// school's help links, plus their immediate test-control scenarios ("wechat_scan", "wechat_ticket",
/// "expire_sessions", "expire_challenges"). Everything is kept in memory: a restart starts afresh.
void addAuthOperations(OperationRegistry &registry);

} // namespace qihe::dev_backend
