#include "core/platform/widget_entry_route.h"

#include "core/platform/method_channel.h"

namespace qihe::platform {

namespace {

struct Registration
{
    std::function<void()> callback;
    bool handlerInstalled = false;
};

Registration &registration()
{
    static Registration instance;
    return instance;
}

MethodChannel widgetsChannel()
{
    return MethodChannel(QString::fromUtf16(kWidgetsChannel));
}

// The host's calls on the widgets channel. Every method is answered with no value; only
// "routeAvailable" does something.
std::optional<Json> handleHostCall(const QString &method, const Json &)
{
    if (method == u"routeAvailable") {
        // A copy: the callback may register another one while it runs.
        const std::function<void()> callback = registration().callback;
        if (callback)
            callback();
    }
    return Json();
}

} // namespace

QCoro::Task<std::optional<QString>> WidgetEntryRoute::take()
{
    MethodReply reply;
    try {
        auto asking = widgetsChannel().invokeMethod(QStringLiteral("initialRoute"));
        reply = co_await std::move(asking);
    } catch (...) {
        co_return std::nullopt;
    }
    const Json *value = std::get_if<Json>(&reply);
    if (!value || !value->is_string())
        co_return std::nullopt;
    const QString route = QString::fromStdString(value->get<std::string>());
    if (route.isEmpty())
        co_return std::nullopt;
    co_return route;
}

void WidgetEntryRoute::listen(std::function<void()> callback)
{
    Registration &current = registration();
    current.callback = std::move(callback);
    if (current.handlerInstalled)
        return;
    current.handlerInstalled = true;
    widgetsChannel().setMethodCallHandler(handleHostCall);
}

} // namespace qihe::platform
