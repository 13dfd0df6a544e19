#pragma once

#include "core/async/clock.h"

#include <QString>

namespace qihe::auth {

/// The countdown row of the WeChat page: how long the QR code stays valid.
struct WechatCountdown
{
    /// Whole seconds left, truncated toward zero and held to 0..86400 (a day).
    int secondsLeft = 0;
    /// "二维码 MM:SS 后失效": minutes with at least two digits (more above 99), seconds with two.
    QString text;
    /// "二维码剩余有效时间 M 分 S 秒", the numbers unpadded; replaces the row's texts for
    /// accessibility.
    QString accessibleLabel;
    /// Under a minute left: the row turns to the theme's warning colour.
    bool warning = false;

    friend bool operator==(const WechatCountdown &, const WechatCountdown &) = default;
};

WechatCountdown wechatCountdown(async::Instant expiresAt, async::Instant now);

} // namespace qihe::auth
