#include "features/ops/presentation/install_box_model.h"

#include "features/ops/application/ops_controller.h"
#include "features/ops/presentation/page_effects.h"

namespace qihe::ops {

InstallBoxModel::InstallBoxModel(OpsController *ops, QObject *parent)
    : QObject(parent)
    , m_ops(ops)
{
    connect(m_ops, &OpsController::changed, this, &InstallBoxModel::changed);
    connect(m_ops->installController(), &UpdateInstallController::changed, this, &InstallBoxModel::changed);
}

InstallView InstallBoxModel::installView() const
{
    return installViewOf(m_ops->installController()->state());
}

bool InstallBoxModel::installBusy() const
{
    return m_ops->installController()->state().inProgress();
}

void InstallBoxModel::install()
{
    const std::optional<ReleaseArtifact> release = target();
    if (!release || installBusy())
        return;
    m_ops->installController()->startInstall(*release);
}

void InstallBoxModel::openGuide()
{
    const std::optional<ReleaseArtifact> release = target();
    if (!release)
        return;
    openExternalLink(installGuideLink(*release, m_ops->config()));
}

void InstallBoxModel::copyLink()
{
    const std::optional<ReleaseArtifact> release = target();
    if (!release)
        return;
    copyPlainText(release->downloadUrl());
    emit messageRequested(QString::fromUtf16(kInstallLinkCopiedMessage), kMessageDurationMs);
}

void InstallBoxModel::openPermissionSettings()
{
    m_ops->installController()->openInstallPermissionSettings();
}

} // namespace qihe::ops
