#pragma once

#include "features/ops/domain/ops_bootstrap.h"
#include "features/ops/domain/text_set.h"

#include <optional>

namespace qihe::ops {

/// A bootstrap together with the device's own service-operations state. It comes from the restore
/// of the stored state (with every stored announcement) and from the controller's snapshot (with
/// only the announcements active at the time). A default-constructed value is the built-in
/// bootstrap with the default local state: not refreshing, diagnostics allowed, no ignored build,
/// no marks.
class OpsState : public OpsBootstrap
{
public:
    struct Local
    {
        /// A backend refresh is running.
        bool refreshing = false;
        /// The student allows error reports and diagnostics in feedback.
        bool diagnosticsOptIn = true;
        /// The optional release build the student chose to ignore.
        std::optional<qint64> ignoredBuild;
        /// Revision keys (AppAnnouncement::revisionKey) marked read.
        TextSet readRevisionKeys;
        /// Revision keys dismissed.
        TextSet dismissedRevisionKeys;

        friend bool operator==(const Local &, const Local &) = default;
    };

    OpsState() = default;
    OpsState(OpsBootstrap bootstrap, Local local);

    bool refreshing() const { return m_local.refreshing; }
    bool diagnosticsOptIn() const { return m_local.diagnosticsOptIn; }
    const std::optional<qint64> &ignoredBuild() const { return m_local.ignoredBuild; }
    const TextSet &readRevisionKeys() const { return m_local.readRevisionKeys; }
    const TextSet &dismissedRevisionKeys() const { return m_local.dismissedRevisionKeys; }

    /// The local half on its own.
    const Local &local() const { return m_local; }

    friend bool operator==(const OpsState &, const OpsState &) = default;

private:
    Local m_local;
};

} // namespace qihe::ops
