#include "features/campus/application/widget_host.h"

#include <qihe/build_settings.h>

#include <string>

namespace qihe::campus {

namespace {

// The call's reply carries nothing the app needs; it only has to have settled.
QCoro::Task<> callIgnoringReply(platform::MethodChannel channel, QString method, Json arguments)
{
    try {
        auto call = channel.invokeMethod(std::move(method), std::move(arguments));
        co_await std::move(call);
    } catch (...) {
        // The widget keeps its last document; nothing to tell anyone.
    }
}

QCoro::Task<> syncDocument(platform::MethodChannel channel, QString appGroup, Json document)
{
    Json arguments;
    try {
        // Compact text with non-ASCII characters as they are; a broken character never stops
        // the hand-over.
        const std::string raw = compactJson(document);
        arguments = Json {{"raw", raw}, {"group", appGroup.toStdString()}};
    } catch (...) {
        co_return;
    }
    auto call = callIgnoringReply(std::move(channel), QStringLiteral("sync"), std::move(arguments));
    co_await std::move(call);
}

} // namespace

WidgetHost::~WidgetHost() = default;

PlatformWidgetHost::PlatformWidgetHost()
    : m_channel(QString::fromUtf16(platform::kWidgetsChannel))
    , m_appGroup(QString::fromUtf8(build::kAppGroup))
{ }

QCoro::Task<> PlatformWidgetHost::sync(Json document)
{
    return syncDocument(m_channel, m_appGroup, std::move(document));
}

QCoro::Task<> PlatformWidgetHost::clear()
{
    return callIgnoringReply(m_channel, QStringLiteral("clear"), Json());
}

} // namespace qihe::campus
