/*
 * Joins an update screen's buttons to the service controller. The controller and its install
 * controller both feed the one changed signal, so the install box is read again whenever either
 * moves; no install state is cached here. The release actions ask the subclass for its target at
 * the moment of the press and do nothing without one.
 */
#include "features/ops/presentation/install_box_model.h"

#include "features/ops/application/ops_controller.h"
#include "features/ops/presentation/page_effects.h"

namespace qihe::ops {

InstallBoxModel::InstallBoxModel(QObject *parent)
    : QObject(parent)
{ }

InstallBoxModel::InstallBoxModel(OpsController *ops, QObject *parent)
    : QObject(parent)
{
    // During construction the virtual opsChanged() resolves to this class's empty version, so a
    // subclass has to do its own start-up work in its constructor.
    setOps(ops);
}

void InstallBoxModel::setOps(OpsController *ops)
{
    if (ops == m_ops)
        return;
    if (m_ops) {
        disconnect(m_ops, nullptr, this, nullptr);
        // The install controller is a separate sender: dropping only the connections of m_ops
        // would leave its updates arriving.
        disconnect(m_ops->installController(), nullptr, this, nullptr);
    }
    m_ops = ops;
    if (m_ops) {
        connect(m_ops, &OpsController::changed, this, &InstallBoxModel::changed);
        connect(m_ops->installController(), &UpdateInstallController::changed, this, &InstallBoxModel::changed);
    }
    opsChanged();
    emit changed();
}

InstallView InstallBoxModel::installView() const
{
    // Without a controller a default-constructed state is worded, so the getters built on this
    // need no null check.
    return installViewOf(m_ops ? m_ops->installController()->state() : UpdateInstallState());
}

bool InstallBoxModel::installBusy() const
{
    return m_ops && m_ops->installController()->state().inProgress();
}

void InstallBoxModel::install()
{
    const std::optional<ReleaseArtifact> release = target();
    if (!release || installBusy() || !m_ops)
        return;
    m_ops->installController()->startInstall(*release);
}

void InstallBoxModel::openGuide()
{
    const std::optional<ReleaseArtifact> release = target();
    if (!release || !m_ops)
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
    if (m_ops)
        m_ops->installController()->openInstallPermissionSettings();
}

} // namespace qihe::ops
