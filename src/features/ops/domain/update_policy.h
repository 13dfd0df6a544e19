#pragma once

#include <QLatin1String>
#include <QStringView>

#include <optional>

namespace qihe::ops {

/// What the backend asks of the installed build. The wire names are the member names.
enum class UpdatePolicy {
    none, ///< nothing to install
    optional, ///< a newer release may be offered once per run
    force, ///< the app is blocked until the release is installed
};

/// The policy whose wire name equals `name` exactly; none (the optional) for any other text,
/// "Force" included.
std::optional<UpdatePolicy> updatePolicyOf(QStringView name);

/// The wire name ("optional").
QLatin1String nameOf(UpdatePolicy policy);

} // namespace qihe::ops
