#pragma once

#include "core/async/clock.h"
#include "core/async/timer_source.h"

#include <cstddef>
#include <memory>

namespace qihe::async {

namespace detail {
struct VirtualTimeline;
}

/// Timers on virtual time for tests: nothing fires until the test calls advance() or advanceTo().
///
/// Advancing fires the due timers in time order (ties in creation order), moving the clock to each
/// firing's instant before its callback runs, and leaves the clock at the end instant. Timers that
/// a callback creates or cancels during the advance are honoured; a repeating timer fires once per
/// interval passed.
///
/// Like real timers, these run on elapsed time: ManualClock::set() and ManualClock::advance() move
/// the wall clock without moving any timer. The clock must outlive the source; handles may
/// outlive it (they turn inactive).
class VirtualTimerSource final : public TimerSource
{
public:
    explicit VirtualTimerSource(ManualClock &clock);
    ~VirtualTimerSource() override;
    VirtualTimerSource(const VirtualTimerSource &) = delete;
    VirtualTimerSource &operator=(const VirtualTimerSource &) = delete;

    [[nodiscard]] TimerHandle singleShot(
        std::chrono::microseconds delay, std::function<void()> callback) override;
    [[nodiscard]] TimerHandle repeating(
        std::chrono::microseconds interval, std::function<void()> callback) override;

    /// Lets `duration` pass, firing what falls due; a negative duration does nothing.
    void advance(std::chrono::microseconds duration);

    /// advance(end - clock.now()).
    void advanceTo(Instant end);

    /// Timers that will still fire.
    std::size_t pendingCount() const;

private:
    std::shared_ptr<detail::VirtualTimeline> m_timeline;
};

} // namespace qihe::async
