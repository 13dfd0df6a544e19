/*
 * Ties the root state to what the screen needs: starting it yields the controllers, over which the
 * gate, the prompts and the screens' models are then built. The makers called from QML read those
 * controllers, so they count on start() having succeeded. Prompts and the home shell share one way
 * to wait for a drawn frame, which depends on the window set here.
 */
#include "app_root.h"

#include "features/auth/application/password_reset_controller.h"
#include "features/auth/presentation/login_page_model.h"
#include "features/campus/application/campus_controller.h"
#include "features/campus/presentation/home/home_shell_model.h"
#include "features/ops/application/ops_controller.h"
#include "shared/widgets/handed_to_qml.h"

#include <QQmlEngine>
#include <QQuickWindow>
#include <QTimer>

namespace qihe::app {

using widgets::handedToQml;

// The theme and lifecycle are kept by reference, so both must outlive this object.
AppRoot::AppRoot(AppFactories factories, PasswordResetFactory createPasswordReset,
    theme::ThemeSettings &theme, platform::AppLifecycle &lifecycle, QObject *parent)
    : QObject(parent)
    , m_theme(theme)
    , m_lifecycle(lifecycle)
    , m_createPasswordReset(std::move(createPasswordReset))
    , m_state(std::move(factories), theme, lifecycle)
{ }

AppRoot::~AppRoot()
{
    stop();
}

void AppRoot::start()
{
    if (m_state.isStarted())
        return;
    // Comes first because the controllers exist only afterwards; if it throws, no gate or prompts
    // are made.
    m_state.start();
    m_gate = std::make_unique<auth::AuthGateModel>(m_state.auth());
    m_prompts = std::make_unique<RootPrompts>(
        m_state.ops(), [this](std::function<void()> callback) { afterFrame(std::move(callback)); });
    m_prompts->start();
}

void AppRoot::stop()
{
    if (!m_state.isStarted())
        return;
    // Prompts end first, since they use the operations controller that the state's stop disposes.
    if (m_prompts)
        m_prompts->stop();
    m_state.stop();
}

void AppRoot::setWindow(QQuickWindow *window)
{
    m_window = window;
}

ops::OpsController *AppRoot::ops() const
{
    return m_state.ops();
}

void AppRoot::afterFrame(std::function<void()> callback)
{
    QPointer<AppRoot> self(this);
    auto run = [self, callback = std::move(callback)] {
        if (self)
            callback();
    };
    // A hidden window may swap no frame, so waiting for one could hold the callback back
    // indefinitely.
    if (!m_window || !m_window->isVisible()) {
        QTimer::singleShot(0, this, run);
        return;
    }
    // The frame may be swapped on the render thread: the callback runs on this thread.
    auto connection = std::make_shared<QMetaObject::Connection>();
    *connection = connect(
        m_window, &QQuickWindow::frameSwapped, this,
        [connection, run] {
            // The handle is shared because connect() returns it only after this lambda has been
            // built.
            QObject::disconnect(*connection);
            run();
        },
        Qt::QueuedConnection);
}

campus::HomeShellModel *AppRoot::createHomeShell()
{
    auto *model = new campus::HomeShellModel(m_state.auth(), m_state.campus(), &m_lifecycle,
        [this](std::function<void()> callback) { afterFrame(std::move(callback)); }, m_state.ops());
    model->start();
    return handedToQml(model);
}

auth::LoginPageModel *AppRoot::createLoginPage()
{
    return handedToQml(new auth::LoginPageModel(m_state.auth(), m_state.ops()));
}

auth::PasswordResetController *AppRoot::createPasswordReset()
{
    if (!m_createPasswordReset)
        return nullptr;
    // release() gives up the unique_ptr's ownership, so the controller outlives this call.
    return handedToQml(m_createPasswordReset().release());
}

} // namespace qihe::app
