#pragma once

#include "core/async/timer_handle.h"

#include <chrono>
#include <functional>

namespace qihe::async {

/// Hands out cancellable one-shot and repeating timers on the event loop. Injected everywhere, so
/// tests run polls, clocks and watches on a VirtualTimerSource.
///
/// A callback never runs inside the call that creates its timer (the system timers call it from
/// the event loop, virtual ones from advance()). A callback may create and cancel timers, its own
/// included. A delay below zero counts as zero; an interval
/// below one microsecond counts as one microsecond.
class TimerSource
{
public:
    virtual ~TimerSource();

    /// Calls `callback` once, `delay` from now.
    [[nodiscard]] virtual TimerHandle singleShot(
        std::chrono::microseconds delay, std::function<void()> callback)
        = 0;

    /// Calls `callback` every `interval` until the handle is cancelled or destroyed.
    [[nodiscard]] virtual TimerHandle repeating(
        std::chrono::microseconds interval, std::function<void()> callback)
        = 0;
};

/// The real timers: precise QObject timers on the calling thread's event loop, with delays
/// rounded up to whole milliseconds (and capped near 24 days). Use from the main thread.
TimerSource &systemTimers();

} // namespace qihe::async
