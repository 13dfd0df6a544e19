#pragma once

#include "core/async/clock.h"
#include "core/async/timer_handle.h"
#include "core/async/timer_source.h"

#include <chrono>
#include <functional>
#include <optional>

namespace qihe::campus {

/// How often a balance watch reads the card: every `tick` at first, every `slowTick` once
/// `slowFrom` has passed since the watch began, and not at all once more than `giveUp` has
/// passed. Each watch brings its own figures.
struct BalancePollTiming
{
    std::chrono::microseconds tick;
    std::chrono::microseconds slowTick;
    std::chrono::microseconds slowFrom;
    std::chrono::microseconds giveUp;
};

/// The clock of a watch that reads the card balance until the money it waits for shows: the
/// instant it began, the wait before each next read, and its one pending tick. The payment-code
/// sheet's payment watch and the recharge flow's arrival watch both run on one; what a read
/// looks for is theirs.
class BalancePoller final
{
public:
    explicit BalancePoller(BalancePollTiming timing) noexcept
        : m_timing(timing)
    { }

    /// The watch's window begins at `now` (again, when it had begun before).
    void begin(async::Instant now) noexcept { m_start = now; }
    bool hasBegun() const noexcept { return m_start.has_value(); }

    /// The wait before the next read, measured at `now`: `tick` before `slowFrom` has passed
    /// since the beginning, `slowTick` from then on; none once more than `giveUp` has passed, or
    /// before the watch has begun.
    std::optional<std::chrono::microseconds> nextDelay(async::Instant now) const noexcept;

    /// Sets the one pending tick, which runs `tick` after `delay`; a tick pending before is
    /// cancelled.
    void schedule(async::TimerSource &timers, std::chrono::microseconds delay, std::function<void()> tick);
    /// Cancels the pending tick, if any.
    void cancel() noexcept { m_timer.cancel(); }
    bool hasPendingTick() const noexcept { return m_timer.isActive(); }

private:
    BalancePollTiming m_timing;
    std::optional<async::Instant> m_start;
    async::TimerHandle m_timer;
};

} // namespace qihe::campus
