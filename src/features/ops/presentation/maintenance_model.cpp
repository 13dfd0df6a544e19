/*
 * Turns the controller's maintenance state into the texts and button states of the maintenance
 * page. The getters compute their values on each read and hold nothing back, so forwarding the
 * controller's changed signal is enough to keep the page current. Without a controller the default
 * texts show and the buttons' conditions are false.
 */
#include "features/ops/presentation/maintenance_model.h"

#include "features/ops/application/ops_controller.h"

namespace qihe::ops {

MaintenanceModel::MaintenanceModel(QObject *parent)
    : QObject(parent)
{ }

MaintenanceModel::MaintenanceModel(OpsController *ops, QObject *parent)
    : QObject(parent)
{
    setOps(ops);
}

void MaintenanceModel::setOps(OpsController *ops)
{
    if (ops == m_ops)
        return;
    if (m_ops)
        disconnect(m_ops, nullptr, this, nullptr);
    m_ops = ops;
    if (m_ops)
        connect(m_ops, &OpsController::changed, this, &MaintenanceModel::changed);
    emit changed();
}

QString MaintenanceModel::title() const
{
    const QString title = m_ops ? m_ops->maintenance().title() : QString();
    return title.isEmpty() ? QStringLiteral("服务维护中") : title;
}

QString MaintenanceModel::message() const
{
    // One copy of the state serves both paragraphs. A message "A" with the recovery "18:00" gives
    // "A", an empty line, then "预计恢复：18:00"; without a recovery the message stands alone.
    const MaintenanceState maintenance = m_ops ? m_ops->maintenance() : MaintenanceState();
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
    return m_ops && m_ops->isRefreshing();
}

bool MaintenanceModel::showNoticeCenter() const
{
    return m_ops && m_ops->maintenance().allowNoticeCenter() && !m_ops->activeAnnouncements().isEmpty();
}

QString MaintenanceModel::noticeCenterLabel() const
{
    return QStringLiteral("查看最新公告");
}

void MaintenanceModel::retry()
{
    // The same condition as retrying(), checked again here so that a call arriving before the
    // button is disabled starts no second refresh.
    if (!m_ops || m_ops->isRefreshing())
        return;
    m_ops->bootstrap(true);
}

} // namespace qihe::ops
