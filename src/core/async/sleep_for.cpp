#include "core/async/sleep_for.h"

#include <coroutine>
#include <utility>

namespace qihe::async {

namespace {

// Lives in the sleeping coroutine's frame, so the handle cancels the timer if the frame goes first.
class TimerAwaiter final
{
public:
    TimerAwaiter(TimerSource &timers, std::chrono::microseconds delay)
        : m_timers(timers)
        , m_delay(delay)
    { }

    bool await_ready() const noexcept { return false; }

    void await_suspend(std::coroutine_handle<> sleeper)
    {
        m_timer = m_timers.singleShot(m_delay, [sleeper] { sleeper.resume(); });
    }

    void await_resume() const noexcept { }

private:
    TimerSource &m_timers;
    std::chrono::microseconds m_delay;
    TimerHandle m_timer;
};

} // namespace

QCoro::Task<> sleepFor(TimerSource &timers, std::chrono::microseconds delay)
{
    // The source is used only here, before the first suspension.
    co_await TimerAwaiter(timers, delay);
}

} // namespace qihe::async
