#pragma once

#include "features/campus/domain/campus_failure.h"

#include <QCoroTask>
#include <QTest>

#include <variant>

namespace qihe::testing {

/// What a campus call ended with: its value or its failure (monostate only before it ends, since
/// QCoro::waitFor needs a default value).
template <typename T> using CampusOutcome = std::variant<std::monostate, T, campus::CampusFailure>;

/// Awaits a campus call and keeps its failure as a value (QCoro::waitFor never returns from a
/// task that throws).
template <typename T> QCoro::Task<CampusOutcome<T>> campusOutcomeOf(QCoro::Task<T> call)
{
    try {
        T value = co_await std::move(call);
        co_return value;
    } catch (const campus::CampusFailure &failure) {
        co_return failure;
    }
}

/// Runs the call to its end and returns its outcome.
template <typename T> CampusOutcome<T> waitForOutcome(QCoro::Task<T> call)
{
    return QCoro::waitFor(campusOutcomeOf(std::move(call)));
}

template <typename T> campus::CampusFailure failureOf(const CampusOutcome<T> &outcome)
{
    if (const auto *failure = std::get_if<campus::CampusFailure>(&outcome))
        return *failure;
    qFatal("expected a campus failure, got %s", outcome.index() == 0 ? "nothing" : "a value");
}

template <typename T> T valueOf(const CampusOutcome<T> &outcome)
{
    if (const auto *value = std::get_if<T>(&outcome))
        return *value;
    if (const auto *failure = std::get_if<campus::CampusFailure>(&outcome))
        qFatal("expected a value, got %s", failure->what());
    qFatal("expected a value, got nothing");
}

} // namespace qihe::testing
