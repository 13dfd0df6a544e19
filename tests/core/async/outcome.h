#pragma once

// Test helpers: a task's outcome as text, so tables can compare values and failures alike.
// QCoro::waitFor never returns for a task that fails (nor for one that hangs), so tests wait
// with settle() instead.

#include <QCoroTask>
#include <QString>
#include <QTest>

#include <exception>
#include <stdexcept>
#include <type_traits>
#include <utility>

namespace qihe::async::testing {

/// The failure the tests' own steps and jobs throw.
class StepFailure : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

/// "failed: <what>" for a StepFailure, "other: <what>" for any other exception.
inline QString describe(std::exception_ptr failure)
{
    try {
        std::rethrow_exception(std::move(failure));
    } catch (const StepFailure &error) {
        return QStringLiteral("failed: %1").arg(QString::fromUtf8(error.what()));
    } catch (const std::exception &error) {
        return QStringLiteral("other: %1").arg(QString::fromUtf8(error.what()));
    } catch (...) {
        return QStringLiteral("unknown");
    }
}

/// "value <v>" or "done" when `task` succeeds, describe() of its failure otherwise.
template <typename T> QCoro::Task<QString> outcomeOf(QCoro::Task<T> task)
{
    QString outcome;
    try {
        if constexpr (std::is_void_v<T>) {
            co_await std::move(task);
            outcome = QStringLiteral("done");
        } else {
            T value = co_await std::move(task);
            outcome = QStringLiteral("value %1").arg(value);
        }
    } catch (...) {
        outcome = describe(std::current_exception());
    }
    co_return outcome;
}

/// Runs the event loop until `task` settles (five seconds at most) and returns outcomeOf() it,
/// or "still running".
template <typename T> QString settle(QCoro::Task<T> task)
{
    auto outcome = outcomeOf(std::move(task));
    if (!QTest::qWaitFor([&outcome] { return outcome.isReady(); }))
        return QStringLiteral("still running");
    return QCoro::waitFor(std::move(outcome));
}

} // namespace qihe::async::testing
