#pragma once

#include <QCoroFuture>
#include <QCoroTask>
#include <QFuture>

namespace qihe::testing {

namespace detail {
inline QCoro::Task<> awaitFuture(QFuture<void> future)
{
    co_await future;
}
} // namespace detail

/// Runs the event loop until `future` (a completion that never fails) has finished.
inline void waitForFuture(QFuture<void> future)
{
    QCoro::waitFor(detail::awaitFuture(std::move(future)));
}

} // namespace qihe::testing
