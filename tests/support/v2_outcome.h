#pragma once

#include "core/network/v2_failure.h"
#include "core/text/json.h"

#include <QCoroTask>

#include <variant>

namespace qihe::testing {

/// What one transport call ended with: the reply's data object or the failure.
using V2Outcome = std::variant<Json, network::V2Failure>;

/// Awaits a transport call and keeps its failure as a value (QCoro::waitFor never returns from a
/// task that throws).
inline QCoro::Task<V2Outcome> outcomeOf(QCoro::Task<Json> call)
{
    try {
        Json data = co_await std::move(call);
        co_return data;
    } catch (const network::V2Failure &failure) {
        co_return failure;
    }
}

} // namespace qihe::testing
