/*
 * Turns the time from now to an expiry into one countdown row; the seconds, both texts and the
 * warning all come from the same clamped number, so they cannot disagree.
 */
#include "features/auth/presentation/wechat_countdown.h"

#include <algorithm>

namespace qihe::auth {

namespace {

constexpr qint64 kLongestShownSeconds = 86'400;
constexpr int kWarningBelowSeconds = 60;

} // namespace

WechatCountdown wechatCountdown(async::Instant expiresAt, async::Instant now)
{
    // duration_cast truncates toward zero: 59.9 s left shows 00:59, a past instant 00:00.
    const qint64 whole = std::chrono::duration_cast<std::chrono::seconds>(expiresAt - now).count();
    // The clamp works on 64 bits before the narrowing to int, so a far-off expiry cannot overflow:
    // 90000 s left becomes 86400 and shows 1440:00.
    const int seconds = int(std::clamp<qint64>(whole, 0, kLongestShownSeconds));
    const int minutes = seconds / 60;
    const int withinMinute = seconds % 60;

    WechatCountdown countdown;
    countdown.secondsLeft = seconds;
    countdown.text = QStringLiteral("二维码 %1:%2 后失效")
                         .arg(minutes, 2, 10, QLatin1Char('0'))
                         .arg(withinMinute, 2, 10, QLatin1Char('0'));
    countdown.accessibleLabel
        = QStringLiteral("二维码剩余有效时间 %1 分 %2 秒").arg(minutes).arg(withinMinute);
    countdown.warning = seconds < kWarningBelowSeconds;
    return countdown;
}

} // namespace qihe::auth
