#pragma once

// The entry of the App library: what the host app hands over and what it gets back. The host
// links the library and calls runQiheApp() from its main().

#include "core/platform/method_channel.h"
#include "core/text/json.h"

#include <QHash>
#include <QString>
#include <QtGlobal>

#include <functional>
#include <optional>

class QQuickWindow;

#if defined(QIHE_APP_LIBRARY)
#define QIHE_APP_EXPORT Q_DECL_EXPORT
#else
#define QIHE_APP_EXPORT Q_DECL_IMPORT
#endif

namespace qihe::app {

/// What the app gives its host once its window is up. Both do nothing once the app has ended.
struct AppControls
{
    /// Calls the app's side of a channel (the host's "routeAvailable", for one): the app's
    /// answer, or none when the app has no handler for the channel.
    std::function<std::optional<Json>(const QString &channel, const QString &method, const Json &arguments)>
        callApp;
    /// Shows the app's window and brings it to the front.
    std::function<void()> activateWindow;
    /// The app's window, for the host's own tooling (screenshots, scripted runs); it goes when
    /// the run ends.
    QQuickWindow *window = nullptr;
};

/// The host app as the app sees it. The library keeps method channels of its own, apart from
/// any the host links in: the host's handlers come in here, and the app's side goes back out
/// through AppControls.
struct AppHost
{
    /// The host's side of each method channel, by channel name ("qihe_duvu/widgets", ...).
    QHash<QString, platform::HostMethodHandler> channels;
    /// Runs once the application object exists, before anything of the app is made. Answering
    /// false ends the run at once with exit code 0 (another instance took over).
    std::function<bool()> starting;
    /// Runs once the window is shown, before the event loop starts.
    std::function<void(const AppControls &)> started;
    /// Runs when the event loop has ended, before the app tears anything down.
    std::function<void()> stopping;
};

/// Runs the app: readies the web engine, makes the application object, follows its lifecycle,
/// loads the theme (the only wait before the first frame), makes the root with the sign-in,
/// campus and service-operations controllers, and shows the root screen in its window until the
/// window closes. Then ends the screen and the root in order. Answers the exit code: 0 after a
/// normal run, 1 when the root could not start or the root screen did not load.
QIHE_APP_EXPORT int runQiheApp(int argc, char **argv, AppHost host);

} // namespace qihe::app
