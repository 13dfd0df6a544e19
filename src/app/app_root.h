#pragma once

#include "app/qihe_app_state.h"
#include "app/root_prompts.h"
#include "features/auth/presentation/auth_gate_model.h"
#include "features/ops/application/ops_controller.h"
#include "shared/theme/theme_settings.h"

#include <QObject>
#include <QPointer>
#include <QQuickWindow>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>

Q_MOC_INCLUDE("features/auth/application/password_reset_controller.h")
Q_MOC_INCLUDE("features/auth/presentation/login_page_model.h")
Q_MOC_INCLUDE("features/campus/presentation/home/home_shell_model.h")

namespace qihe::auth {
class LoginPageModel;
class PasswordResetController;
} // namespace qihe::auth
namespace qihe::campus {
class HomeShellModel;
}

namespace qihe::app {

/// What the root screen is given: the theme, the sign-in gate, the prompts and the service
/// operations, and the makers of the screens' models (each new model belongs to the screen that
/// asked for it). Owns the root state for the whole run.
class AppRoot final : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made at start-up")
    Q_DISABLE_COPY_MOVE(AppRoot)
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(qihe::theme::ThemeSettings *theme READ theme CONSTANT)
    Q_PROPERTY(qihe::auth::AuthGateModel *gate READ gate CONSTANT)
    Q_PROPERTY(qihe::app::RootPrompts *prompts READ prompts CONSTANT)
    Q_PROPERTY(qihe::ops::OpsController *ops READ ops CONSTANT)

public:
    /// Makes a password-reset controller (the real factory at start-up, a fake one in tests).
    using PasswordResetFactory = std::function<std::unique_ptr<auth::PasswordResetController>()>;

    AppRoot(AppFactories factories, PasswordResetFactory createPasswordReset, theme::ThemeSettings &theme,
        platform::AppLifecycle &lifecycle, QObject *parent = nullptr);
    ~AppRoot() override;

    /// Starts the root state, the gate and the prompts; a factory's failure passes on.
    void start();
    /// Ends the prompts and the root state in order.
    void stop();
    /// The window whose frames "after the next frame" waits for (the root screen's own).
    Q_INVOKABLE void setWindow(QQuickWindow *window);

    QString title() const { return QStringLiteral("栖禾Duvu"); }
    theme::ThemeSettings *theme() const { return &m_theme; }
    auth::AuthGateModel *gate() const { return m_gate.get(); }
    RootPrompts *prompts() const { return m_prompts.get(); }
    ops::OpsController *ops() const;
    QiheAppState &state() { return m_state; }

    /// Runs `callback` once after the window's next frame (on a later turn without a window).
    void afterFrame(std::function<void()> callback);

    Q_INVOKABLE qihe::campus::HomeShellModel *createHomeShell();
    Q_INVOKABLE qihe::auth::LoginPageModel *createLoginPage();
    Q_INVOKABLE qihe::auth::PasswordResetController *createPasswordReset();

private:
    theme::ThemeSettings &m_theme;
    platform::AppLifecycle &m_lifecycle;
    PasswordResetFactory m_createPasswordReset;
    QiheAppState m_state;
    std::unique_ptr<auth::AuthGateModel> m_gate;
    std::unique_ptr<RootPrompts> m_prompts;
    QPointer<QQuickWindow> m_window;
};

// The root's parts the screen reads, known to QML under this module.
namespace root_types {

struct RootPromptsForeign
{
    Q_GADGET
    QML_FOREIGN(qihe::app::RootPrompts)
    QML_NAMED_ELEMENT(RootPrompts)
    QML_UNCREATABLE("made by the root")
};

} // namespace root_types

} // namespace qihe::app
