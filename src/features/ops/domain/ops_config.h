#pragma once

#include "core/text/json.h"
#include "features/ops/domain/ops_links.h"

#include <QString>

namespace qihe::ops {

/// The small configuration of the bootstrap answer. A default-constructed value is the
/// configuration of an empty object: fallback links, the built-in disclaimer, diagnostics on and
/// a 300-second refresh cool-down.
class OpsConfig
{
public:
    struct Fields
    {
        OpsLinks links = OpsLinks::fallbacks();
        QString aboutDisclaimer = builtInDisclaimer();
        bool diagnosticsEnabled = true;
        int refreshCooldownSeconds = 300;

        friend bool operator==(const Fields &, const Fields &) = default;
    };

    OpsConfig() = default;
    explicit OpsConfig(Fields fields);

    /// Reads the "config" object: "links" (OpsLinks::fromJson); "aboutDisclaimer" a non-empty
    /// text, else builtInDisclaimer(); "diagnosticsEnabled" false only for JSON false;
    /// "refreshCooldownSeconds" an integer limited to 0..86400, 300 otherwise.
    static OpsConfig fromJson(const Json &object);

    /// The app's own disclaimer: two paragraphs separated by an empty line.
    static QString builtInDisclaimer();

    const OpsLinks &links() const { return m_fields.links; }
    const QString &aboutDisclaimer() const { return m_fields.aboutDisclaimer; }
    /// The backend's switch for error reports and diagnostics in feedback.
    bool diagnosticsEnabled() const { return m_fields.diagnosticsEnabled; }
    /// How long after a successful refresh a return to the foreground refreshes again.
    int refreshCooldownSeconds() const { return m_fields.refreshCooldownSeconds; }

    friend bool operator==(const OpsConfig &, const OpsConfig &) = default;

private:
    Fields m_fields;
};

} // namespace qihe::ops
