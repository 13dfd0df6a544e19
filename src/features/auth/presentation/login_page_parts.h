#pragma once

#include "features/auth/application/password_reset_controller.h"
#include "features/auth/presentation/password_reset_page_model.h"
#include "features/ops/presentation/announcement_banners_model.h"
#include "features/ops/presentation/module_notice_model.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

Q_MOC_INCLUDE("features/ops/application/ops_controller.h")

namespace qihe::ops {
class OpsController;
}

namespace qihe::auth {

/// What the login page makes for itself from what the root gives it: the service-operations parts
/// it shows (the login announcements, the notices of "auth.password" and "auth.wechat") and the
/// password-reset page's model over a controller made by the root's factory.
///
///   LoginPageParts { id: parts; ops: page.ops }
///
/// Not final: QML creates it through a type derived from it.
class LoginPageParts : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_DISABLE_COPY_MOVE(LoginPageParts)
    /// The service-operations controller; set once.
    Q_PROPERTY(qihe::ops::OpsController *ops READ ops WRITE setOps NOTIFY opsChanged REQUIRED)
    /// The login announcements; null until `ops` is set.
    Q_PROPERTY(qihe::ops::AnnouncementBannersModel *banners READ banners NOTIFY opsChanged)
    /// The notice of "auth.password", under the announcements.
    Q_PROPERTY(qihe::ops::ModuleNoticeModel *passwordNotice READ passwordNotice NOTIFY opsChanged)
    /// The notice of "auth.wechat", above the WeChat button.
    Q_PROPERTY(qihe::ops::ModuleNoticeModel *wechatNotice READ wechatNotice NOTIFY opsChanged)

public:
    explicit LoginPageParts(QObject *parent = nullptr);
    ~LoginPageParts() override;

    ops::OpsController *ops() const;
    void setOps(ops::OpsController *ops);
    ops::AnnouncementBannersModel *banners() const { return m_banners; }
    ops::ModuleNoticeModel *passwordNotice() const { return m_passwordNotice; }
    ops::ModuleNoticeModel *wechatNotice() const { return m_wechatNotice; }

    /// The password-reset page's model for one visit, over `controller` (a PasswordResetController
    /// the root's factory made, which the model takes over) with the login page's trimmed
    /// `accountName`. Owned by the caller (QML); null without a controller.
    Q_INVOKABLE qihe::auth::PasswordResetPageModel *createPasswordResetPage(
        QObject *controller, const QString &accountName);

signals:
    void opsChanged();

private:
    QPointer<ops::OpsController> m_ops;
    ops::AnnouncementBannersModel *m_banners = nullptr;
    ops::ModuleNoticeModel *m_passwordNotice = nullptr;
    ops::ModuleNoticeModel *m_wechatNotice = nullptr;
};

} // namespace qihe::auth
