#include "features/ops/presentation/maintenance_model.h"

#include "features/ops/application/ops_controller.h"
#include "features/ops/presentation/announcement_center_model.h"

namespace qihe::ops {

MaintenanceModel::MaintenanceModel(OpsController *ops, QObject *parent)
    : QObject(parent)
    , m_ops(ops)
{
    connect(m_ops, &OpsController::changed, this, &MaintenanceModel::changed);
}

QString MaintenanceModel::title() const
{
    const QString &title = m_ops->maintenance().title();
    return title.isEmpty() ? QStringLiteral("服务维护中") : title;
}

QString MaintenanceModel::message() const
{
    const MaintenanceState &maintenance = m_ops->maintenance();
    QString message = maintenance.message().isEmpty() ? QStringLiteral("服务正在例行维护，请稍后再试。")
                                                      : maintenance.message();
    if (maintenance.estimatedRecovery())
        message += QStringLiteral("\n\n预计恢复：") + *maintenance.estimatedRecovery();
    return message;
}

QString MaintenanceModel::retryLabel() const
{
    return QStringLiteral("重新检查状态");
}

QString MaintenanceModel::retryLoadingLabel() const
{
    return QStringLiteral("正在检查…");
}

bool MaintenanceModel::retrying() const
{
    return m_ops->isRefreshing();
}

bool MaintenanceModel::showNoticeCenter() const
{
    return m_ops->maintenance().allowNoticeCenter() && !m_ops->activeAnnouncements().isEmpty();
}

QString MaintenanceModel::noticeCenterLabel() const
{
    return QStringLiteral("查看最新公告");
}

void MaintenanceModel::retry()
{
    if (m_ops->isRefreshing())
        return;
    m_ops->bootstrap(true);
}

AnnouncementCenterModel *MaintenanceModel::createNoticeCenter()
{
    return new AnnouncementCenterModel(m_ops, false);
}

} // namespace qihe::ops
