#pragma once

#include "features/ops/domain/ops_config.h"
#include "features/ops/domain/release_artifact.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace qihe::ops {

// The kind lives in its own namespace so that QML reads it as InstallBox.Failed and so on.
namespace install_box {
Q_NAMESPACE
QML_NAMED_ELEMENT(InstallBox)

/// What the update sheet and the forced-update page show about the install under the release.
enum class Kind {
    None, ///< nothing (idle, installing, completed)
    Failed, ///< an error status banner
    PermissionRequired, ///< a warning status banner with an action to the system settings
    Progress, ///< a 6-point rounded progress bar (the page: in a card with texts)
};
Q_ENUM_NS(Kind)

} // namespace install_box

using InstallBox = install_box::Kind;

/// The install's part of an update screen, derived from the install state. The sheet and the
/// forced-update page word it differently on purpose.
struct InstallView
{
    InstallBox box = InstallBox::None;
    /// The banner's title (Failed, PermissionRequired).
    QString title;
    /// The banner's message: the state's own, or the screen's default.
    QString message;
    /// The banner's action (PermissionRequired): opens the install-permission settings.
    QString actionLabel;
    /// The page's line above the bar (Progress); empty on the sheet.
    QString progressText;
    /// The page's "取消" button, which cancels the install (downloading only).
    bool showCancel = false;
    /// The bar's value, 0 to 1, when not indeterminate.
    double progress = 0.0;
    bool indeterminate = false;
    /// The page's "received / total" line (Progress with a known size); empty otherwise.
    QString bytesText;
    /// The install button's loading label while the install is busy; empty otherwise.
    QString loadingLabel;

    friend bool operator==(const InstallView &, const InstallView &) = default;
};

/// Shown after an update screen has copied the release's download link.
inline constexpr char16_t kInstallLinkCopiedMessage[] = u"已复制安装包链接";

/// The install guide an update screen opens: the release's own guide page, or the configured iOS
/// install guide when the release names none.
QString installGuideLink(const ReleaseArtifact &target, const OpsConfig &config);

} // namespace qihe::ops
