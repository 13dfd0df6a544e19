/*
 * Runs one-shot and repeating timers on Qt's event loop. Starting a timer files it in one shared
 * host's map under the id Qt returned, and the host's timer event looks that id up and calls the
 * callback. The map and the caller's handle share ownership of the timer, while the timer refers
 * to the host weakly, so no ownership cycle forms and a cancel after the host is gone only clears
 * the id.
 */
#include "core/async/timer_source.h"

#include <QObject>
#include <QTimerEvent>

#include <algorithm>
#include <climits>
#include <memory>
#include <unordered_map>
#include <utility>

namespace qihe::async {

TimerSource::~TimerSource() = default;

namespace {

class TimerHost;

struct QtTimer final : TimerHandle::Control
{
    std::weak_ptr<TimerHost> host;
    int id = 0;
    bool repeating = false;
    std::function<void()> callback;

    void cancel() noexcept override;
    bool isActive() const noexcept override { return id != 0 && !host.expired(); }
};

// One QObject carries every system timer, so that no QObject is ever destroyed inside its own
// timer event: cancelling only kills a timer id, which Qt allows at any time.
class TimerHost final : public QObject
{
public:
    std::unordered_map<int, std::shared_ptr<QtTimer>> timers;

    // Erasing drops the map's reference, so the caller must hold another one for the id to be
    // cleared afterwards.
    void stop(QtTimer &timer) noexcept
    {
        killTimer(timer.id);
        timers.erase(timer.id);
        timer.id = 0;
    }

protected:
    void timerEvent(QTimerEvent *event) override
    {
        const auto found = timers.find(event->timerId());
        if (found == timers.end())
            return;
        // Our own reference keeps the callback alive if it cancels its timer.
        const std::shared_ptr<QtTimer> timer = found->second;
        // A one-shot leaves the map before its callback runs, so its handle already reads as
        // inactive there.
        if (!timer->repeating)
            stop(*timer);
        timer->callback();
    }
};

void QtTimer::cancel() noexcept
{
    if (id == 0)
        return;
    if (const auto owner = host.lock())
        owner->stop(*this);
    id = 0;
}

std::chrono::milliseconds toTimerInterval(std::chrono::microseconds delay)
{
    // Rounding down would let a timer fire early: 1 us becomes 1 ms, 1001 us becomes 2 ms, and a
    // negative delay is clamped to 0.
    const auto rounded = std::chrono::ceil<std::chrono::milliseconds>(delay).count();
    return std::chrono::milliseconds(std::clamp<std::chrono::milliseconds::rep>(rounded, 0, INT_MAX));
}

class SystemTimerSource final : public TimerSource
{
public:
    TimerHandle singleShot(std::chrono::microseconds delay, std::function<void()> callback) override
    {
        return start(toTimerInterval(delay), false, std::move(callback));
    }

    TimerHandle repeating(std::chrono::microseconds interval, std::function<void()> callback) override
    {
        interval = std::max(interval, std::chrono::microseconds(1));
        return start(toTimerInterval(interval), true, std::move(callback));
    }

private:
    TimerHandle start(std::chrono::milliseconds interval, bool repeating, std::function<void()> callback)
    {
        auto timer = std::make_shared<QtTimer>();
        timer->host = m_host;
        timer->repeating = repeating;
        timer->callback = std::move(callback);
        timer->id = m_host->startTimer(interval, Qt::PreciseTimer);
        // Qt returns id 0 when it cannot start a timer; the handle is then inactive from the
        // outset.
        if (timer->id != 0)
            m_host->timers.emplace(timer->id, timer);
        return TimerHandle(std::move(timer));
    }

    std::shared_ptr<TimerHost> m_host = std::make_shared<TimerHost>();
};

} // namespace

TimerSource &systemTimers()
{
    // Built on the first call, whose thread becomes the one the host's timers run on.
    static SystemTimerSource source;
    return source;
}

} // namespace qihe::async
