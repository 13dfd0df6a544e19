#include "desktop_host.h"

#include "host_channels.h"
#include "live_activities.h"
#include "single_instance.h"

#include "app/app_entry.h"

#include <QCoreApplication>
#include <QUrl>

#include <memory>

namespace qihe::desktop_host {

namespace {

// Every argument after the program that is not an option (the toolkit has taken its own by then).
QStringList addressesOf(const QStringList &arguments)
{
    QStringList addresses;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        if (!arguments[i].startsWith(QLatin1Char('-')))
            addresses.append(arguments[i]);
    }
    return addresses;
}

} // namespace

int runDesktopHost(int argc, char **argv, std::function<void(QQuickWindow *)> onWindow)
{
    DesktopHostChannels channels;
    // The class live activities of the kept reminders, written beside the App Group file.
    DesktopLiveActivities activities(channels);
    std::unique_ptr<SingleInstance> instance;
    app::AppControls controls;

    auto open = [&channels](const QStringList &addresses) {
        // Only the widget's address is taken; the channels refuse anything else.
        for (const QString &address : addresses)
            channels.openUrl(QUrl(address));
    };

    app::AppHost host;
    host.channels = channels.handlers();
    host.starting = [&] {
        const QStringList addresses = addressesOf(QCoreApplication::arguments());
        instance = std::make_unique<SingleInstance>();
        if (instance->forwardToRunning(addresses))
            return false;
        instance->listen();
        // Kept for the app's "initialRoute" when it starts.
        open(addresses);
        QObject::connect(
            instance.get(), &SingleInstance::activated, [&open, &controls](const QStringList &later) {
                open(later);
                if (controls.activateWindow)
                    controls.activateWindow();
            });
        return true;
    };
    host.started = [&](const app::AppControls &given) {
        controls = given;
        channels.setAppCaller(given.callApp);
        if (onWindow)
            onWindow(given.window);
    };
    host.stopping = [&] {
        instance.reset();
        channels.setAppCaller({});
        controls = {};
    };
    return app::runQiheApp(argc, argv, std::move(host));
}

} // namespace qihe::desktop_host
