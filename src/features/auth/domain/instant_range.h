#pragma once

#include "core/async/clock.h"

#include <QtGlobal>

#include <optional>

namespace qihe::auth {

/// Instants that the sign-in records hold lie within 8.64e15 milliseconds (100 million days) of
/// the Unix epoch, bounds included; expiries outside that range are refused by the readers.
inline constexpr qint64 kInstantLimitMilliseconds = 8'640'000'000'000'000;

/// The instant `milliseconds` after the epoch; none outside the range above.
std::optional<async::Instant> instantFromUnixMilliseconds(qint64 milliseconds);

/// `start` plus `seconds` (which may be negative); none when the sum leaves the range above,
/// including sums that do not fit in 64 bits.
std::optional<async::Instant> instantAfterSeconds(async::Instant start, qint64 seconds);

} // namespace qihe::auth
