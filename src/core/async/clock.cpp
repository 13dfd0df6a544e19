/*
 * Supplies the current time, either from the one shared system clock or from a clock that holds a
 * stored instant until set or advance changes it.
 */
#include "core/async/clock.h"

namespace qihe::async {

Clock::~Clock() = default;

namespace {

class SystemClock final : public Clock
{
public:
    Instant now() const override
    {
        // Floor rounds towards the past, before 1970 too.
        return std::chrono::floor<std::chrono::microseconds>(std::chrono::system_clock::now());
    }
};

} // namespace

const Clock &systemClock()
{
    static const SystemClock clock;
    return clock;
}

ManualClock::ManualClock(Instant start)
    : m_now(start)
{ }

Instant ManualClock::now() const
{
    return m_now;
}

void ManualClock::set(Instant instant)
{
    m_now = instant;
}

void ManualClock::advance(std::chrono::microseconds duration)
{
    m_now += duration;
}

} // namespace qihe::async
