#pragma once

#include <QLatin1String>
#include <QObject>
#include <QString>

#include <optional>

namespace qihe::ops {

// The phase lives in its own namespace so that it alone carries the meta-object QML reads it
// through.
namespace update_install {
Q_NAMESPACE

/// Where the install of a new build stands.
enum class UpdateInstallPhase {
    idle, ///< nothing under way; the install button starts one
    downloading, ///< an installer that downloads is fetching the package
    verifying, ///< the downloaded package is being checked
    installing, ///< the system is being asked to install (on iOS: the install link is being opened)
    permissionRequired, ///< the installer waits until the student allows installing apps
    completed, ///< handed over to the system; the student finishes outside the app
    failed, ///< the install did not happen; see the message
};
Q_ENUM_NS(UpdateInstallPhase)

} // namespace update_install

using update_install::UpdateInstallPhase;

/// The value's bare name ("permissionRequired").
QLatin1String nameOf(UpdateInstallPhase phase);

/// Shown when the install failed for a reason the installer did not put into words.
inline constexpr char16_t kUpdateFailedMessage[] = u"更新失败，请重试或使用浏览器下载";
/// Shown when the system settings for the install permission could not be opened.
inline constexpr char16_t kInstallPermissionFailureMessage[]
    = u"无法打开安装权限设置，请在系统设置中允许安装后重试";

/// One state of an update install, as the update sheet and the forced-update page show it. An
/// immutable value; the default value is the idle state.
class UpdateInstallState
{
public:
    UpdateInstallState() = default;
    explicit UpdateInstallState(UpdateInstallPhase phase, qint64 receivedBytes = 0, qint64 totalBytes = 0,
        std::optional<QString> message = std::nullopt, bool browserFallback = false);

    /// Nothing under way.
    static UpdateInstallState idle() { return UpdateInstallState(); }
    /// The system is being asked to install.
    static UpdateInstallState installing() { return UpdateInstallState(UpdateInstallPhase::installing); }
    /// Handed over to the system.
    static UpdateInstallState completed() { return UpdateInstallState(UpdateInstallPhase::completed); }
    /// The permission settings could not be opened: still waiting for the permission, with the
    /// app's own text and the browser as the way out.
    static UpdateInstallState permissionFailure();
    /// The install failed with `message`.
    static UpdateInstallState failed(QString message, bool browserFallback);

    UpdateInstallPhase phase() const { return m_phase; }
    /// Bytes downloaded so far; 0 when not downloading.
    qint64 receivedBytes() const { return m_receivedBytes; }
    /// The package's expected size; 0 when not known.
    qint64 totalBytes() const { return m_totalBytes; }
    /// The failure or permission text to show, when there is one.
    const std::optional<QString> &message() const { return m_message; }
    /// The student may fall back to downloading the package in the browser.
    bool browserFallback() const { return m_browserFallback; }

    /// The share downloaded, 0 to 1: receivedBytes / totalBytes, held within 0..1; none while the
    /// size is not known (totalBytes below 1).
    std::optional<double> progress() const;

    /// Downloading, verifying or installing: the screens keep their install and close buttons
    /// disabled meanwhile.
    bool inProgress() const;

    friend bool operator==(const UpdateInstallState &, const UpdateInstallState &) = default;

private:
    UpdateInstallPhase m_phase = UpdateInstallPhase::idle;
    qint64 m_receivedBytes = 0;
    qint64 m_totalBytes = 0;
    std::optional<QString> m_message;
    bool m_browserFallback = false;
};

} // namespace qihe::ops
