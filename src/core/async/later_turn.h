#pragma once

#include <QTimer>

#include <coroutine>

namespace qihe::async {

/// `co_await laterTurn();` resumes the coroutine on a later turn of the event loop, after the
/// events already queued.
struct LaterTurn
{
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> handle) const
    {
        QTimer::singleShot(0, [handle] { handle.resume(); });
    }
    void await_resume() const noexcept {}
};

inline LaterTurn laterTurn()
{
    return {};
}

}  // namespace qihe::async
