/*
 * Checks and submits the new password and its confirmation. The two static message functions hold
 * the rules, and both the error getters and fieldsPass use them, so what a field shows and what
 * blocks a submit cannot differ. The getters stay silent until the base class turns showErrors on
 * at the first submit, which calls send only when both messages are empty.
 */
#include "features/auth/presentation/password_reset_password_form.h"

#include "features/auth/application/password_reset_controller.h"

namespace qihe::auth {

namespace {

// Not trimmed: a password of spaces is a password.
constexpr ResetFormField::Rule kNewPasswordRule {u"请输入新密码", u"密码包含无效字符", 0, false};
// Has no message for invalid characters, so a NUL is not reported here; it shows up in the new
// password's own message or as a mismatch.
constexpr ResetFormField::Rule kConfirmPasswordRule {u"请再次输入新密码", {}, 0, false};

} // namespace

// The null rate member means this step has no countdown: its submit label stays fixed and
// countdown ticks are not connected.
PasswordResetPasswordForm::PasswordResetPasswordForm(PasswordResetController *controller, QObject *parent)
    : PasswordResetStepForm(
        {3, u"设置新密码", u"确认重置密码", u"正在重置…", nullptr, &PasswordResetController::completing},
        controller, parent)
    , m_newPassword(kNewPasswordRule)
    , m_confirmPassword(kConfirmPasswordRule)
{ }

// The first failing check gives the message. Length is counted in UTF-8 bytes, not characters: 245
// ASCII letters pass, while common Chinese characters take 3 bytes each, so 81 of them (243) pass
// and 82 (246) fail.
QString PasswordResetPasswordForm::newPasswordMessage(const QString &text)
{
    QString message = kNewPasswordRule.message(text);
    if (message.isEmpty() && text.toUtf8().size() > kPasswordBytesLimit)
        message = QStringLiteral("密码长度不能超过 245 字节");
    return message;
}

// An empty confirmation asks for input rather than reporting a mismatch, even when the password is
// filled in.
QString PasswordResetPasswordForm::confirmPasswordMessage(
    const QString &confirmation, const QString &password)
{
    QString message = kConfirmPasswordRule.message(confirmation);
    if (message.isEmpty() && confirmation != password)
        message = QStringLiteral("两次输入的密码不一致");
    return message;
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
    return controller() ? controller()->passwordTips() : QString();
}

QString PasswordResetPasswordForm::newPasswordLabel() const
{
    return QStringLiteral("新密码");
}

QString PasswordResetPasswordForm::newPasswordError() const
{
    return showErrors() ? newPasswordMessage(newPassword()) : QString();
}

QString PasswordResetPasswordForm::newPasswordToggleTooltip() const
{
    return m_newHidden ? QStringLiteral("显示新密码") : QStringLiteral("隐藏新密码");
}

QString PasswordResetPasswordForm::confirmPasswordLabel() const
{
    return QStringLiteral("确认新密码");
}

// Depends on both texts, so editing the new password can bring up or remove this message;
// `changed` is emitted for edits of either field.
QString PasswordResetPasswordForm::confirmPasswordError() const
{
    return showErrors() ? confirmPasswordMessage(confirmPassword(), newPassword()) : QString();
}

QString PasswordResetPasswordForm::confirmPasswordToggleTooltip() const
{
    return m_confirmHidden ? QStringLiteral("显示确认密码") : QStringLiteral("隐藏确认密码");
}

// Takes the flag by reference so that both toggles share the busy check and the notification.
void PasswordResetPasswordForm::toggle(bool &hidden)
{
    if (!fieldsEnabled())
        return;
    hidden = !hidden;
    emit changed();
}

bool PasswordResetPasswordForm::fieldsPass() const
{
    return newPasswordMessage(newPassword()).isEmpty()
        && confirmPasswordMessage(confirmPassword(), newPassword()).isEmpty();
}

void PasswordResetPasswordForm::send(PasswordResetController &controller)
{
    controller.complete(confirmPassword(), newPassword());
}

void PasswordResetPasswordForm::reset()
{
    restart({&m_newPassword, &m_confirmPassword});
}

// Emits nothing, unlike reset, which goes through restart and announces the emptied fields.
void PasswordResetPasswordForm::clear()
{
    m_newPassword.clear();
    m_confirmPassword.clear();
}

} // namespace qihe::auth
