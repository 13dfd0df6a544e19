#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace qihe::auth {

class PasswordResetController;

/// Step 3 of the password-reset page: the school's password rules when it gave any, the new
/// password and its confirmation (each with a show/hide toggle), and "确认重置密码".
///
/// The two texts are taken exactly as typed, never trimmed; the new password is limited to 245
/// bytes of UTF-8, which the field's message says rather than cutting the text. Both are emptied
/// each time the page enters this step and when the page goes.
class PasswordResetPasswordForm final : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("the password-reset page's model makes its forms")
    Q_DISABLE_COPY_MOVE(PasswordResetPasswordForm)

    Q_PROPERTY(QString caption READ caption CONSTANT)
    Q_PROPERTY(QString title READ title CONSTANT)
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

    Q_PROPERTY(bool showErrors READ showErrors NOTIFY changed)
    /// The fields and the toggles.
    Q_PROPERTY(bool fieldsEnabled READ fieldsEnabled NOTIFY changed)
    Q_PROPERTY(QString submitLabel READ submitLabel CONSTANT)
    Q_PROPERTY(bool submitEnabled READ submitEnabled NOTIFY changed)
    Q_PROPERTY(bool submitLoading READ submitLoading NOTIFY changed)
    Q_PROPERTY(QString loadingLabel READ loadingLabel CONSTANT)

public:
    static constexpr qsizetype kPasswordBytesLimit = 245;

    explicit PasswordResetPasswordForm(PasswordResetController *controller, QObject *parent = nullptr);

    /// The new-password field's message for `text`; empty when it passes.
    static QString newPasswordMessage(const QString &text);
    /// The confirmation field's message for `confirmation` against `password`.
    static QString confirmPasswordMessage(const QString &confirmation, const QString &password);

    QString caption() const;
    QString title() const;
    QString description() const;
    QString tipsTitle() const;
    QString tips() const;
    QString newPasswordLabel() const;
    QString newPassword() const { return m_newPassword; }
    void setNewPassword(const QString &text);
    QString newPasswordError() const;
    bool newPasswordHidden() const { return m_newHidden; }
    QString newPasswordToggleTooltip() const;
    QString confirmPasswordLabel() const;
    QString confirmPassword() const { return m_confirmPassword; }
    void setConfirmPassword(const QString &text);
    QString confirmPasswordError() const;
    bool confirmPasswordHidden() const { return m_confirmHidden; }
    QString confirmPasswordToggleTooltip() const;
    bool showErrors() const { return m_showErrors; }
    bool fieldsEnabled() const;
    QString submitLabel() const;
    bool submitEnabled() const;
    bool submitLoading() const;
    QString loadingLabel() const;

    /// The toggles: ignored while a step runs.
    Q_INVOKABLE void toggleNewPassword();
    Q_INVOKABLE void toggleConfirmPassword();
    /// "确认重置密码" and the confirmation's keyboard action: ignored while a step runs. Shows the
    /// messages from now on; when both fields pass, sends the step with the texts as typed and
    /// answers true; otherwise signals `invalid` and answers false.
    Q_INVOKABLE bool submit();

    /// The page entered this step: both texts emptied, messages hidden.
    void reset();
    /// The page went: the texts are dropped.
    void clear();

signals:
    void changed();
    void invalid();

private:
    QPointer<PasswordResetController> m_controller;
    QString m_newPassword;
    QString m_confirmPassword;
    bool m_newHidden = true;
    bool m_confirmHidden = true;
    bool m_showErrors = false;
};

} // namespace qihe::auth
