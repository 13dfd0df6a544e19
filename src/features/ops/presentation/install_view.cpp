/*
 * Picks the guide link for a release; an empty guide string counts as absent, so it too falls back
 * to the configured link.
 */
#include "features/ops/presentation/install_view.h"

namespace qihe::ops {

QString installGuideLink(const ReleaseArtifact &target, const OpsConfig &config)
{
    const std::optional<QString> &guide = target.guideUrl();
    return guide && !guide->isEmpty() ? *guide : config.links().iosInstallGuide();
}

} // namespace qihe::ops
