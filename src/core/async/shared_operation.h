#pragma once

#include <QCoroFuture>
#include <QCoroTask>
#include <QFuture>
#include <QPromise>

#include <exception>
#include <memory>
#include <utility>

namespace qihe::async {

/// An operation that many callers may await at once, each seeing its value or its exception.
/// A QCoro task can be awaited only once; this runs the task on its own and publishes the outcome
/// through a QFuture, which any number of coroutines can await. Held by shared pointer: its
/// address is its identity, so a caller can tell whether a stored operation is still the one it used.
template<typename T>
class SharedOperation final
{
public:
    using Pointer = std::shared_ptr<SharedOperation<T>>;

    /// Starts `task` at once; the returned operation settles when the task does.
    static Pointer start(QCoro::Task<T> task)
    {
        auto op = Pointer(new SharedOperation<T>());
        op->m_promise->start();
        drive(std::move(task), op->m_promise);
        return op;
    }

    /// Awaitable by any number of coroutines; a settled operation resumes its awaiter at once.
    QFuture<T> future() const { return m_future; }

    bool isFinished() const { return m_future.isFinished(); }

private:
    SharedOperation()
        : m_promise(std::make_shared<QPromise<T>>())
        , m_future(m_promise->future())
    {
    }

    // The promise is kept alive by the coroutine frame until the task settles, whoever still
    // holds the operation.
    static QCoro::Task<> drive(QCoro::Task<T> task, std::shared_ptr<QPromise<T>> promise)
    {
        try {
            if constexpr (std::is_void_v<T>) {
                co_await std::move(task);
            } else {
                auto value = co_await std::move(task);
                promise->addResult(std::move(value));
            }
        } catch (...) {
            promise->setException(std::current_exception());
        }
        promise->finish();
    }

    std::shared_ptr<QPromise<T>> m_promise;
    QFuture<T> m_future;
};

}  // namespace qihe::async
