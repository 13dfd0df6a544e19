/*
 * Builds instants in microseconds and yields none when the result would leave the permitted range.
 */
#include "features/auth/domain/instant_range.h"

namespace qihe::auth {

namespace {

// 8.64e18, which still fits a signed 64-bit integer (largest about 9.22e18).
constexpr qint64 kLimitMicroseconds = kInstantLimitMilliseconds * 1000;

std::optional<async::Instant> checked(qint64 microseconds)
{
    if (microseconds < -kLimitMicroseconds || microseconds > kLimitMicroseconds)
        return std::nullopt;
    return async::Instant(std::chrono::microseconds(microseconds));
}

} // namespace

std::optional<async::Instant> instantFromUnixMilliseconds(qint64 milliseconds)
{
    // Must precede the multiplication by 1000, which could otherwise overflow.
    if (milliseconds < -kInstantLimitMilliseconds || milliseconds > kInstantLimitMilliseconds)
        return std::nullopt;
    return checked(milliseconds * 1000);
}

std::optional<async::Instant> instantAfterSeconds(async::Instant start, qint64 seconds)
{
    qint64 offset = 0;
    qint64 sum = 0;
    // Both steps can overflow: 1e13 seconds would need 1e19 microseconds, so none is returned
    // before the range check.
    if (__builtin_mul_overflow(seconds, qint64(1'000'000), &offset)
        || __builtin_add_overflow(start.time_since_epoch().count(), offset, &sum))
        return std::nullopt;
    return checked(sum);
}

} // namespace qihe::auth
