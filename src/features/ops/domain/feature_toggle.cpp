/*
 * Turns one switch object into a toggle by passing each member through a shared JSON rule. A
 * malformed "enabled" leaves the feature on.
 */
#include "features/ops/domain/feature_toggle.h"

#include "features/ops/domain/json_rules.h"

namespace qihe::ops {

FeatureToggle::FeatureToggle(bool enabled, QString notice, AnnouncementSeverity severity)
    : m_enabled(enabled)
    , m_notice(std::move(notice))
    , m_severity(severity)
{ }

FeatureToggle FeatureToggle::fromJson(const Json &object)
{
    return FeatureToggle(rules::falseOnly(rules::member(object, "enabled")),
        rules::plainText(rules::member(object, "notice")),
        rules::severity(rules::member(object, "severity")));
}

} // namespace qihe::ops
