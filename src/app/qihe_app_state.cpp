#include "qihe_app_state.h"

#include "features/auth/application/auth_controller.h"
#include "features/campus/application/course_activity_controller.h"
#include "features/campus/application/campus_code_controller.h"
#include "features/campus/application/widget_bridge.h"
#include "features/campus/application/campus_controller.h"
#include "features/ops/application/ops_controller.h"
#include "features/ops/data/diagnostics_reporter.h"
#include "shared/theme/theme_settings.h"

#include <QMetaObject>
#include <QRecursiveMutex>
#include <QMutexLocker>

namespace qihe::app {

namespace {

// The root whose service operations receive the toolkit's errors (one per run), and the handler
// that was installed before ours. The toolkit logs from any thread: both are read and changed
// under the lock only, and a root stays registered (and so alive) while a report is posted to it.
// The lock is recursive so that a message printed while posting cannot dead-lock the hook.
struct MessageRoute
{
    QRecursiveMutex lock;
    QiheAppState *state = nullptr;
    QtMessageHandler previous = nullptr;
};

MessageRoute &messageRoute()
{
    static MessageRoute route;
    return route;
}

// Messages the toolkit prints that count as the app's errors: critical and fatal ones, and what
// the QML engine reports about scripts and bindings. The "js" category is the web engine's: there
// it carries a web page's console text, at whatever length the page chose, which is never an
// error of the app.
bool isToolkitError(QtMsgType type, const char *category)
{
    const QLatin1String name(category ? category : "");
    if (name == QLatin1String("js"))
        return false;
    if (type == QtCriticalMsg || type == QtFatalMsg)
        return true;
    return type == QtWarningMsg && name == QLatin1String("qml");
}

void handleMessage(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    QtMessageHandler previous = nullptr;
    {
        MessageRoute &route = messageRoute();
        const QMutexLocker locker(&route.lock);
        previous = route.previous;
        if (route.state && isToolkitError(type, context.category)) {
            // Reported on the root's thread, never from the thread that logged.
            QiheAppState *state = route.state;
            QMetaObject::invokeMethod(
                state,
                [state, message, library = QString::fromLatin1(context.category)] {
                    state->reportToolkitError(message, library);
                },
                Qt::QueuedConnection);
        }
    }
    if (previous)
        previous(type, context, message);
}

} // namespace

QiheAppState::QiheAppState(
    AppFactories factories, theme::ThemeSettings &theme, platform::AppLifecycle &lifecycle, QObject *parent)
    : QObject(parent)
    , m_factories(std::move(factories))
    , m_theme(theme)
    , m_lifecycle(lifecycle)
{
    if (!m_factories.createWidgetBridge) {
        m_factories.createWidgetBridge = [](auth::AuthController *auth, campus::WidgetScheduleSource *source) {
            return std::make_unique<campus::WidgetBridge>(auth, source);
        };
    }
}

QiheAppState::~QiheAppState()
{
    stop();
}

quint32 QiheAppState::accent() const
{
    return theme::skinLook(m_theme.skin()).accent;
}

void QiheAppState::start()
{
    if (m_started)
        return;
    try {
        m_auth = m_factories.createAuthController();
        m_campus = m_factories.createCampusController(m_auth.get());
        m_ops = m_factories.createOpsController();
    } catch (...) {
        // No fallback: whatever was made is ended again and the failure passes on.
        if (m_campus)
            m_campus->dispose();
        if (m_auth)
            m_auth->dispose();
        m_campus.reset();
        m_auth.reset();
        throw;
    }
    m_started = true;
    m_campus->courseActivities().setAccent(accent());
    connect(&m_lifecycle, &platform::AppLifecycle::stateChanged, this, &QiheAppState::onLifecycle);
    connect(&m_theme, &theme::ThemeSettings::changed, this, &QiheAppState::onThemeChanged);
    installErrorHooks();

    async::runDetached(m_auth->restore());
    m_ops->start();
    m_widgetBridge = m_factories.createWidgetBridge(m_auth.get(), &m_campus->widgetSource());
    m_widgetBridge->setAccent(accent());
    m_widgetBridge->start();
}

void QiheAppState::stop()
{
    if (!m_started)
        return;
    m_started = false;
    restoreErrorHooks();
    disconnect(&m_lifecycle, nullptr, this, nullptr);
    disconnect(&m_theme, nullptr, this, nullptr);
    if (m_widgetBridge)
        m_widgetBridge->dispose();
    m_ops->dispose();
    m_campus->dispose();
    m_auth->dispose();
}

void QiheAppState::onLifecycle(Qt::ApplicationState state)
{
    if (!m_started)
        return;
    const bool foreground = state == Qt::ApplicationActive;
    m_campus->campusCode().setForeground(foreground);
    m_campus->courseActivities().setForeground(foreground);
    if (foreground) {
        async::runDetached(m_auth->refreshSession());
        m_ops->onForegroundResumed();
    }
}

void QiheAppState::onThemeChanged()
{
    if (!m_started)
        return;
    const quint32 current = accent();
    // The bridge's setter pushes only a new colour; the same holds for the reminder plan.
    if (m_widgetBridge)
        m_widgetBridge->setAccent(current);
    m_campus->courseActivities().setAccent(current);
}

void QiheAppState::reportToolkitError(const QString &message, const QString &library)
{
    if (!m_started || !m_ops)
        return;
    m_ops->reportError(ops::ReportedError{QStringLiteral("ToolkitError"), message}, QString(),
        QStringLiteral("error"), library);
}

void QiheAppState::installErrorHooks()
{
    if (m_hooksInstalled)
        return;
    m_hooksInstalled = true;
    {
        MessageRoute &route = messageRoute();
        const QMutexLocker locker(&route.lock);
        route.state = this;
        route.previous = qInstallMessageHandler(handleMessage);
    }
    QPointer<QiheAppState> self(this);
    m_previousAsyncHook = async::installDetachedErrorHook([self](std::exception_ptr error) {
        if (!self)
            return;
        if (self->m_ops)
            self->m_ops->reportError(error, QString(), QStringLiteral("fatal"), QStringLiteral("platform"));
        if (self->m_previousAsyncHook)
            self->m_previousAsyncHook(error);
    });
}

void QiheAppState::restoreErrorHooks()
{
    if (!m_hooksInstalled)
        return;
    m_hooksInstalled = false;
    async::installDetachedErrorHook(m_previousAsyncHook);
    m_previousAsyncHook = nullptr;
    MessageRoute &route = messageRoute();
    const QMutexLocker locker(&route.lock);
    qInstallMessageHandler(route.previous);
    route.previous = nullptr;
    if (route.state == this)
        route.state = nullptr;
}

} // namespace qihe::app
