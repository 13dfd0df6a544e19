#pragma once

#include <QCoroTask>

#include <exception>
#include <optional>
#include <utility>

namespace qihe::async {

/// What a task gave: its value, or what it threw.
template<typename T>
struct Attempt
{
    std::optional<T> value;
    std::exception_ptr error;
};

/// Awaits `task` and hands back its value or its exception instead of throwing, so the caller can
/// first check that the outcome is still wanted and then await its own handling (a catch block
/// cannot await).
template<typename T>
QCoro::Task<Attempt<T>> attempt(QCoro::Task<T> task)
{
    Attempt<T> outcome;
    try {
        T value = co_await std::move(task);
        outcome.value.emplace(std::move(value));
    } catch (...) {
        outcome.error = std::current_exception();
    }
    co_return outcome;
}

/// A task without a value: what it threw, or null. (A task cannot carry an exception_ptr as its
/// value: QCoro keeps its own exception beside the value in one variant.)
template<>
struct Attempt<void>
{
    std::exception_ptr error;
};

inline QCoro::Task<Attempt<void>> attempt(QCoro::Task<> task)
{
    Attempt<void> outcome;
    try {
        co_await std::move(task);
    } catch (...) {
        outcome.error = std::current_exception();
    }
    co_return outcome;
}

} // namespace qihe::async
