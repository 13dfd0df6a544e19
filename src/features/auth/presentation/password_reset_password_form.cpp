#include "features/auth/presentation/password_reset_password_form.h"

#include "features/auth/application/password_reset_controller.h"
#include "features/auth/presentation/password_reset_view_rules.h"

namespace qihe::auth {

PasswordResetPasswordForm::PasswordResetPasswordForm(PasswordResetController *controller, QObject *parent)
    : QObject(parent)
    , m_controller(controller)
{
    if (!controller)
        return;
    connect(controller, &PasswordResetController::stateChanged, this, &PasswordResetPasswordForm::changed);
}

QString PasswordResetPasswordForm::newPasswordMessage(const QString &text)
{
    // Not trimmed: a password of spaces is a password.
    if (text.isEmpty())
        return QStringLiteral("请输入新密码");
    if (text.contains(QChar(u'\0')))
        return QStringLiteral("密码包含无效字符");
    if (text.toUtf8().size() > kPasswordBytesLimit)
        return QStringLiteral("密码长度不能超过 245 字节");
    return {};
}

QString PasswordResetPasswordForm::confirmPasswordMessage(
    const QString &confirmation, const QString &password)
{
    if (confirmation.isEmpty())
        return QStringLiteral("请再次输入新密码");
    if (confirmation != password)
        return QStringLiteral("两次输入的密码不一致");
    return {};
}

QString PasswordResetPasswordForm::caption() const
{
    return reset_view::stepCaption(3);
}

QString PasswordResetPasswordForm::title() const
{
    return QStringLiteral("设置新密码");
}

QString PasswordResetPasswordForm::description() const
{
    return QStringLiteral("身份验证已通过，请为统一身份认证账号设置新密码。");
}

QString PasswordResetPasswordForm::tipsTitle() const
{
    return QStringLiteral("学校密码要求");
}

QString PasswordResetPasswordForm::tips() const
{
    return m_controller ? m_controller->passwordTips() : QString();
}

QString PasswordResetPasswordForm::newPasswordLabel() const
{
    return QStringLiteral("新密码");
}

void PasswordResetPasswordForm::setNewPassword(const QString &text)
{
    m_newPassword = text;
    emit changed();
    if (m_controller)
        m_controller->clearFailureOnEdit();
}

QString PasswordResetPasswordForm::newPasswordError() const
{
    return m_showErrors ? newPasswordMessage(m_newPassword) : QString();
}

QString PasswordResetPasswordForm::newPasswordToggleTooltip() const
{
    return m_newHidden ? QStringLiteral("显示新密码") : QStringLiteral("隐藏新密码");
}

QString PasswordResetPasswordForm::confirmPasswordLabel() const
{
    return QStringLiteral("确认新密码");
}

void PasswordResetPasswordForm::setConfirmPassword(const QString &text)
{
    m_confirmPassword = text;
    emit changed();
    if (m_controller)
        m_controller->clearFailureOnEdit();
}

QString PasswordResetPasswordForm::confirmPasswordError() const
{
    return m_showErrors ? confirmPasswordMessage(m_confirmPassword, m_newPassword) : QString();
}

QString PasswordResetPasswordForm::confirmPasswordToggleTooltip() const
{
    return m_confirmHidden ? QStringLiteral("显示确认密码") : QStringLiteral("隐藏确认密码");
}

bool PasswordResetPasswordForm::fieldsEnabled() const
{
    return m_controller && !m_controller->busy();
}

QString PasswordResetPasswordForm::submitLabel() const
{
    return QStringLiteral("确认重置密码");
}

bool PasswordResetPasswordForm::submitEnabled() const
{
    return m_controller && !m_controller->busy() && !m_controller->needsStatus();
}

bool PasswordResetPasswordForm::submitLoading() const
{
    return m_controller && m_controller->completing();
}

QString PasswordResetPasswordForm::loadingLabel() const
{
    return QStringLiteral("正在重置…");
}

void PasswordResetPasswordForm::toggleNewPassword()
{
    if (!fieldsEnabled())
        return;
    m_newHidden = !m_newHidden;
    emit changed();
}

void PasswordResetPasswordForm::toggleConfirmPassword()
{
    if (!fieldsEnabled())
        return;
    m_confirmHidden = !m_confirmHidden;
    emit changed();
}

bool PasswordResetPasswordForm::submit()
{
    if (!m_controller || m_controller->busy())
        return false;
    m_showErrors = true;
    emit changed();
    if (!newPasswordMessage(m_newPassword).isEmpty()
        || !confirmPasswordMessage(m_confirmPassword, m_newPassword).isEmpty()) {
        emit invalid();
        return false;
    }
    m_controller->complete(m_confirmPassword, m_newPassword);
    return true;
}

void PasswordResetPasswordForm::reset()
{
    m_newPassword.clear();
    m_confirmPassword.clear();
    m_showErrors = false;
    emit changed();
}

void PasswordResetPasswordForm::clear()
{
    m_newPassword.clear();
    m_confirmPassword.clear();
}

} // namespace qihe::auth
