#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

Q_MOC_INCLUDE("features/ops/application/ops_controller.h")

namespace qihe::ops {

class OpsController;

/// The maintenance page, shown by the app root (objectName pageKey, on its own navigator) while
/// maintenance blocks the app. One state panel (neutral tone, an engineering icon) on the soft
/// backdrop: the title, the message, the filled retry button (refresh icon, objectName retryKey)
/// and, when the backend allows it and an announcement is active, the outlined button to the
/// announcement center (announcement icon). Follows the controller live. The page makes it:
///
///     MaintenanceModel { ops: page.ops }
// Not final: QML makes it through a type derived from it.
class MaintenanceModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_DISABLE_COPY_MOVE(MaintenanceModel)
    /// The service operations; set once.
    Q_PROPERTY(qihe::ops::OpsController *ops READ ops WRITE setOps NOTIFY changed REQUIRED)
    /// The maintenance title, or "服务维护中".
    Q_PROPERTY(QString title READ title NOTIFY changed)
    /// Paragraphs separated by an empty line: the maintenance message (or "服务正在例行维护，请稍后
    /// 再试。"), then "预计恢复：" and the estimated recovery as the backend wrote it, when given.
    Q_PROPERTY(QString message READ message NOTIFY changed)
    /// "重新检查状态"; while a refresh runs the button shows its loading state with
    /// retryLoadingLabel and is disabled.
    Q_PROPERTY(QString retryLabel READ retryLabel CONSTANT)
    Q_PROPERTY(QString retryLoadingLabel READ retryLoadingLabel CONSTANT)
    Q_PROPERTY(bool retrying READ retrying NOTIFY changed)
    /// The button "查看最新公告" is shown.
    Q_PROPERTY(bool showNoticeCenter READ showNoticeCenter NOTIFY changed)
    Q_PROPERTY(QString noticeCenterLabel READ noticeCenterLabel CONSTANT)
    Q_PROPERTY(QString pageKey READ pageKey CONSTANT)
    Q_PROPERTY(QString retryKey READ retryKey CONSTANT)

public:
    static constexpr QLatin1String kPageKey {"ops.maintenance"};
    static constexpr QLatin1String kRetryKey {"maintenance.retry"};

    explicit MaintenanceModel(QObject *parent = nullptr);
    /// The page over `ops`.
    explicit MaintenanceModel(OpsController *ops, QObject *parent = nullptr);

    OpsController *ops() const { return m_ops; }
    void setOps(OpsController *ops);

    QString title() const;
    QString message() const;
    QString retryLabel() const;
    QString retryLoadingLabel() const;
    bool retrying() const;
    bool showNoticeCenter() const;
    QString noticeCenterLabel() const;
    QString pageKey() const { return kPageKey; }
    QString retryKey() const { return kRetryKey; }

    /// Refreshes from the backend at once, past the cool-down. Ignored while a refresh runs.
    Q_INVOKABLE void retry();

signals:
    void changed();

private:
    QPointer<OpsController> m_ops;
};

} // namespace qihe::ops
