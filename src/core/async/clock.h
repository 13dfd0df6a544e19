#pragma once

#include <chrono>

namespace qihe::async {

/// A point in wall-clock time, to the microsecond.
using Instant = std::chrono::sys_time<std::chrono::microseconds>;

/// Where the app reads the current time. Injected everywhere, so tests run on a ManualClock.
class Clock
{
public:
    virtual ~Clock();

    virtual Instant now() const = 0;
};

/// The real wall clock.
const Clock &systemClock();

/// A clock that moves only when told to. A VirtualTimerSource moves it while it fires timers.
class ManualClock : public Clock
{
public:
    explicit ManualClock(Instant start = Instant {});

    Instant now() const override;

    /// Jumps to `instant`, forwards or backwards (a wall-clock change).
    void set(Instant instant);

    /// Moves the clock by `duration`.
    void advance(std::chrono::microseconds duration);

private:
    Instant m_now;
};

} // namespace qihe::async
