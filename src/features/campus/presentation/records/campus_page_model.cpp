/*
 * Ties a page to its two controllers: a setter that receives a different pointer announces it,
 * rewires the signal connections and rebuilds once. Loads only start a request through the
 * subclass hooks; the page is redrawn by the controllers' signals, not by the returned completion.
 */
#include "campus_page_model.h"

#include "features/auth/application/auth_controller.h"
#include "features/campus/application/campus_controller.h"

namespace qihe::campus {

CampusPageModel::CampusPageModel(QObject *parent)
    : QObject(parent)
{ }

CampusPageModel::~CampusPageModel() = default;

auth::AuthController *CampusPageModel::auth() const
{
    return m_auth;
}

CampusController *CampusPageModel::campus() const
{
    return m_campus;
}

void CampusPageModel::setAuth(auth::AuthController *auth)
{
    if (m_auth == auth)
        return;
    m_auth = auth;
    emit controllersChanged();
    follow();
}

void CampusPageModel::setCampus(CampusController *campus)
{
    if (m_campus == campus)
        return;
    m_campus = campus;
    emit controllersChanged();
    // Runs before follow(), whose rebuild would otherwise come ahead of the subclass's own setup
    // for the new controller.
    adoptCampus(campus);
    follow();
}

void CampusPageModel::adoptCampus(CampusController *campus)
{
    Q_UNUSED(campus)
}

void CampusPageModel::follow()
{
    // Both connections are dropped and remade together, otherwise the controller that did not
    // change would be connected twice and rebuild the page twice per signal.
    for (const QMetaObject::Connection &connection : std::as_const(m_connections))
        disconnect(connection);
    m_connections.clear();
    if (m_auth)
        m_connections.append(connect(m_auth, &auth::AuthController::stateChanged, this, &CampusPageModel::rebuild));
    if (m_campus)
        m_connections.append(
            connect(&resourceOf(*m_campus), &ResourceControllerBase::changed, this, &CampusPageModel::rebuild));
    rebuild();
}

bool CampusPageModel::signedIn() const
{
    return m_auth && m_auth->state().phase() == auth::AuthPhase::authenticated;
}

void CampusPageModel::load()
{
    if (m_campus && !m_campus->isDisposed())
        loadFrom(*m_campus, false);
}

void CampusPageModel::retry()
{
    load();
}

void CampusPageModel::refresh()
{
    if (!m_campus || m_campus->isDisposed())
        return;
    // Overlapping refreshes are counted, so two of them go 1, 2, 1, 0 and the signal fires only on
    // leaving and reaching zero.
    if (++m_refreshes == 1)
        emit refreshingChanged();
    loadFrom(*m_campus, true).then(this, [this] {
        if (--m_refreshes == 0)
            emit refreshingChanged();
    });
}

} // namespace qihe::campus
