/*
 * Turns the time since the watch began into the wait before the next read, and keeps at most one
 * tick pending.
 */
#include "features/campus/presentation/parts/balance_poller.h"

#include <utility>

namespace qihe::campus {

std::optional<std::chrono::microseconds> BalancePoller::nextDelay(async::Instant now) const noexcept
{
    if (!m_start)
        return std::nullopt;
    const std::chrono::microseconds elapsed = now - *m_start;
    // Checked before `slowFrom`, and strictly: at exactly `giveUp` a delay is still returned.
    if (elapsed > m_timing.giveUp)
        return std::nullopt;
    return elapsed >= m_timing.slowFrom ? m_timing.slowTick : m_timing.tick;
}

void BalancePoller::schedule(async::TimerSource &timers, std::chrono::microseconds delay, std::function<void()> tick)
{
    m_timer.cancel();
    m_timer = timers.singleShot(delay, std::move(tick));
}

} // namespace qihe::campus
