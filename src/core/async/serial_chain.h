#pragma once

#include <QCoroFuture>
#include <QCoroTask>
#include <QFuture>
#include <QPromise>

#include <concepts>
#include <functional>
#include <type_traits>
#include <utility>

namespace qihe::async {

namespace detail {
template <typename T> inline constexpr bool isStdFunction = false;
template <typename R> inline constexpr bool isStdFunction<std::function<R()>> = true;

// A callable step other than the std::function that run() takes itself.
template <typename Step>
concept ChainStep = std::invocable<Step &> && !isStdFunction<std::remove_cvref_t<Step>>;
} // namespace detail

/// Runs work that must not overlap (writes of one session, one store) one step at a time.
///
/// Each step starts only after the previous one has settled, with a value or a failure, in the
/// order of the run() calls, whatever order the callers await in. A step's outcome goes to its
/// own caller only, and a failure never stops the chain. A step runs even if its caller drops the
/// returned task; its failure is then dropped too. A step that waited starts on a later loop turn
/// than the one its predecessor settled on; a step behind a settled chain starts inside run().
///
/// Steps already queued still run after the chain is destroyed: a step must guard its own owner.
/// A step must not await another step of the same chain (that one waits for it: a deadlock).
class SerialChain final
{
public:
    SerialChain();
    SerialChain(const SerialChain &) = delete;
    SerialChain &operator=(const SerialChain &) = delete;

    /// Queues `step` behind the previous one. `step` is called when its turn comes and is kept
    /// alive until the task it returned settles. The returned task is already running.
    template <typename T> QCoro::Task<T> run(std::function<QCoro::Task<T>()> step)
    {
        QPromise<void> settled;
        QFuture<void> previous = enqueue(settled);
        return runStep<T>(std::move(previous), std::move(settled), std::move(step));
    }

    /// run() for any callable returning a QCoro task, without naming T.
    template <detail::ChainStep Step> std::invoke_result_t<Step &> run(Step step)
    {
        using Task = std::invoke_result_t<Step &>;
        return run<typename Task::value_type>(std::function<Task()>(std::move(step)));
    }

    /// True when no step is queued or running.
    bool isIdle() const;

private:
    // Makes `settled` the new end of the chain and returns the end before it.
    QFuture<void> enqueue(QPromise<void> &settled);

    // Marks a step settled when its body is left, by value or by failure. A coroutine's
    // parameters live as long as its frame, which a held, unawaited task keeps alive: the mark
    // must come from the body.
    class SettleOnExit final
    {
    public:
        explicit SettleOnExit(QPromise<void> &settled)
            : m_settled(settled)
        { }
        SettleOnExit(const SettleOnExit &) = delete;
        SettleOnExit &operator=(const SettleOnExit &) = delete;
        ~SettleOnExit() { m_settled.finish(); }

    private:
        QPromise<void> &m_settled;
    };

    template <typename T>
    static QCoro::Task<T> runStep(
        QFuture<void> previous, QPromise<void> settled, std::function<QCoro::Task<T>()> step)
    {
        co_await previous;
        const SettleOnExit mark(settled);
        if constexpr (std::is_void_v<T>) {
            co_await step();
        } else {
            T value = co_await step();
            co_return value;
        }
    }

    QFuture<void> m_last;
};

} // namespace qihe::async
