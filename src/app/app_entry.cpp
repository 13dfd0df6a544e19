#include "app/app_entry.h"

#include "app/app_root.h"
#include "core/platform/app_lifecycle.h"
#include "core/platform/local_only_network.h"
#include "core/platform/secure_storage.h"
#include "core/platform/system_color_scheme.h"
#include "core/platform/system_text_scale.h"
#include "features/auth/application/password_reset_controller.h"
#include "features/auth/auth/auth_factory.h"
#include "features/auth/auth/password_reset_factory.h"
#include "features/auth/webview/auth_web_view.h" // prepareWebEngine
#include "features/campus/campus/campus_factory.h"
#include "features/ops/application/ops_factory.h"
#include "shared/theme/theme_settings.h"

#include <QCoroTask>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickStyle>
#include <QQuickWindow>

#include <cstdio>
#include <exception>
#include <memory>

namespace qihe::app {

namespace {

const QUrl kRootScreen(QStringLiteral("qrc:/qt/qml/Qihe/App/QiheApp.qml"));
// The WeChat sign-in page: its module loads the web engine, so only this library links it.
const QUrl kWechatPage(QStringLiteral("qrc:/qt/qml/Qihe/AuthWeb/WechatPage.qml"));
// The school's cashier page for card top-ups, in a web view as well.
const QUrl kCashierPage(QStringLiteral("qrc:/qt/qml/Qihe/CampusWeb/PaymentWebViewPage.qml"));

AppFactories realFactories()
{
    AppFactories factories;
    factories.createAuthController = [] { return auth::createAuthController(); };
    factories.createCampusController
        = [](auth::AuthController *auth) { return campus::createCampusController(auth); };
    factories.createOpsController = [] { return ops::createOpsController(); };
    return factories;
}

void reportStartFailure(const char *what)
{
    std::fprintf(stderr, "栖禾Duvu could not start: %s\n", what);
}

// Installs the host's handlers on this library's channels for the run, and takes them off again.
class HostChannels final
{
public:
    explicit HostChannels(const QHash<QString, platform::HostMethodHandler> &handlers)
        : m_channels(handlers.keys())
    {
        for (auto it = handlers.cbegin(); it != handlers.cend(); ++it)
            platform::MethodChannels::setHostHandler(it.key(), it.value());
    }
    ~HostChannels()
    {
        for (const QString &channel : std::as_const(m_channels))
            platform::MethodChannels::setHostHandler(channel, {});
    }
    Q_DISABLE_COPY_MOVE(HostChannels)

private:
    QStringList m_channels;
};

} // namespace

int runQiheApp(int argc, char **argv, AppHost host)
{
    auth::prepareWebEngine();
    QGuiApplication application(argc, argv);
    QQuickStyle::setStyle(QStringLiteral("Basic"));
    if (host.starting && !host.starting())
        return 0;

    platform::AppLifecycle lifecycle;
    lifecycle.follow(application);
    // The only wait before the first frame, and a short one: it never fails (the defaults on any
    // error), and a keyring that waits to be unlocked gives its answer after the window shows.
    std::unique_ptr<theme::ThemeSettings> theme = QCoro::waitFor(theme::ThemeSettings::load(
        std::make_shared<theme::SecureThemeStore>(platform::platformSecureStorage())));

    // What the theme mode "system" follows.
    const std::unique_ptr<platform::SystemColorScheme> systemColors = platform::createSystemColorScheme();
    // What every text's size follows.
    const std::unique_ptr<platform::SystemTextScale> systemTextScale = platform::createSystemTextScale();

    HostChannels channels(host.channels);
    AppRoot root(
        realFactories(), [] { return auth::createPasswordResetController(); }, *theme, lifecycle);
    try {
        root.start();
    } catch (const std::exception &failure) {
        reportStartFailure(failure.what());
        return 1;
    }

    auto engine = std::make_unique<QQmlApplicationEngine>();
    // Screens draw what the backend, the school and the student wrote: none of it reaches the network.
    local_only::confineToLocalResources(*engine);
    engine->addImportPath(QStringLiteral("qrc:/qt/qml"));
    engine->setInitialProperties({
        {QStringLiteral("root"), QVariant::fromValue(&root)},
        {QStringLiteral("wechatPage"), kWechatPage},
        {QStringLiteral("cashierPage"), kCashierPage},
        {QStringLiteral("systemColors"), QVariant::fromValue(systemColors.get())},
        {QStringLiteral("systemTextScale"), QVariant::fromValue(systemTextScale.get())},
    });
    engine->load(kRootScreen);
    QPointer<QQuickWindow> window = engine->rootObjects().isEmpty()
        ? nullptr
        : qobject_cast<QQuickWindow *>(engine->rootObjects().first());
    if (!window) {
        reportStartFailure("the root screen did not load");
        engine.reset();
        root.stop();
        return 1;
    }
    window->requestActivate();

    // What the host may call of the app, good for this run only.
    auto running = std::make_shared<bool>(true);
    if (host.started) {
        AppControls controls;
        controls.callApp = [running](const QString &channel, const QString &method,
                               const Json &arguments) -> std::optional<Json> {
            if (!*running)
                return std::nullopt;
            return platform::MethodChannels::callApp(channel, method, arguments);
        };
        controls.activateWindow = [running, window] {
            if (!*running || !window)
                return;
            window->show();
            window->raise();
            window->requestActivate();
        };
        controls.window = window;
        host.started(controls);
    }

    const int code = application.exec();
    if (host.stopping)
        host.stopping();
    *running = false;
    // The screens first (they hold models over the controllers), then the root in its order.
    engine.reset();
    root.stop();
    return code;
}

} // namespace qihe::app
