#pragma once

#include "features/auth/domain/password_reset_enums.h"
#include "features/auth/presentation/password_reset_identity_form.h"
#include "features/auth/presentation/password_reset_password_form.h"
#include "features/auth/presentation/password_reset_verify_form.h"
#include "features/auth/presentation/password_reset_view_rules.h"

#include <QObject>
#include <QString>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <memory>

namespace qihe::auth {

class PasswordResetController;

/// The password-reset page: one visit of it, over the page's own controller.
///
/// The page shows one body per phase (bodyKey): the loading panel, one of the three step forms,
/// the panel of a verification step without methods, or an outcome view (the panels come as
/// `panel`). Bodies slide forwards as the flow advances and backwards when it falls back (a
/// restart from the expired or failed view). Under each step form: the failure banner, and the
/// school's own reset page, which opens outside the app (the backend's address, else the built-in
/// one). A failure that is new while a step waits for the student, or a submit attempt with a
/// field at fault, signals the error (the page shakes the form unless motion is reduced).
///
/// Leaving goes through close() and closeWithAccount(), refused while a step runs: from a step
/// the flow is aborted first (waited for at most 600 ms); `closed` then tells the page to pop,
/// with the trimmed account name from the completed and unknown views. The page disposes of the
/// model when it goes, which disposes of the controller and ends its requests.
class PasswordResetPageModel final : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("whoever opens the password-reset page makes its model")
    Q_DISABLE_COPY_MOVE(PasswordResetPageModel)

    Q_PROPERTY(qihe::auth::PasswordResetTexts texts READ texts CONSTANT)
    Q_PROPERTY(qihe::auth::PasswordResetIdentityForm *identity READ identity CONSTANT)
    Q_PROPERTY(qihe::auth::PasswordResetVerifyForm *verify READ verify CONSTANT)
    Q_PROPERTY(qihe::auth::PasswordResetPasswordForm *password READ password CONSTANT)

    Q_PROPERTY(qihe::auth::password_reset::PasswordResetPhase phase READ phase NOTIFY changed)
    /// "starting", "identity", "verify", "verify-empty", "reset", "completed", "unknown",
    /// "unavailable", "expired" or "failed".
    Q_PROPERTY(QString bodyKey READ bodyKey NOTIFY changed)
    /// The body is a panel (not a step form): `panel` describes it.
    Q_PROPERTY(bool panelShown READ panelShown NOTIFY changed)
    Q_PROPERTY(qihe::auth::PasswordResetPanel panel READ panel NOTIFY changed)
    /// The slide of the last body change: +1 forwards, -1 backwards.
    Q_PROPERTY(int direction READ direction NOTIFY changed)

    /// A step runs.
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    /// The close button is enabled: no step runs and the page is not closing already.
    Q_PROPERTY(bool canClose READ canClose NOTIFY changed)
    Q_PROPERTY(bool closing READ closing NOTIFY changed)

    Q_PROPERTY(qihe::auth::PasswordResetBanner banner READ banner NOTIFY changed)
    /// The step header's countdown to the flow's expiry, "01:35 后过期"; empty when hidden.
    Q_PROPERTY(QString expiryText READ expiryText NOTIFY changed)
    /// Under a minute left: the countdown takes the warning colour.
    Q_PROPERTY(bool expiryWarning READ expiryWarning NOTIFY changed)
    /// "使用学校官方网页找回" under the forms.
    Q_PROPERTY(bool officialLinkEnabled READ officialLinkEnabled NOTIFY changed)

public:
    /// Takes the controller of this visit and the account name the login page typed.
    PasswordResetPageModel(std::unique_ptr<PasswordResetController> controller, const QString &accountName,
        QObject *parent = nullptr);
    ~PasswordResetPageModel() override;

    PasswordResetController *controller() const { return m_controller.get(); }

    PasswordResetTexts texts() const { return {}; }
    PasswordResetIdentityForm *identity() const { return m_identity; }
    PasswordResetVerifyForm *verify() const { return m_verify; }
    PasswordResetPasswordForm *password() const { return m_password; }
    PasswordResetPhase phase() const;
    QString bodyKey() const;
    bool panelShown() const;
    PasswordResetPanel panel() const;
    int direction() const { return m_direction; }
    bool busy() const;
    bool canClose() const;
    bool closing() const;
    PasswordResetBanner banner() const;
    QString expiryText() const;
    bool expiryWarning() const;
    bool officialLinkEnabled() const { return !busy(); }

    /// After the page's first frame: starts the flow when none was started yet.
    Q_INVOKABLE void startIfIdle();
    /// "重新开始" of the expired and failed views.
    Q_INVOKABLE void restart();
    /// "查询进度" of the failure banner and "查询当前进度" of the unknown view.
    Q_INVOKABLE void refreshStatus();
    /// The close button and "返回登录" of the panels that leave without a result.
    Q_INVOKABLE void close();
    /// A back request, and the buttons of the completed and unknown views: leaves with the
    /// trimmed account name when the flow is completed or unknown and the name is not empty.
    Q_INVOKABLE void closeWithAccount();
    /// Opens the school's own reset page outside the app; says so when nothing could open it.
    Q_INVOKABLE void openOfficial();
    /// Runs a panel button's "action".
    Q_INVOKABLE void runPanelAction(const QString &action);
    /// The page goes: the controller is disposed of (its requests end) and the passwords dropped.
    Q_INVOKABLE void dispose();

signals:
    void changed();
    /// Haptic and, unless motion is reduced, the shake of the form.
    void errorSignalled();
    /// Show `text` for 4 seconds.
    void messageRequested(const QString &text);
    /// Pop the page; `accountName` is its result, empty for none.
    void closed(const QString &accountName);

private:
    void stateChanged();

    std::unique_ptr<PasswordResetController> m_controller;
    PasswordResetIdentityForm *m_identity;
    PasswordResetVerifyForm *m_verify;
    PasswordResetPasswordForm *m_password;
    PasswordResetPhase m_lastPhase;
    qint64 m_lastFailure;
    int m_direction = 1;
    bool m_disposed = false;
};

} // namespace qihe::auth
