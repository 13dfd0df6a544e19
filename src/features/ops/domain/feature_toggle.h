#pragma once

#include "core/text/json.h"
#include "features/ops/domain/announcement_severity.h"

#include <QString>

namespace qihe::ops {

/// One feature switch of the backend (keys in feature_keys.h). A default-constructed toggle is
/// what a key the backend did not send means: enabled, no notice, severity info.
class FeatureToggle
{
public:
    FeatureToggle() = default;
    FeatureToggle(bool enabled, QString notice, AnnouncementSeverity severity);

    /// Reads one switch: "enabled" is false only for JSON false (missing, null and "no" enable);
    /// "notice" a text as sent; "severity" one of the four names, else info.
    static FeatureToggle fromJson(const Json &object);

    bool enabled() const { return m_enabled; }
    /// Shown by the module notice banner and the blocked-entry messages; untrimmed.
    const QString &notice() const { return m_notice; }
    AnnouncementSeverity severity() const { return m_severity; }

    friend bool operator==(const FeatureToggle &, const FeatureToggle &) = default;

private:
    bool m_enabled = true;
    QString m_notice;
    AnnouncementSeverity m_severity = AnnouncementSeverity::info;
};

} // namespace qihe::ops
