#pragma once

#include "core/async/clock.h"
#include "core/text/json.h"
#include "features/ops/domain/release_artifact.h"
#include "features/ops/domain/update_policy.h"

#include <optional>

namespace qihe::ops {

/// The backend's update policy for the installed build and the release it points at. A
/// default-constructed decision is the decision "none": policy none, no target, no current
/// latest release, no check time.
class UpdateDecision
{
public:
    struct Fields
    {
        UpdatePolicy policy = UpdatePolicy::none;
        /// The release to install; present whenever the policy is not none, for a read decision.
        std::optional<ReleaseArtifact> target;
        /// The newest release of the channel, for display only.
        std::optional<ReleaseArtifact> currentLatest;
        std::optional<async::Instant> checkedAt;

        friend bool operator==(const Fields &, const Fields &) = default;
    };

    UpdateDecision() = default;
    /// Takes the fields as given; fromJson() is the checked way in.
    explicit UpdateDecision(Fields fields);

    /// Reads an update object. "policy" first: a text equal to "none", "optional" or "force",
    /// else FormatError "无效的更新策略". "target" and "currentLatest": an object is read as a
    /// release (its FormatError is this reader's), anything else is none; a policy other than
    /// none without a target fails with FormatError "缺少更新制品". "checkedAt" by the instant
    /// rule. "minSupportedBuild" is not kept. Whether the release suits the installed build is
    /// the repository's check, not this reader's.
    static UpdateDecision fromJson(const Json &object);

    UpdatePolicy policy() const { return m_fields.policy; }
    const std::optional<ReleaseArtifact> &target() const { return m_fields.target; }
    const std::optional<ReleaseArtifact> &currentLatest() const { return m_fields.currentLatest; }
    const std::optional<async::Instant> &checkedAt() const { return m_fields.checkedAt; }

    /// A release is offered: the policy is not none and there is a target.
    bool hasUpdate() const { return m_fields.policy != UpdatePolicy::none && m_fields.target.has_value(); }

    /// The app is blocked until the target is installed: policy force with a target.
    bool blocksApp() const { return m_fields.policy == UpdatePolicy::force && m_fields.target.has_value(); }

    friend bool operator==(const UpdateDecision &, const UpdateDecision &) = default;

private:
    Fields m_fields;
};

} // namespace qihe::ops
