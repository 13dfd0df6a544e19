/*
 * Turns the sign-in controller's phase changes into a screen and a recovery banner. The
 * constructor takes over the current state without signals; after that, onAuthChanged() compares
 * new values with the stored ones and emits on a difference. The recovery is updated before the
 * screen, so a login page made on screenChanged() already finds the right banner.
 */
#include "auth_gate_model.h"

#include "features/auth/application/auth_controller.h"

namespace qihe::auth {

AuthGateModel::AuthGateModel(AuthController *auth, QObject *parent)
    : QObject(parent)
    , m_auth(auth)
{
    if (!auth)
        return;
    m_recovery = recoveryOf(auth->state());
    m_screen = screenFor(auth->state().phase(), Screen::Restoring);
    connect(auth, &AuthController::stateChanged, this, &AuthGateModel::onAuthChanged);
}

AuthGateModel::~AuthGateModel() = default;

AuthGateModel::Screen AuthGateModel::screenFor(AuthPhase phase, Screen current)
{
    switch (phase) {
    case AuthPhase::idle:
    case AuthPhase::restoring:
        return Screen::Restoring;
    case AuthPhase::authenticated:
        return Screen::Home;
    case AuthPhase::signingOut:
        // A sign-out retried from the login page stays there instead of flashing the home shell.
        return current == Screen::Home ? Screen::Home : Screen::Login;
    default:
        return Screen::Login;
    }
}

void AuthGateModel::onAuthChanged()
{
    if (!m_auth)
        return;
    const AuthState &state = m_auth->state();
    // While restoring or signing out the banner keeps what it showed.
    if (state.phase() != AuthPhase::restoring && state.phase() != AuthPhase::signingOut) {
        const AuthRecovery recovery = recoveryOf(state);
        if (recovery != m_recovery) {
            m_recovery = recovery;
            Q_EMIT recoveryChanged();
        }
    }
    const Screen next = screenFor(state.phase(), m_screen);
    // True when exactly one side is Home: Login to Home closes the pages, Restoring to Login does
    // not.
    if ((next == Screen::Home) != (m_screen == Screen::Home))
        Q_EMIT popAllRequested();
    if (next != m_screen) {
        m_screen = next;
        Q_EMIT screenChanged();
    }
}

} // namespace qihe::auth
