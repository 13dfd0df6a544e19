/*
 * Forwards one named call to the host app over a platform channel and turns the three kinds of
 * reply into either a JSON object or a thrown CourseActivityHostFailure, so callers have a single
 * failure path to catch.
 */
#include "features/campus/application/course_activity_host.h"

#include <variant>

namespace qihe::campus {

CourseActivityHostFailure::CourseActivityHostFailure(std::optional<QString> message)
    : m_message(std::move(message))
    , m_what(m_message ? m_message->toStdString() : std::string("course activity host call failed"))
{ }

CourseActivityHost::~CourseActivityHost() = default;

PlatformCourseActivityHost::PlatformCourseActivityHost()
    : m_channel(QString::fromUtf16(platform::kCourseActivitiesChannel))
{ }

QCoro::Task<Json> PlatformCourseActivityHost::invoke(QString method, Json arguments)
{
    auto call = m_channel.invokeMethod(std::move(method), std::move(arguments));
    platform::MethodReply reply = co_await std::move(call);
    if (const auto *error = std::get_if<platform::MethodError>(&reply))
        throw CourseActivityHostFailure(error->message);
    if (std::holds_alternative<platform::MethodNotImplemented>(reply))
        throw CourseActivityHostFailure();
    // By now the error and not-implemented cases have thrown, so the variant holds a Json. Null
    // becomes {}, while [] or "ok" throws without a message.
    Json value = std::get<Json>(std::move(reply));
    if (value.is_null())
        co_return Json::object();
    if (!value.is_object())
        throw CourseActivityHostFailure();
    co_return value;
}

} // namespace qihe::campus
