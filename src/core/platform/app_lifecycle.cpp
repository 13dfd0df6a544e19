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
    const bool wasResumed = isResumed();
    m_state = state;
    emit stateChanged(state);
    if (wasResumed != isResumed())
        emit resumedChanged(isResumed());
}

void AppLifecycle::follow(QGuiApplication &application)
{
    setState(application.applicationState());
    connect(&application, &QGuiApplication::applicationStateChanged, this, &AppLifecycle::setState);
}

} // namespace qihe::platform
