#pragma once

#include "features/auth/domain/auth_phase.h"
#include "features/auth/domain/auth_recovery.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace qihe::auth {

class AuthController;

/// The sign-in gate: which one of the restoring screen, the login page and the home shell is
/// shown for the sign-in controller's phase, and the recovery banner the login page gets.
/// Entering or leaving the home shell asks the gate's navigator to close every page above it.
class AuthGateModel final : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the root")
    Q_DISABLE_COPY_MOVE(AuthGateModel)
    Q_PROPERTY(Screen screen READ screen NOTIFY screenChanged)
    /// The login page's banner (AuthRecovery: 0 none, 1 restore, 2 signOut).
    Q_PROPERTY(int recovery READ recoveryIndex NOTIFY recoveryChanged)
    /// The restoring screen's line under the spinner.
    Q_PROPERTY(QString restoringLabel READ restoringLabel CONSTANT)

public:
    // Capitalised for QML; the order is the stored one (restoring 0, login 1, home 2).
    enum class Screen { Restoring = 0, Login = 1, Home = 2 };
    Q_ENUM(Screen)

    explicit AuthGateModel(AuthController *auth, QObject *parent = nullptr);
    ~AuthGateModel() override;

    /// The screen for `phase`, given the one shown now: the home shell stays up while it signs
    /// out.
    static Screen screenFor(AuthPhase phase, Screen current);

    Screen screen() const noexcept { return m_screen; }
    static QString restoringLabel() { return QStringLiteral("正在恢复登录状态…"); }
    AuthRecovery recovery() const noexcept { return m_recovery; }
    int recoveryIndex() const noexcept { return int(m_recovery); }

signals:
    void screenChanged();
    void recoveryChanged();
    /// Close every page pushed over the gate (entering or leaving the home shell).
    void popAllRequested();

private:
    void onAuthChanged();

    QPointer<AuthController> m_auth;
    Screen m_screen = Screen::Restoring;
    AuthRecovery m_recovery = AuthRecovery::none;
};

} // namespace qihe::auth
