#pragma once

#include "core/text/json.h"

#include <QCoroTask>
#include <QString>

#include <functional>
#include <optional>
#include <variant>

namespace qihe::platform {

/// The host app answered a call with an error.
struct MethodError
{
    QString code;
    /// The host's message, when it gave one.
    std::optional<QString> message;
    Json details;
};

/// Nobody on the host side handles the channel or the method.
struct MethodNotImplemented
{
};

/// One of the three answers to a call over a method channel: a value (JSON null for "no value"),
/// an error, or "not implemented".
using MethodReply = std::variant<Json, MethodError, MethodNotImplemented>;

/// The host app's side of one channel: answers the app's calls, when it likes.
using HostMethodHandler = std::function<QCoro::Task<MethodReply>(QString method, Json arguments)>;

/// The app's side of one channel: answers the host's calls at once (JSON null for no value);
/// none means "not implemented".
using AppMethodHandler = std::function<std::optional<Json>(const QString &method, const Json &arguments)>;

/// The process's method channels between the app and its host: the host installs a handler per
/// channel for the app's calls, the app installs one per channel for the host's calls. Arguments
/// and values are JSON. Use from the main thread.
class MethodChannels
{
public:
    /// The host app installs (or, with an empty handler, removes) its side of `channel`.
    static void setHostHandler(const QString &channel, HostMethodHandler handler);
    /// The app installs (or removes) its side of `channel`.
    static void setAppHandler(const QString &channel, AppMethodHandler handler);
    static bool hasAppHandler(const QString &channel);

    /// The app calls the host; JSON null `arguments` is a call without arguments. Answers on a
    /// later turn of the event loop: the host's reply, or MethodNotImplemented when the host has
    /// no handler for the channel. A handler that throws counts as an error reply with the code
    /// "host_failure".
    static QCoro::Task<MethodReply> invoke(QString channel, QString method, Json arguments = Json());

    /// The host calls the app: the app handler's answer, or none when the app has no handler.
    static std::optional<Json> callApp(
        const QString &channel, const QString &method, const Json &arguments = Json());
};

/// One named channel, as the app's code holds it.
class MethodChannel
{
public:
    explicit MethodChannel(QString name)
        : m_name(std::move(name))
    { }

    const QString &name() const { return m_name; }

    /// Calls the host; without `arguments` the call carries none (JSON null).
    QCoro::Task<MethodReply> invokeMethod(QString method, Json arguments = Json()) const
    {
        return MethodChannels::invoke(m_name, std::move(method), std::move(arguments));
    }

    void setMethodCallHandler(AppMethodHandler handler) const
    {
        MethodChannels::setAppHandler(m_name, std::move(handler));
    }

private:
    QString m_name;
};

/// The channel of the home-screen widget: the timeline document and the route of a tapped widget.
inline constexpr char16_t kWidgetsChannel[] = u"qihe_duvu/widgets";
/// The channel of class reminders and live activities.
inline constexpr char16_t kCourseActivitiesChannel[] = u"qihe_duvu/course_activities";
/// The channel of service operations: the app's identity and the installer's settings.
inline constexpr char16_t kOpsChannel[] = u"qihe_duvu/ops";

} // namespace qihe::platform
