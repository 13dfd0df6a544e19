#pragma once

#include "core/text/json.h"

#include <QCoroTask>

namespace qihe::ops {

/// Where the device keeps its service-operations state: one JSON object whose members are all
/// optional ("cachedBootstrapJson", "lockedForceUpdateJson", "feedbackReceiptTokens",
/// "ignoredBuild", "diagnosticsOptIn", "readRevisionKeys", "dismissedRevisionKeys"). Each writer
/// changes only its own members.
class OpsStore
{
public:
    virtual ~OpsStore() = default;

    /// The stored object; an empty one when nothing is stored.
    virtual QCoro::Task<Json> read() = 0;

    /// Merges the members of `changes` (an object) into the stored object, replacing members of
    /// the same key. Writes land one after another in the order they were asked for.
    virtual QCoro::Task<> write(Json changes) = 0;
};

} // namespace qihe::ops
