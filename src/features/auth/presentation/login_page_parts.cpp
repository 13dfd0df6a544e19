/*
 * Builds the models the login page shows: setOps() makes the banner and notice models over one
 * controller and replaces them when the controller changes, while createPasswordResetPage() wraps
 * a given controller in a page model and hands that to QML.
 */
#include "features/auth/presentation/login_page_parts.h"

#include "features/ops/application/ops_controller.h"
#include "features/ops/domain/feature_keys.h"
#include "shared/widgets/handed_to_qml.h"

#include <QQmlEngine>

#include <memory>

namespace qihe::auth {

using widgets::handedToQml;

LoginPageParts::LoginPageParts(QObject *parent)
    : QObject(parent)
{ }

LoginPageParts::~LoginPageParts() = default;

ops::OpsController *LoginPageParts::ops() const
{
    return m_ops;
}

void LoginPageParts::setOps(ops::OpsController *ops)
{
    auto *controller = ops;
    if (controller == m_ops)
        return;
    // The old models go before the new ones are made, and opsChanged() comes last, so a binding
    // that re-reads on it gets the new set, or nulls when the controller is null.
    delete m_banners;
    delete m_passwordNotice;
    delete m_wechatNotice;
    m_banners = nullptr;
    m_passwordNotice = nullptr;
    m_wechatNotice = nullptr;
    m_ops = controller;
    if (controller) {
        m_banners = new ops::AnnouncementBannersModel(
            controller, ops::AnnouncementBannersModel::Placement::login, this);
        m_passwordNotice = new ops::ModuleNoticeModel(controller, ops::kFeatureAuthPassword.toString(), this);
        m_wechatNotice = new ops::ModuleNoticeModel(controller, ops::kFeatureAuthWechat.toString(), this);
    }
    emit opsChanged();
}

PasswordResetPageModel *LoginPageParts::createPasswordResetPage(
    QObject *controller, const QString &accountName)
{
    auto *reset = qobject_cast<PasswordResetController *>(controller);
    if (!reset)
        return nullptr;
    // The factory handed the controller to QML; from here on the page's model owns it.
    QQmlEngine::setObjectOwnership(reset, QQmlEngine::CppOwnership);
    // A QObject parent would delete the controller as well, so it is detached before the
    // unique_ptr becomes its one owner.
    reset->setParent(nullptr);
    return handedToQml(
        new PasswordResetPageModel(std::unique_ptr<PasswordResetController>(reset), accountName));
}

} // namespace qihe::auth
