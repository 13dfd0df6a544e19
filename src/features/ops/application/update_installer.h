#pragma once

#include "core/platform/method_channel.h"
#include "features/ops/application/update_install_state.h"
#include "features/ops/domain/release_artifact.h"

#include <QCoroTask>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>

namespace qihe::ops {

/// The release is not for this app's platform.
inline constexpr char16_t kInstallPlatformMismatchMessage[] = u"更新包与当前平台不匹配";
/// None of the release's links could be opened.
inline constexpr char16_t kInstallLinkMessage[] = u"无法打开安装链接，请复制链接后用浏览器打开";
/// The host app did not open the permission settings.
inline constexpr char16_t kInstallPermissionSettingsMessage[] = u"无法打开安装权限设置";

/// An install step failed; the message is the text to show.
class InstallFailure : public std::runtime_error
{
public:
    explicit InstallFailure(const QString &message);

    const QString &message() const { return m_message; }

private:
    QString m_message;
};

/// A call of the installer to the host app ended in an error reply, or nobody on the host side
/// handles the call.
class InstallerHostFailure : public std::runtime_error
{
public:
    /// `code` is the host's error code, empty when the method is not implemented.
    InstallerHostFailure(QString code, std::optional<QString> message);

    const QString &code() const { return m_code; }
    const std::optional<QString> &message() const { return m_message; }

private:
    QString m_code;
    std::optional<QString> m_message;
};

/// Installs a new build of the app on this platform.
class UpdateInstaller
{
public:
    /// Receives the states of an install as they happen.
    using StateCallback = std::function<void(const UpdateInstallState &)>;

    virtual ~UpdateInstaller();

    /// Installs `artifact`, reporting its states through `onState`. Throws InstallFailure (or any
    /// other failure) when the install cannot happen. After reporting phase permissionRequired
    /// the installer stops until the student has granted the permission; returning normally then
    /// does not mean the build was handed over.
    virtual QCoro::Task<> install(ReleaseArtifact artifact, StateCallback onState) = 0;

    /// Stops the work of a running install, if any.
    virtual void cancel() = 0;

    /// Opens the system settings where the student allows installing apps. Throws InstallFailure
    /// when they could not be opened.
    virtual QCoro::Task<> openInstallPermissionSettings() = 0;

protected:
    UpdateInstaller() = default;
};

/// The installer of this app's platform: it hands the release's link to the system browser,
/// which takes the student to the install page. It neither downloads nor checks a package.
class NativeUpdateInstaller final : public UpdateInstaller
{
public:
    NativeUpdateInstaller();

    /// Fails with kInstallPlatformMismatchMessage unless the release is for "ios"; reports the
    /// installing state, then opens the first usable link (openInBrowser()); fails with
    /// kInstallLinkMessage when none could be opened.
    QCoro::Task<> install(ReleaseArtifact artifact, StateCallback onState) override;

    /// Keeps no running work: nothing to stop.
    void cancel() override;

    /// Asks the host app ("openInstallPermissionSettings" on the ops channel). A reply other than
    /// true fails with kInstallPermissionSettingsMessage; an error reply or a missing handler
    /// fails with InstallerHostFailure.
    QCoro::Task<> openInstallPermissionSettings() override;

    /// Tries the release's download link, mirror link and guide page, in this order, skipping
    /// absent ones, unusable ones (usableLink()) and repeats of an earlier one, and hands each to
    /// the app's link opener until one is taken. A link the opener refuses or fails on is passed
    /// over. True when one was opened.
    static bool openInBrowser(const ReleaseArtifact &artifact);

    /// The link as an address the installer may open: it parses, its scheme is https, it has a
    /// host and no user-info part. None otherwise.
    static std::optional<QUrl> usableLink(const QString &link);

private:
    platform::MethodChannel m_channel;
};

/// The installer of this platform: a new NativeUpdateInstaller.
std::unique_ptr<UpdateInstaller> createUpdateInstaller();

} // namespace qihe::ops
