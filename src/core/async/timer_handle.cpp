/*
 * Ties a timer's life to its handle: destruction, move assignment and cancel() share one path that
 * empties the handle first and then tells the control to stop.
 */
#include "core/async/timer_handle.h"

#include <utility>

namespace qihe::async {

TimerHandle::Control::~Control() = default;

TimerHandle::TimerHandle(std::shared_ptr<Control> control) noexcept
    : m_control(std::move(control))
{ }

TimerHandle &TimerHandle::operator=(TimerHandle &&other) noexcept
{
    // Moving a handle onto itself must not cancel the timer it holds.
    if (this != &other) {
        cancel();
        m_control = std::move(other.m_control);
    }
    return *this;
}

TimerHandle::~TimerHandle()
{
    cancel();
}

void TimerHandle::cancel() noexcept
{
    // Dropping the control releases the callback and whatever it captured.
    if (auto control = std::exchange(m_control, nullptr))
        control->cancel();
}

bool TimerHandle::isActive() const noexcept
{
    return m_control && m_control->isActive();
}

} // namespace qihe::async
