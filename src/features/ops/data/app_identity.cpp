/*
 * Finds out which build of the app is running by asking the host app and filling gaps from values
 * compiled in. The reply is first judged as a whole: an error, a missing handler or a wrong shape
 * gives back the fallback untouched. Otherwise its fields are checked one by one, so one bad field
 * does not discard the others.
 */
#include "features/ops/data/app_identity.h"

#include "core/platform/method_channel.h"
#include "core/text/json_fields.h"

namespace qihe::ops {

namespace {

// What the host's reply makes of `fallback`: each usable field replaces the fallback's.
AppIdentity fromHostReply(const Json &reply, const AppIdentity &fallback)
{
    const Json &version = text::jsonMember(reply, "version");
    const Json &buildNumber = text::jsonMember(reply, "buildNumber");
    const Json &osVersion = text::jsonMember(reply, "osVersion");

    QString readVersion = fallback.version();
    // The text is not trimmed: only a truly empty string, or a value that is not a string, leaves
    // the fallback's version.
    if (version.is_string() && !version.get_ref<const std::string &>().empty())
        readVersion = fromUtf8(version.get_ref<const std::string &>());

    qint64 readBuild = fallback.buildNumber();
    // An integer, or a text holding one (surrounding white space allowed), of at least 1.
    if (const std::optional<qint64> number = text::jsonInteger(buildNumber); number && *number >= 1)
        readBuild = *number;

    const QString readOsVersion
        = osVersion.is_string() ? fromUtf8(osVersion.get_ref<const std::string &>()) : QString();

    return AppIdentity(readVersion, readBuild, readOsVersion);
}

} // namespace

QString appPlatformName(AppPlatform platform)
{
    switch (platform) {
    case AppPlatform::ios:
        break;
    }
    return QStringLiteral("ios");
}

AppIdentity::AppIdentity()
    : AppIdentity(builtIn())
{ }

AppIdentity::AppIdentity(QString version, qint64 buildNumber, QString osVersion)
    : m_version(std::move(version))
    , m_buildNumber(buildNumber)
    , m_osVersion(std::move(osVersion))
{ }

AppIdentity AppIdentity::builtIn()
{
    return AppIdentity(QStringLiteral("1.0.2"), 9, QString());
}

QString AppIdentity::channel() const
{
    return QStringLiteral("stable");
}

QString AppIdentity::displayVersion() const
{
    // The built-in identity reads "v1.0.2 (9)".
    return QStringLiteral("v%1 (%2)").arg(m_version).arg(m_buildNumber);
}

QCoro::Task<AppIdentity> loadIdentity(AppIdentity fallback)
{
    const platform::MethodChannel channel(QString::fromUtf16(platform::kOpsChannel));
    auto call = channel.invokeMethod(QStringLiteral("getAppIdentity"));
    const platform::MethodReply reply = co_await std::move(call);
    // Null when the reply holds anything but JSON, which the test below relies on.
    const Json *value = std::get_if<Json>(&reply);
    // A failure, no handler, or a reply that is neither a map nor nothing.
    if (!value || !(value->is_null() || value->is_object()))
        co_return fallback;
    co_return fromHostReply(*value, fallback);
}

QCoro::Task<AppIdentity> loadAppIdentity()
{
    // The temporary identity may end with this call: loadIdentity() takes it by value, so the
    // coroutine keeps its own copy while it waits for the host.
    return loadIdentity(AppIdentity::builtIn());
}

} // namespace qihe::ops
