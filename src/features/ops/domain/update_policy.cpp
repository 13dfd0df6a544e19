/*
 * Translates update policies to wire names and back; the reader compares against nameOf(), so both
 * directions share one spelling.
 */
#include "features/ops/domain/update_policy.h"

namespace qihe::ops {

std::optional<UpdatePolicy> updatePolicyOf(QStringView name)
{
    // A policy missing from this list would read as nullopt even if nameOf() knew it.
    for (const auto policy : {UpdatePolicy::none, UpdatePolicy::optional, UpdatePolicy::force}) {
        if (name == nameOf(policy))
            return policy;
    }
    return std::nullopt;
}

QLatin1String nameOf(UpdatePolicy policy)
{
    switch (policy) {
    case UpdatePolicy::none:
        return QLatin1String("none");
    case UpdatePolicy::optional:
        return QLatin1String("optional");
    case UpdatePolicy::force:
        return QLatin1String("force");
    }
    return QLatin1String("none");
}

} // namespace qihe::ops
