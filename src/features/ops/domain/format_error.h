#pragma once

#include "core/text/format_error.h"

#include <QStringView>

namespace qihe::ops {

/// A backend answer that breaks one of the few rules the service-operations readers insist on (a
/// revision or build number that is not a positive integer, an update policy without a release,
/// an unreadable policy, feedback without times), with the message the app shows for it. The
/// repository and the controller decide what the student sees.
using FormatError = text::FormatError;

/// A revision of an announcement or a build number of a release that is not an integer above 0.
inline constexpr QStringView kInvalidRevisionMessage = u"无效的版本或修订号";
/// An optional or forced update decision that names no release.
inline constexpr QStringView kMissingArtifactMessage = u"缺少更新制品";
/// An update policy that is missing, not text, or not one of "none", "optional", "force".
inline constexpr QStringView kInvalidPolicyMessage = u"无效的更新策略";
/// A feedback history entry without a readable creation or update time.
inline constexpr QStringView kInvalidFeedbackTimeMessage = u"反馈时间无效";

} // namespace qihe::ops
