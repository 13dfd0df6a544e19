#pragma once

#include "features/ops/domain/update_decision.h"

#include <QString>

#include <optional>
#include <utility>

namespace qihe::ops {

/// The outcome of a check for updates that the student asked for: a decision or a message, never
/// both.
class UpdateCheckResult
{
public:
    static UpdateCheckResult succeeded(UpdateDecision decision)
    {
        return UpdateCheckResult(std::move(decision), std::nullopt);
    }

    static UpdateCheckResult failed(QString message)
    {
        return UpdateCheckResult(std::nullopt, std::move(message));
    }

    bool success() const { return m_decision.has_value(); }
    /// Present on success.
    const std::optional<UpdateDecision> &decision() const { return m_decision; }
    /// Present on failure.
    const std::optional<QString> &message() const { return m_message; }

    friend bool operator==(const UpdateCheckResult &, const UpdateCheckResult &) = default;

private:
    UpdateCheckResult(std::optional<UpdateDecision> decision, std::optional<QString> message)
        : m_decision(std::move(decision))
        , m_message(std::move(message))
    { }

    std::optional<UpdateDecision> m_decision;
    std::optional<QString> m_message;
};

} // namespace qihe::ops
