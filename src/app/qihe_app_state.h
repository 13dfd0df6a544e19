#pragma once

#include "core/async/detached.h"
#include "core/platform/app_lifecycle.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtGlobal>

#include <functional>
#include <memory>

namespace qihe::auth {
class AuthController;
}
namespace qihe::campus {
class CampusController;
class WidgetBridge;
class WidgetScheduleSource;
} // namespace qihe::campus
namespace qihe::ops {
class OpsController;
}
namespace qihe::theme {
class ThemeSettings;
}

namespace qihe::app {

/// How the root builds what it owns for the whole run. The start-up passes the real factories;
/// tests pass recording ones.
struct AppFactories
{
    std::function<std::unique_ptr<auth::AuthController>()> createAuthController;
    std::function<std::unique_ptr<campus::CampusController>(auth::AuthController *)> createCampusController;
    std::function<std::unique_ptr<ops::OpsController>()> createOpsController;
    /// The widget bridge over the timetable source (the platform's widget host by default).
    std::function<std::unique_ptr<campus::WidgetBridge>(auth::AuthController *, campus::WidgetScheduleSource *)>
        createWidgetBridge;
};

/// The root's state for the whole run: it makes the sign-in, campus and service-operations
/// controllers once, starts them, forwards the theme's accent and the app's foreground state to
/// the campus side, reports errors through the service operations, and ends everything in order:
/// the sign-in controller last, since the others follow it.
class QiheAppState final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(QiheAppState)

public:
    /// `theme` and `lifecycle` must outlive the state.
    QiheAppState(AppFactories factories, theme::ThemeSettings &theme, platform::AppLifecycle &lifecycle,
        QObject *parent = nullptr);
    /// Stops first when still started.
    ~QiheAppState() override;

    /// Makes the controllers and starts them (restore, service operations, widget bridge), none
    /// awaited. A factory's failure passes on; what was made before it is ended again.
    void start();
    /// Ends everything in order; does nothing unless started.
    void stop();
    bool isStarted() const noexcept { return m_started; }

    auth::AuthController *auth() const { return m_auth.get(); }
    campus::CampusController *campus() const { return m_campus.get(); }
    ops::OpsController *ops() const { return m_ops.get(); }
    campus::WidgetBridge *widgetBridge() const { return m_widgetBridge.get(); }

    /// Reports an error the toolkit printed (level "error", `library` as the route), not awaited.
    /// The message hook calls it on the root's thread, whichever thread printed the message.
    void reportToolkitError(const QString &message, const QString &library);

private:
    void onLifecycle(Qt::ApplicationState state);
    void onThemeChanged();
    void installErrorHooks();
    void restoreErrorHooks();
    quint32 accent() const;

    AppFactories m_factories;
    theme::ThemeSettings &m_theme;
    platform::AppLifecycle &m_lifecycle;
    std::unique_ptr<auth::AuthController> m_auth;
    std::unique_ptr<campus::CampusController> m_campus;
    std::unique_ptr<ops::OpsController> m_ops;
    std::unique_ptr<campus::WidgetBridge> m_widgetBridge;
    bool m_started = false;
    bool m_hooksInstalled = false;
    async::ErrorHook m_previousAsyncHook;
};

} // namespace qihe::app
