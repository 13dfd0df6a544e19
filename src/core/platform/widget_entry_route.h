#pragma once

#include <QCoroTask>
#include <QString>

#include <functional>
#include <optional>

namespace qihe::platform {

/// The route a tap on the home-screen widget or the class live activity opened the app with
/// ("schedule" asks for the timetable). The host app keeps the route until the app asks for it
/// ("initialRoute") and says "routeAvailable" when one arrives while the app runs.
class WidgetEntryRoute final
{
public:
    WidgetEntryRoute() = delete;

    /// The waiting route, exactly as the host app gave it; none when there is none (no value, an
    /// empty text), when the host app answers anything but a text or an error, or when no host
    /// handles the widgets channel. Never fails.
    static QCoro::Task<std::optional<QString>> take();

    /// Calls `callback` whenever the host app says a route is waiting; replaces the callback of
    /// an earlier call. The widgets channel's handler for the host's calls is installed on the
    /// first call and kept for the rest of the run.
    static void listen(std::function<void()> callback);
};

} // namespace qihe::platform
