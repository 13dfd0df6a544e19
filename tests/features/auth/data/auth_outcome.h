#pragma once

#include "features/auth/domain/auth_failure.h"

#include <QCoroTask>

#include <optional>
#include <variant>

namespace qihe::testing {

/// What a sign-in operation ended with: its value or the AuthFailure it raised. (QCoro::waitFor
/// needs a default value: monostate, never the outcome of a finished operation.)
template <typename T> using AuthOutcome = std::variant<std::monostate, T, auth::AuthFailure>;

template <typename T> QCoro::Task<AuthOutcome<T>> authOutcomeOf(QCoro::Task<T> task)
{
    try {
        T value = co_await std::move(task);
        co_return value;
    } catch (const auth::AuthFailure &failure) {
        co_return failure;
    }
}

inline QCoro::Task<std::optional<auth::AuthFailure>> authFailureOf(QCoro::Task<> task)
{
    try {
        co_await std::move(task);
    } catch (const auth::AuthFailure &failure) {
        co_return failure;
    }
    co_return std::nullopt;
}

/// Runs `task` to its end on the event loop.
template <typename T> AuthOutcome<T> waitForOutcome(QCoro::Task<T> task)
{
    return QCoro::waitFor(authOutcomeOf(std::move(task)));
}

/// Runs `task` to its end on the event loop; the failure it raised, if any.
inline std::optional<auth::AuthFailure> waitForFailure(QCoro::Task<> task)
{
    return QCoro::waitFor(authFailureOf(std::move(task)));
}

/// The failure of an outcome, or null when there is none.
template <typename T> const auth::AuthFailure *failureIn(const AuthOutcome<T> &outcome)
{
    return std::get_if<auth::AuthFailure>(&outcome);
}

} // namespace qihe::testing
