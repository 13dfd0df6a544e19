/*
 * Supplies the texts, flags and actions of a page that asks for an update before the app can be
 * used further. target() reads the release from the controller's current decision on each call,
 * and the texts built from it fall back to fixed wording or an empty string when there is none.
 * forcedUpdateInstallView() maps the install phase to a view, which installViewOf() hands to the
 * base class; the progress getters read it back through installView(). Rechecking and cancelling
 * go to the controller.
 */
#include "features/ops/presentation/forced_update_model.h"

#include "features/ops/application/ops_controller.h"
#include "features/ops/presentation/ops_format.h"

namespace qihe::ops {

InstallView forcedUpdateInstallView(const UpdateInstallState &state)
{
    // Each case sets only what differs from InstallView's defaults, so idle and completed return
    // the default view.
    InstallView view;
    const std::optional<double> progress = state.progress();
    // Built only when the total is above 0, so no size is shown against an unknown total. Of the
    // phases below, downloading and verifying use it.
    const QString bytes = state.totalBytes() > 0
        ? formatBytes(state.receivedBytes()) + QStringLiteral(" / ") + formatBytes(state.totalBytes())
        : QString();
    switch (state.phase()) {
    case UpdateInstallPhase::failed:
        view.box = InstallBox::Failed;
        view.title = QStringLiteral("更新未能完成");
        view.message
            = state.message().value_or(QStringLiteral("下载或校验安装包失败，请重试或改用浏览器下载。"));
        break;
    case UpdateInstallPhase::permissionRequired:
        view.box = InstallBox::PermissionRequired;
        view.title = QStringLiteral("需要允许安装未知应用");
        view.message = state.message().value_or(
            QStringLiteral("请在系统设置中授权栖禾Duvu 安装应用，返回后再次点击即可安装。"));
        view.actionLabel = QStringLiteral("前往系统设置");
        break;
    case UpdateInstallPhase::downloading:
        view.box = InstallBox::Progress;
        // Without a known progress the percentage is left out and the bar is marked indeterminate;
        // the 0.0 set below is then only a filler.
        view.progressText = QStringLiteral("正在下载安装包 ")
            + (progress ? QString::number(roundedPercent(*progress)) + u'%' : QString());
        view.showCancel = true;
        view.progress = progress.value_or(0.0);
        view.indeterminate = !progress.has_value();
        view.bytesText = bytes;
        view.loadingLabel = QStringLiteral("正在下载更新…");
        break;
    case UpdateInstallPhase::verifying:
        // showCancel is not set here, so the cancel button belongs to the downloading phase alone.
        view.box = InstallBox::Progress;
        view.progressText = QStringLiteral("正在校验 SHA-256 完整性…");
        view.indeterminate = true;
        view.bytesText = bytes;
        view.loadingLabel = QStringLiteral("正在校验安装包…");
        break;
    case UpdateInstallPhase::installing:
        // Only the loading label is set; the box keeps its default and the primary button carries
        // the text.
        view.loadingLabel = QStringLiteral("正在调起安装器…");
        break;
    case UpdateInstallPhase::idle:
    case UpdateInstallPhase::completed:
        break;
    }
    return view;
}

ForcedUpdateModel::ForcedUpdateModel(QObject *parent)
    : InstallBoxModel(parent)
{ }

ForcedUpdateModel::ForcedUpdateModel(OpsController *ops, QObject *parent)
    : InstallBoxModel(ops, parent)
{ }

std::optional<ReleaseArtifact> ForcedUpdateModel::target() const
{
    if (!ops())
        return std::nullopt;
    // The decision may itself have no release, so callers must test the result even when a
    // controller is set.
    return ops()->decision().target();
}

InstallView ForcedUpdateModel::installViewOf(const UpdateInstallState &state) const
{
    return forcedUpdateInstallView(state);
}

QString ForcedUpdateModel::title() const
{
    const std::optional<ReleaseArtifact> release = target();
    // An empty title counts as a missing one.
    return release && !release->title().isEmpty() ? release->title() : QStringLiteral("需要更新后继续使用");
}

QString ForcedUpdateModel::versionLine() const
{
    const QString current = ops() ? ops()->identity().displayVersion() : QString();
    const std::optional<ReleaseArtifact> release = target();
    if (!release)
        return QStringLiteral("当前版本 ") + current + QStringLiteral(" 已不再兼容");
    // The first arg() call fills %1 and %2 in one pass, so a percent sign inside the current
    // version is not taken for a marker; the second fills %3. The "v" belongs to the new version
    // only, as displayVersion() is inserted as it is.
    return QStringLiteral("当前 %1 · 最新 v%2 (%3)")
        .arg(current, release->version())
        .arg(release->buildNumber());
}

QString ForcedUpdateModel::notesTitle() const
{
    return QStringLiteral("更新说明");
}

QString ForcedUpdateModel::sizeText() const
{
    const std::optional<ReleaseArtifact> release = target();
    // An absent size is read as 0 and leaves here, which is what makes the dereference below
    // valid.
    if (!release || release->fileSize().value_or(0) <= 0)
        return QString();
    return formatBytes(*release->fileSize());
}

QString ForcedUpdateModel::changelog() const
{
    const std::optional<ReleaseArtifact> release = target();
    if (!release || release->changelog().isEmpty())
        return QStringLiteral("本次更新包含重要的接口兼容性或安全修复，升级后即可继续正常使用。");
    return release->changelog();
}

QString ForcedUpdateModel::cancelLabel() const
{
    return QStringLiteral("取消");
}

QString ForcedUpdateModel::primaryLabel() const
{
    return QStringLiteral("前往下载新版");
}

bool ForcedUpdateModel::primaryEnabled() const
{
    return hasTarget() && !installBusy();
}

QString ForcedUpdateModel::guideLabel() const
{
    return QStringLiteral("查看自签名安装教程");
}

QString ForcedUpdateModel::copyLabel() const
{
    return QStringLiteral("复制下载链接");
}

QString ForcedUpdateModel::recheckLabel() const
{
    return ops() && ops()->isRefreshing() ? QStringLiteral("正在复检…") : QStringLiteral("重新检查更新状态");
}

bool ForcedUpdateModel::recheckEnabled() const
{
    return ops() && !ops()->isRefreshing();
}

void ForcedUpdateModel::recheck()
{
    // Repeats the test of recheckEnabled(), since QML can invoke this whatever state the button is
    // in.
    if (!ops() || ops()->isRefreshing())
        return;
    ops()->bootstrap(true);
}

void ForcedUpdateModel::cancelInstall()
{
    // The model changes nothing itself; the page follows once the install controller's state does.
    if (ops())
        ops()->installController()->cancel();
}

} // namespace qihe::ops
