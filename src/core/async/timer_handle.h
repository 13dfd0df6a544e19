#pragma once

#include <memory>

namespace qihe::async {

/// The owner's grip on one timer of a TimerSource. Move-only; destroying the handle cancels the
/// timer, so an owner keeps its handles as members and no timer outlives it. A default-constructed
/// handle holds no timer and is inactive.
class TimerHandle final
{
public:
    /// Implemented by each timer source for the timers it hands out. A source holds its own
    /// reference to a timer while the timer's callback runs, so the callback may drop its handle.
    class Control
    {
    public:
        virtual ~Control();
        virtual void cancel() noexcept = 0;
        virtual bool isActive() const noexcept = 0;
    };

    TimerHandle() noexcept = default;
    explicit TimerHandle(std::shared_ptr<Control> control) noexcept;
    TimerHandle(TimerHandle &&other) noexcept = default;
    /// Cancels the timer this handle held before taking over `other`'s.
    TimerHandle &operator=(TimerHandle &&other) noexcept;
    TimerHandle(const TimerHandle &) = delete;
    TimerHandle &operator=(const TimerHandle &) = delete;
    ~TimerHandle();

    /// Stops the timer; it never fires again. Safe from inside the timer's own callback, on an
    /// inactive handle, and after the source is gone.
    void cancel() noexcept;

    /// True while a single-shot timer has not fired and a repeating one has not been cancelled.
    bool isActive() const noexcept;

private:
    std::shared_ptr<Control> m_control;
};

} // namespace qihe::async
