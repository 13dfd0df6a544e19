/*
 * Carries out an install by handing a release link to the system, and asks the host app over a
 * method channel to open the permission settings. Trouble leaves as an exception: InstallFailure
 * carries text meant for the screen, InstallerHostFailure the host's code and message. The link is
 * chosen by trying candidates in order, each checked before it reaches the opener.
 */
#include "features/ops/application/update_installer.h"

#include "core/platform/link_opener.h"
#include "core/text/url_text.h"

#include <QStringList>

namespace qihe::ops {

InstallFailure::InstallFailure(const QString &message)
    : std::runtime_error(message.toStdString())
    , m_message(message)
{ }

InstallerHostFailure::InstallerHostFailure(QString code, std::optional<QString> message)
    : std::runtime_error(code.isEmpty() ? std::string("install: host call not implemented")
                                        : "install: host error " + code.toStdString())
    , m_code(std::move(code))
    , m_message(std::move(message))
{ }

UpdateInstaller::~UpdateInstaller() = default;

NativeUpdateInstaller::NativeUpdateInstaller()
    : m_channel(QString::fromUtf16(platform::kOpsChannel))
{ }

QCoro::Task<> NativeUpdateInstaller::install(ReleaseArtifact artifact, StateCallback onState)
{
    if (artifact.platform() != QLatin1String("ios"))
        throw InstallFailure(QString::fromUtf16(kInstallPlatformMismatchMessage));
    onState(UpdateInstallState::installing());
    if (!openInBrowser(artifact))
        throw InstallFailure(QString::fromUtf16(kInstallLinkMessage));
    // Makes the function a coroutine, so that the failures above surface where the task is awaited
    // and not at the call.
    co_return;
}

void NativeUpdateInstaller::cancel()
{ }

QCoro::Task<> NativeUpdateInstaller::openInstallPermissionSettings()
{
    auto call = m_channel.invokeMethod(QStringLiteral("openInstallPermissionSettings"));
    const platform::MethodReply reply = co_await std::move(call);
    // The failure replies are ruled out first, because std::get throws std::bad_variant_access
    // when the reply holds another alternative.
    if (const auto *error = std::get_if<platform::MethodError>(&reply))
        throw InstallerHostFailure(error->code, error->message);
    if (std::holds_alternative<platform::MethodNotImplemented>(reply))
        throw InstallerHostFailure(QString(), std::nullopt);
    const Json &value = std::get<Json>(reply);
    // The type is tested before the value, since get<bool>() throws on JSON that is not a boolean.
    if (!value.is_boolean() || !value.get<bool>())
        throw InstallFailure(QString::fromUtf16(kInstallPermissionSettingsMessage));
}

bool NativeUpdateInstaller::openInBrowser(const ReleaseArtifact &artifact)
{
    QStringList candidates {artifact.downloadUrl()};
    for (const auto &link : {artifact.mirrorUrl(), artifact.guideUrl()}) {
        if (link)
            candidates.append(*link);
    }
    // Keeps the first of equal texts and the order of the rest: download A, mirror A and guide B
    // become A, B, so a refused link is not tried twice.
    candidates.removeDuplicates();
    for (const QString &candidate : std::as_const(candidates)) {
        const auto url = usableLink(candidate);
        // The opener answers false both when no application took the link and when the
        // platform failed on it; either way the next link may still work.
        if (url && platform::openLink(*url))
            return true;
    }
    return false;
}

std::optional<QUrl> NativeUpdateInstaller::usableLink(const QString &link)
{
    auto url = text::parseUrlLenient(link);
    // QUrl writes the scheme in lower case, so "HTTPS" passes.
    if (!url || url->scheme() != QLatin1String("https") || url->host().isEmpty()
        || !url->userInfo().isEmpty())
        return std::nullopt;
    return url;
}

std::unique_ptr<UpdateInstaller> createUpdateInstaller()
{
    return std::make_unique<NativeUpdateInstaller>();
}

} // namespace qihe::ops
