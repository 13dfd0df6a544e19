/*
 * Simulates timers on a timeline that moves only when it is advanced. Pending timers sit in a map
 * sorted by due time and creation number, so its first entry is the next to fire; advancing takes
 * entries from the front, moves the clock and then calls back. The source owns the timeline, the
 * map and the handles share the timers, and timers point back weakly, so a handle can outlive the
 * source.
 */
#include "core/async/virtual_timer_source.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <map>
#include <utility>

namespace qihe::async {

using std::chrono::microseconds;

namespace detail {

struct VirtualTimer;

// When a timer falls due on the source's elapsed time, then its creation number for ties.
using DueKey = std::pair<microseconds, std::uint64_t>;

struct VirtualTimeline
{
    explicit VirtualTimeline(ManualClock &clock)
        : clock(clock)
    { }

    ManualClock &clock;
    microseconds elapsed {0};
    std::uint64_t created = 0;
    std::map<DueKey, std::shared_ptr<VirtualTimer>> pending;

    void moveTo(microseconds at)
    {
        // A callback may itself advance the source past `at`; the outer advance must then not move
        // time backwards.
        if (at <= elapsed)
            return;
        clock.advance(at - elapsed);
        elapsed = at;
    }
};

struct VirtualTimer final : TimerHandle::Control
{
    std::weak_ptr<VirtualTimeline> timeline;
    // Must match the timer's key in `pending` while it is queued, because cancel() erases by it.
    // Change it only while the entry is out of the map.
    DueKey due;
    microseconds interval {0}; // zero for a single shot
    std::function<void()> callback;
    bool active = true;

    void cancel() noexcept override
    {
        if (!active)
            return;
        active = false;
        if (const auto owner = timeline.lock())
            owner->pending.erase(due);
    }

    bool isActive() const noexcept override { return active && !timeline.expired(); }
};

} // namespace detail

namespace {

microseconds saturatingAdd(microseconds base, microseconds delay)
{
    // Adding first could overflow. With base 5, a delay of microseconds::max() is cut to max - 5,
    // so the sum lands exactly on max. This needs a base that is not negative.
    const auto room = microseconds::max() - base;
    return base + std::min(delay, room);
}

TimerHandle schedule(const std::shared_ptr<detail::VirtualTimeline> &timeline, microseconds delay,
    microseconds interval, std::function<void()> callback)
{
    auto timer = std::make_shared<detail::VirtualTimer>();
    timer->timeline = timeline;
    timer->due = {saturatingAdd(timeline->elapsed, std::max(delay, microseconds(0))), timeline->created++};
    timer->interval = interval;
    timer->callback = std::move(callback);
    timeline->pending.emplace(timer->due, timer);
    return TimerHandle(std::move(timer));
}

} // namespace

VirtualTimerSource::VirtualTimerSource(ManualClock &clock)
    : m_timeline(std::make_shared<detail::VirtualTimeline>(clock))
{ }

VirtualTimerSource::~VirtualTimerSource() = default;

TimerHandle VirtualTimerSource::singleShot(microseconds delay, std::function<void()> callback)
{
    return schedule(m_timeline, delay, microseconds(0), std::move(callback));
}

TimerHandle VirtualTimerSource::repeating(microseconds interval, std::function<void()> callback)
{
    interval = std::max(interval, microseconds(1));
    return schedule(m_timeline, interval, interval, std::move(callback));
}

void VirtualTimerSource::advance(microseconds duration)
{
    // Held locally: a callback may destroy this source (or advance it again).
    const auto timeline = m_timeline;
    const auto end = saturatingAdd(timeline->elapsed, std::max(duration, microseconds(0)));
    while (!timeline->pending.empty()) {
        const auto next = timeline->pending.begin();
        // A timer due exactly at `end` still fires, and so does a zero-delay timer that a callback
        // adds during this loop.
        if (next->first.first > end)
            break;
        const auto timer = next->second;
        timeline->pending.erase(next);
        timeline->moveTo(timer->due.first);
        const auto again = saturatingAdd(timer->due.first, timer->interval);
        // Requeued before the callback runs, so the callback can cancel it through its handle. The
        // next time counts from the due time: created at 0 with interval 10, advance(35) fires it
        // at 10, 20 and 30 and leaves 40 queued.
        if (timer->interval > microseconds(0) && again > timer->due.first) {
            timer->due.first = again;
            timeline->pending.emplace(timer->due, timer);
        } else {
            timer->active = false; // a single shot, or a repeating timer at the end of time
        }
        timer->callback();
    }
    timeline->moveTo(end);
}

void VirtualTimerSource::advanceTo(Instant end)
{
    advance(end - m_timeline->clock.now());
}

std::size_t VirtualTimerSource::pendingCount() const
{
    return m_timeline->pending.size();
}

} // namespace qihe::async
