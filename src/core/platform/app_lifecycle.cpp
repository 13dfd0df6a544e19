/*
 * Keeps the last accepted application state and signals its changes. Reports from Qt pass through
 * applicationReported(), which filters out the launch, before setState() records them.
 */
#include "core/platform/app_lifecycle.h"

#include <QGuiApplication>

namespace qihe::platform {

AppLifecycle::AppLifecycle(Qt::ApplicationState initial, QObject *parent)
    : QObject(parent)
    , m_state(initial)
{ }

void AppLifecycle::setState(Qt::ApplicationState state)
{
    if (state == m_state)
        return;
    // Read before m_state changes, as isResumed() is computed from it. Inactive to Hidden emits
    // stateChanged alone.
    const bool wasResumed = isResumed();
    m_state = state;
    emit stateChanged(state);
    if (wasResumed != isResumed())
        emit resumedChanged(isResumed());
}

void AppLifecycle::follow(QGuiApplication &application)
{
    // Takes in the current state first, since the signal reports only later changes.
    applicationReported(application.applicationState());
    connect(&application, &QGuiApplication::applicationStateChanged, this, &AppLifecycle::applicationReported);
}

void AppLifecycle::applicationReported(Qt::ApplicationState state)
{
    if (state == Qt::ApplicationActive)
        m_beenActive = true;
    else if (state == Qt::ApplicationInactive && !m_beenActive)
        return; // still launching: the window has not shown yet
    setState(state);
}

} // namespace qihe::platform
