/*
 * Routes calls between the app and its host through two process-wide tables keyed by channel name.
 * A call to the host waits for a later turn, then awaits the handler's task; a call to the app
 * runs its handler synchronously. Each call looks its handler up afresh, so replacing one affects
 * later lookups only.
 */
#include "core/platform/method_channel.h"

#include "core/async/later_turn.h"

#include <QHash>

namespace qihe::platform {

namespace {

struct Registry
{
    QHash<QString, HostMethodHandler> host;
    QHash<QString, AppMethodHandler> app;
};

Registry &registry()
{
    static Registry instance;
    return instance;
}

} // namespace

void MethodChannels::setHostHandler(const QString &channel, HostMethodHandler handler)
{
    if (handler)
        registry().host.insert(channel, std::move(handler));
    else
        registry().host.remove(channel);
}

void MethodChannels::setAppHandler(const QString &channel, AppMethodHandler handler)
{
    // Empty handlers are never stored, so hasAppHandler() can go by the key alone.
    if (handler)
        registry().app.insert(channel, std::move(handler));
    else
        registry().app.remove(channel);
}

bool MethodChannels::hasAppHandler(const QString &channel)
{
    return registry().app.contains(channel);
}

QCoro::Task<MethodReply> MethodChannels::invoke(QString channel, QString method, Json arguments)
{
    // Like a real platform channel, the answer never comes within the call.
    co_await async::laterTurn();
    // Looked up after the wait, so a handler installed meanwhile is used; the copy outlives a
    // replacement while the reply is pending.
    const HostMethodHandler handler = registry().host.value(channel);
    if (!handler)
        co_return MethodNotImplemented {};
    try {
        auto call = handler(std::move(method), std::move(arguments));
        MethodReply reply = co_await std::move(call);
        co_return reply;
    } catch (...) {
        co_return MethodError {QStringLiteral("host_failure"), std::nullopt, Json()};
    }
}

std::optional<Json> MethodChannels::callApp(
    const QString &channel, const QString &method, const Json &arguments)
{
    const AppMethodHandler handler = registry().app.value(channel);
    if (!handler)
        return std::nullopt;
    return handler(method, arguments);
}

} // namespace qihe::platform
