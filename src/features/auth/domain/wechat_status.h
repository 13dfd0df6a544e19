#pragma once

namespace qihe::auth {

/// The outcome of a WeChat status check. The controller relies on this order. The backend reader
/// produces only pending and success; the controller treats expired as a lapsed challenge and
/// failed as a refused sign-in.
enum class WechatStatus {
    pending = 0,
    success = 1,
    expired = 2,
    failed = 3,
};

} // namespace qihe::auth
