/*
 * Drives the update sheet, which either shows the controller's decision or, when opened manually,
 * runs a check of its own first. Opening happens once and needs a controller; from then on the
 * stored decision, the checking flag and the error decide which content shows, and the release
 * texts and actions derive from target(). Checks and ignore requests run as detached coroutines
 * that can outlive the sheet, so they test a shared life flag before touching the model again.
 */
#include "features/ops/presentation/update_sheet_model.h"

#include "core/async/detached.h"
#include "features/ops/application/ops_controller.h"
#include "features/ops/presentation/ops_format.h"

#include <QCoroFuture>

#include <exception>

namespace qihe::ops {

InstallView updateSheetInstallView(const UpdateInstallState &state)
{
    // The fields a phase leaves alone keep their defaults: no box, empty texts and a bar that is
    // not indeterminate.
    InstallView view;
    const std::optional<double> progress = state.progress();
    switch (state.phase()) {
    case UpdateInstallPhase::failed:
        view.box = InstallBox::Failed;
        view.title = QStringLiteral("更新失败");
        view.message = state.message().value_or(QStringLiteral("下载或校验失败，可重试或改用浏览器下载。"));
        break;
    case UpdateInstallPhase::permissionRequired:
        view.box = InstallBox::PermissionRequired;
        view.title = QStringLiteral("需要安装权限");
        view.message = state.message().value_or(QStringLiteral("请允许栖禾Duvu 安装未知应用后重试。"));
        view.actionLabel = QStringLiteral("去设置");
        break;
    case UpdateInstallPhase::downloading:
        view.box = InstallBox::Progress;
        view.progress = progress.value_or(0.0);
        view.indeterminate = !progress.has_value();
        // A progress of 0.125 reads "正在下载 13%…". Without a known progress the label names no
        // number and the bar is indeterminate.
        view.loadingLabel = progress ? QStringLiteral("正在下载 %1%…").arg(roundedPercent(*progress))
                                     : QStringLiteral("正在下载…");
        break;
    case UpdateInstallPhase::verifying:
        view.box = InstallBox::Progress;
        view.indeterminate = true;
        view.loadingLabel = QStringLiteral("正在校验安装包…");
        break;
    case UpdateInstallPhase::installing:
        // Only the button shows this phase; the box stays None.
        view.loadingLabel = QStringLiteral("正在调起安装…");
        break;
    case UpdateInstallPhase::idle:
    case UpdateInstallPhase::completed:
        break;
    }
    return view;
}

UpdateSheetModel::UpdateSheetModel(QObject *parent)
    : InstallBoxModel(parent)
{ }

UpdateSheetModel::UpdateSheetModel(OpsController *ops, bool manual, QObject *parent)
    : InstallBoxModel(ops, parent)
    , m_manual(manual)
{
    // Called here, after m_manual is initialised, because the base constructor cannot reach this
    // class's overrides and open() chooses its path by that flag.
    open();
}

void UpdateSheetModel::setManual(bool manual)
{
    // The mode is fixed once the sheet has opened, since open() has by then either started a check
    // or taken the decision.
    if (m_opened || manual == m_manual)
        return;
    m_manual = manual;
    emit changed();
}

void UpdateSheetModel::open()
{
    if (m_opened || !ops())
        return;
    m_opened = true;
    if (m_manual)
        runCheck();
    else
        m_decision = ops()->decision();
    emit changed();
}

UpdateSheetModel::~UpdateSheetModel()
{
    // Tells coroutines still waiting that their self pointer is dead; they hold their own LifePtr
    // to read this from.
    m_life->destroyed = true;
}

void UpdateSheetModel::runCheck()
{
    if (!ops())
        return;
    // Set before the check starts: a future that has already finished can let the coroutine run to
    // its end within the call below, and it clears the flag.
    m_checking = true;
    m_error.reset();
    emit changed();
    async::runDetached(check(this, m_life, ops()->checkUpdateManually()));
}

QCoro::Task<> UpdateSheetModel::check(
    UpdateSheetModel *self, LifePtr life, QFuture<UpdateCheckResult> pending)
{
    UpdateCheckResult result = co_await pending;
    // Must stay the first step after the wait, since self may be gone by now and only life can
    // still be read.
    if (life->destroyed)
        co_return;
    self->m_checking = false;
    self->m_decision = result.decision();
    // A result without a message clears the error, and content() then goes by the decision.
    self->m_error = result.message();
    emit self->changed();
}

UpdateDecision UpdateSheetModel::decision() const
{
    // The stored decision wins over the controller's live one, which serves only until the first
    // is stored. A retry does not clear it, so the earlier decision remains while the new check
    // runs.
    if (m_decision)
        return *m_decision;
    return ops() ? ops()->decision() : UpdateDecision();
}

std::optional<ReleaseArtifact> UpdateSheetModel::target() const
{
    const UpdateDecision shown = decision();
    // The one gate for the release: without an update the release texts are empty and install,
    // guide, copy and ignore do nothing.
    if (!shown.hasUpdate())
        return std::nullopt;
    return shown.target();
}

InstallView UpdateSheetModel::installViewOf(const UpdateInstallState &state) const
{
    return updateSheetInstallView(state);
}

QString UpdateSheetModel::title() const
{
    return m_manual ? QStringLiteral("检查更新") : QStringLiteral("发现新版本");
}

QString UpdateSheetModel::barrierLabel() const
{
    return QStringLiteral("关闭更新面板");
}

QString UpdateSheetModel::closeTooltip() const
{
    return QStringLiteral("关闭");
}

QString UpdateSheetModel::currentVersion() const
{
    return QStringLiteral("当前版本 ") + (ops() ? ops()->identity().displayVersion() : QString());
}

UpdateSheetModel::Content UpdateSheetModel::content() const
{
    // The order matters: a running check hides older results, and an error hides the release even
    // if the decision names one.
    if (m_checking)
        return Content::Checking;
    if (m_error)
        return Content::CheckFailed;
    return target() ? Content::Release : Content::UpToDate;
}

QString UpdateSheetModel::checkingText() const
{
    return QStringLiteral("正在检查新版本…");
}

QString UpdateSheetModel::checkFailedTitle() const
{
    return QStringLiteral("检查更新失败");
}

QString UpdateSheetModel::retryLabel() const
{
    return QStringLiteral("重试");
}

QString UpdateSheetModel::upToDateTitle() const
{
    return QStringLiteral("已是最新版本");
}

QString UpdateSheetModel::upToDateMessage() const
{
    return QStringLiteral("当前已安装最新适用构建，无需更新。");
}

QString UpdateSheetModel::releaseTitle() const
{
    const std::optional<ReleaseArtifact> release = target();
    if (!release)
        return QString();
    return release->title().isEmpty() ? u'v' + release->version() : release->title();
}

QString UpdateSheetModel::versionPill() const
{
    const std::optional<ReleaseArtifact> release = target();
    if (!release)
        return QString();
    // Version "1.4.0" with build 42 reads "v1.4.0 (42)".
    return QStringLiteral("v%1 (%2)").arg(release->version()).arg(release->buildNumber());
}

QString UpdateSheetModel::sizeText() const
{
    const std::optional<ReleaseArtifact> release = target();
    // A missing size counts as 0, and no line is shown for sizes of 0 or less.
    if (!release || release->fileSize().value_or(0) <= 0)
        return QString();
    return QStringLiteral("安装包大小 ") + fmtSize(*release->fileSize());
}

QString UpdateSheetModel::changelog() const
{
    const std::optional<ReleaseArtifact> release = target();
    if (!release)
        return QString();
    return release->changelog().isEmpty() ? QStringLiteral("包含常规体验优化与问题修复。")
                                          : release->changelog();
}

QString UpdateSheetModel::installLabel() const
{
    return QStringLiteral("前往下载新版");
}

bool UpdateSheetModel::showIgnore() const
{
    // Offered only on a sheet that opened by itself and for an optional update; a manual check
    // never offers it.
    return !m_manual && target() && decision().policy() == UpdatePolicy::optional;
}

QString UpdateSheetModel::ignoreLabel() const
{
    return QStringLiteral("忽略此版本");
}

QString UpdateSheetModel::guideLabel() const
{
    return QStringLiteral("查看自签名教程");
}

QString UpdateSheetModel::copyLabel() const
{
    return QStringLiteral("复制链接");
}

void UpdateSheetModel::retry()
{
    if (m_checking)
        return;
    runCheck();
}

void UpdateSheetModel::ignore()
{
    const std::optional<ReleaseArtifact> release = target();
    // showIgnore() implies a target, so the release can be dereferenced below. m_ignoring stops a
    // second press from sending the request twice.
    if (!showIgnore() || installBusy() || m_ignoring || !ops())
        return;
    m_ignoring = true;
    async::runDetached(runIgnore(this, m_life, ops()->ignoreOptionalUpdate(release->buildNumber())));
}

QCoro::Task<> UpdateSheetModel::runIgnore(UpdateSheetModel *self, LifePtr life, QFuture<void> pending)
{
    std::exception_ptr failure;
    try {
        co_await pending;
    } catch (...) {
        // The failure is kept so that the flag can be cleared first, which lets the user try
        // again, and is then passed on to the detached runner.
        failure = std::current_exception();
    }
    if (failure) {
        if (!life->destroyed)
            self->m_ignoring = false;
        std::rethrow_exception(failure);
    }
    // The sheet may have been closed meanwhile; an install started meanwhile keeps it open.
    if (!life->destroyed)
        self->close();
}

bool UpdateSheetModel::close()
{
    // The model only asks to be closed, through the signal; false tells the caller that closing
    // was refused and nothing was emitted.
    if (!canClose())
        return false;
    emit closeRequested();
    return true;
}

} // namespace qihe::ops
