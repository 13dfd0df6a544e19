/*
 * Turns a JSON update object into an UpdateDecision. The values gather in a local Fields and
 * become a decision only at the end, so an exception on the way leaves no half-read decision
 * behind.
 */
#include "features/ops/domain/update_decision.h"

#include "features/ops/domain/format_error.h"
#include "features/ops/domain/json_rules.h"

namespace qihe::ops {

namespace {

// A release member: an object is read (and may fail the decision); anything else is none.
std::optional<ReleaseArtifact> artifact(const Json &value)
{
    if (!value.is_object())
        return std::nullopt;
    return ReleaseArtifact::fromJson(value);
}

} // namespace

UpdateDecision::UpdateDecision(Fields fields)
    : m_fields(std::move(fields))
{ }

UpdateDecision UpdateDecision::fromJson(const Json &object)
{
    const Json &policy = rules::member(object, "policy");
    const auto read = policy.is_string() ? updatePolicyOf(rules::plainText(policy)) : std::nullopt;
    if (!read)
        throw FormatError(kInvalidPolicyMessage);
    Fields f;
    f.policy = *read;
    f.target = artifact(rules::member(object, "target"));
    // With "force", a target that is null or a string was read as none and fails here; with "none"
    // the target may be absent or present.
    if (f.policy != UpdatePolicy::none && !f.target)
        throw FormatError(kMissingArtifactMessage);
    f.currentLatest = artifact(rules::member(object, "currentLatest"));
    f.checkedAt = rules::date(rules::member(object, "checkedAt"));
    return UpdateDecision(std::move(f));
}

} // namespace qihe::ops
