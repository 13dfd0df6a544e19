#pragma once

#include "core/platform/method_channel.h"
#include "core/text/json.h"

#include <QCoroTask>
#include <QString>

#include <exception>
#include <optional>
#include <string>

namespace qihe::campus {

/// A call to the host app about class reminders failed: an error reply, a missing handler or a
/// reply of the wrong kind. Carries the host's own message when its error reply had one.
class CourseActivityHostFailure final : public std::exception
{
public:
    explicit CourseActivityHostFailure(std::optional<QString> message = std::nullopt);

    /// The message of the host's error reply, when it gave one.
    const std::optional<QString> &message() const { return m_message; }
    const char *what() const noexcept override { return m_what.c_str(); }

private:
    std::optional<QString> m_message;
    std::string m_what;
};

/// The host app's side of class reminders and live activities: one call with a method name and a
/// map of arguments, answered with a map.
class CourseActivityHost
{
public:
    virtual ~CourseActivityHost();

    /// Calls `method` on the host with `arguments` (a JSON object) and returns the host's reply,
    /// always a JSON object. Throws when the call fails, with the host's message when it has one.
    virtual QCoro::Task<Json> invoke(QString method, Json arguments) = 0;

protected:
    CourseActivityHost() = default;
};

/// The real host: the channel "qihe_duvu/course_activities". A null reply counts as an empty map;
/// any other reply that is not a map, an error reply or a missing handler fails the call.
class PlatformCourseActivityHost final : public CourseActivityHost
{
public:
    PlatformCourseActivityHost();

    QCoro::Task<Json> invoke(QString method, Json arguments) override;

private:
    platform::MethodChannel m_channel;
};

} // namespace qihe::campus
