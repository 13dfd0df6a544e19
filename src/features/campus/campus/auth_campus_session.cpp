/*
 * Presents the sign-in controller to the campus code as a session: token and user name are read
 * from its current state, while renewal and invalidation are forwarded to it. The controller is
 * held weakly, so each call copes with its absence. Renewal failures are read from the
 * controller's state and rethrown as campus failures.
 */
#include "features/campus/campus/auth_campus_session.h"

#include "features/campus/domain/campus_failure.h"

#include <limits>

namespace qihe::campus {

namespace {

using auth::AuthController;
using auth::AuthFailureKind;

QCoro::Task<> refreshOf(QPointer<AuthController> controller)
{
    if (!controller)
        co_return;
    // Remembered so that a failure already present before the renewal, and unchanged after it, is
    // not thrown as its result.
    const std::optional<auth::AuthFailure> before = controller->state().failure();
    auto renewal = controller->refreshSession();
    co_await std::move(renewal);
    // The controller may have been destroyed during the wait, which the weak pointer reveals.
    if (!controller)
        co_return;
    const std::optional<auth::AuthFailure> after = controller->state().failure();
    if (!after || (before && *before == *after) || after->operation() != auth::AuthOperation::refresh)
        co_return;
    // Kinds not matched below stay server failures; an expired session, for example, becomes
    // unauthenticated.
    CampusFailureKind kind = CampusFailureKind::server;
    if (after->kind() == AuthFailureKind::network)
        kind = CampusFailureKind::network;
    else if (after->kind() == AuthFailureKind::unauthorized || after->kind() == AuthFailureKind::expired)
        kind = CampusFailureKind::unauthenticated;
    throw CampusFailure(kind, after->message());
}

QCoro::Task<> invalidateOf(QPointer<AuthController> controller, QString token)
{
    if (!controller)
        co_return;
    auto invalidation = controller->invalidateSession(std::move(token));
    co_await std::move(invalidation);
}

} // namespace

AuthCampusSession::AuthCampusSession(auth::AuthController *controller)
    : m_controller(controller)
{ }

std::optional<QString> AuthCampusSession::token() const
{
    if (!m_controller || m_controller->state().phase() != auth::AuthPhase::authenticated
        || !m_controller->state().session())
        return std::nullopt;
    return m_controller->state().session()->accessToken();
}

std::optional<QString> AuthCampusSession::username() const
{
    if (!m_controller || m_controller->state().phase() != auth::AuthPhase::authenticated
        || !m_controller->state().session())
        return std::nullopt;
    return m_controller->state().session()->username();
}

qint64 AuthCampusSession::revision() const
{
    // The lowest value stands for having no controller.
    return m_controller ? m_controller->revision() : std::numeric_limits<qint64>::min();
}

QCoro::Task<> AuthCampusSession::refresh()
{
    return refreshOf(m_controller);
}

QCoro::Task<> AuthCampusSession::invalidate(QString token)
{
    return invalidateOf(m_controller, std::move(token));
}

} // namespace qihe::campus
