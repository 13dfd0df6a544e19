/*
 * Fills the maintenance record member by member through the lenient rules, so null or a non-object
 * yields the same value as the default constructor.
 */
#include "features/ops/domain/maintenance_state.h"

#include "features/ops/domain/json_rules.h"

namespace qihe::ops {

MaintenanceState::MaintenanceState(Fields fields)
    : m_fields(std::move(fields))
{ }

MaintenanceState MaintenanceState::fromJson(const Json &object)
{
    Fields f;
    f.enabled = rules::trueOnly(rules::member(object, "enabled"));
    f.bypassed = rules::trueOnly(rules::member(object, "bypassed"));
    // Opposite rule to the two flags above: a missing member or the text "false" leaves this true.
    f.allowNoticeCenter = rules::falseOnly(rules::member(object, "allowNoticeCenter"));
    f.title = rules::plainText(rules::member(object, "title"));
    f.message = rules::plainText(rules::member(object, "message"));
    f.estimatedRecovery = rules::optionalString(rules::member(object, "estimatedRecovery"));
    return MaintenanceState(std::move(f));
}

} // namespace qihe::ops
