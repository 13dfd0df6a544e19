#pragma once

#include "features/auth/presentation/password_reset_step_form.h"

#include <QString>
#include <QtQml/qqmlregistration.h>

namespace qihe::auth {

/// Step 3 of the password-reset page: the school's password rules when it gave any, the new
/// password and its confirmation (each with a show/hide toggle), and "确认重置密码".
///
/// The two texts are taken exactly as typed, never trimmed; the new password is limited to 245
/// bytes of UTF-8, which the field's message says rather than cutting the text. Both are emptied
/// each time the page enters this step and when the page goes. "确认重置密码" sends them once both
/// fields pass.
class PasswordResetPasswordForm final : public qihe::auth::PasswordResetStepForm
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("the password-reset page's model makes its forms")
    Q_DISABLE_COPY_MOVE(PasswordResetPasswordForm)

    Q_PROPERTY(QString description READ description CONSTANT)

    /// The "学校密码要求" banner shows the tips when there are any.
    Q_PROPERTY(QString tipsTitle READ tipsTitle CONSTANT)
    Q_PROPERTY(QString tips READ tips NOTIFY changed)

    Q_PROPERTY(QString newPasswordLabel READ newPasswordLabel CONSTANT)
    Q_PROPERTY(QString newPassword READ newPassword WRITE setNewPassword NOTIFY changed)
    Q_PROPERTY(QString newPasswordError READ newPasswordError NOTIFY changed)
    Q_PROPERTY(bool newPasswordHidden READ newPasswordHidden NOTIFY changed)
    /// "显示新密码" while hidden, "隐藏新密码" while shown.
    Q_PROPERTY(QString newPasswordToggleTooltip READ newPasswordToggleTooltip NOTIFY changed)

    Q_PROPERTY(QString confirmPasswordLabel READ confirmPasswordLabel CONSTANT)
    Q_PROPERTY(QString confirmPassword READ confirmPassword WRITE setConfirmPassword NOTIFY changed)
    Q_PROPERTY(QString confirmPasswordError READ confirmPasswordError NOTIFY changed)
    Q_PROPERTY(bool confirmPasswordHidden READ confirmPasswordHidden NOTIFY changed)
    Q_PROPERTY(QString confirmPasswordToggleTooltip READ confirmPasswordToggleTooltip NOTIFY changed)

public:
    static constexpr qsizetype kPasswordBytesLimit = 245;

    explicit PasswordResetPasswordForm(PasswordResetController *controller, QObject *parent = nullptr);

    /// The new-password field's message for `text`; empty when it passes.
    static QString newPasswordMessage(const QString &text);
    /// The confirmation field's message for `confirmation` against `password`.
    static QString confirmPasswordMessage(const QString &confirmation, const QString &password);

    QString description() const;
    QString tipsTitle() const;
    QString tips() const;
    QString newPasswordLabel() const;
    QString newPassword() const { return m_newPassword.text(); }
    void setNewPassword(const QString &text) { edit(m_newPassword, text); }
    QString newPasswordError() const;
    bool newPasswordHidden() const { return m_newHidden; }
    QString newPasswordToggleTooltip() const;
    QString confirmPasswordLabel() const;
    QString confirmPassword() const { return m_confirmPassword.text(); }
    void setConfirmPassword(const QString &text) { edit(m_confirmPassword, text); }
    QString confirmPasswordError() const;
    bool confirmPasswordHidden() const { return m_confirmHidden; }
    QString confirmPasswordToggleTooltip() const;

    /// The toggles: ignored while a step runs.
    Q_INVOKABLE void toggleNewPassword() { toggle(m_newHidden); }
    Q_INVOKABLE void toggleConfirmPassword() { toggle(m_confirmHidden); }

    /// The page entered this step: both texts emptied, messages hidden.
    void reset();
    /// The page went: the texts are dropped.
    void clear();

private:
    bool fieldsPass() const override;
    void send(PasswordResetController &controller) override;
    void toggle(bool &hidden);

    ResetFormField m_newPassword;
    ResetFormField m_confirmPassword;
    bool m_newHidden = true;
    bool m_confirmHidden = true;
};

} // namespace qihe::auth
