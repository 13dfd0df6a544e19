#pragma once

#include "features/auth/application/auth_controller.h"
#include "features/campus/data/campus_session_access.h"

#include <QPointer>

namespace qihe::campus {

/// The campus side's view of the sign-in controller. A controller that is gone counts as signed
/// out under a revision no live controller has.
class AuthCampusSession final : public CampusSessionAccess
{
public:
    explicit AuthCampusSession(auth::AuthController *controller);

    /// The access token while the phase is authenticated and a session is held.
    std::optional<QString> token() const override;
    qint64 revision() const override;
    /// Waits for the controller's renewal; fails when a renewal failed meanwhile (a failure of
    /// the renewal that was not there before the wait): network stays network, an unauthorized or
    /// expired session is unauthenticated, anything else server, with the sign-in's message.
    QCoro::Task<> refresh() override;
    QCoro::Task<> invalidate(QString token) override;

    /// The signed-in user name under the same rule as token().
    std::optional<QString> username() const;

private:
    QPointer<auth::AuthController> m_controller;
};

} // namespace qihe::campus
