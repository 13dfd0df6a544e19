#pragma once

#include "core/async/life.h"
#include "features/ops/application/update_install_state.h"
#include "features/ops/domain/release_artifact.h"
#include "features/ops/domain/update_check_result.h"
#include "features/ops/domain/update_decision.h"
#include "features/ops/presentation/install_box_model.h"
#include "features/ops/presentation/install_view.h"

#include <QCoroTask>
#include <QFuture>
#include <QObject>
#include <QString>
#include <QQmlParserStatus>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace qihe::ops {

class OpsController;

/// The install part of the update sheet for `state`.
InstallView updateSheetInstallView(const UpdateInstallState &state);

/// The update panel in the shared top sheet (barrier label barrierLabel). Two modes: manual (the
/// student asked: the panel checks with the backend itself, at once) and prompt (the app root
/// offers an optional update: the panel holds the controller's decision of the moment).
///
/// No gesture and no button closes the sheet while the install is busy (downloading, verifying
/// or installing): the close button, the barrier, the swipe and a pop from inside all ask
/// canClose first.
///
/// Layout, top to bottom: the header (title, close button with closeTooltip); currentVersion;
/// then by content: Checking (spinner and checkingText), CheckFailed (error banner checkFailedTitle
/// / checkFailedMessage with the action retryLabel), UpToDate (a card with a check icon in the
/// status success colour, upToDateTitle, upToDateMessage) or Release: a card (releaseTitle, the
/// pill versionPill, sizeText when not empty, changelog), the install banner or bar, the filled
/// install button (download icon, objectName installKey), in prompt mode the outlined ignore
/// button (objectName ignoreKey), and two text buttons guideLabel and copyLabel. The install
/// banner or bar is updateSheetInstallView() of the install state.
///
///     UpdateSheetModel { ops: sheet.ops; manual: sheet.manual }   // opens once complete
// Not final: QML makes it through a type derived from it.
class UpdateSheetModel : public qihe::ops::InstallBoxModel, public QQmlParserStatus
{
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    Q_DISABLE_COPY_MOVE(UpdateSheetModel)
    /// A manual check (the check runs as the panel opens), else the prompt of the current
    /// decision; set before the panel opens.
    Q_PROPERTY(bool manual READ manual WRITE setManual NOTIFY changed)
    /// "检查更新" (manual) or "发现新版本" (prompt).
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString barrierLabel READ barrierLabel CONSTANT)
    Q_PROPERTY(QString closeTooltip READ closeTooltip CONSTANT)
    /// False while the install is busy: the sheet stays whatever the student does.
    Q_PROPERTY(bool canClose READ canClose NOTIFY changed)
    /// "当前版本 v1.0.2 (9)".
    Q_PROPERTY(QString currentVersion READ currentVersion NOTIFY changed)
    Q_PROPERTY(Content content READ content NOTIFY changed)
    Q_PROPERTY(QString checkingText READ checkingText CONSTANT)
    Q_PROPERTY(QString checkFailedTitle READ checkFailedTitle CONSTANT)
    Q_PROPERTY(QString checkFailedMessage READ checkFailedMessage NOTIFY changed)
    Q_PROPERTY(QString retryLabel READ retryLabel CONSTANT)
    Q_PROPERTY(QString upToDateTitle READ upToDateTitle CONSTANT)
    Q_PROPERTY(QString upToDateMessage READ upToDateMessage CONSTANT)

    /// The release's title, or "v" and its version.
    Q_PROPERTY(QString releaseTitle READ releaseTitle NOTIFY changed)
    /// "v1.1.0 (12)".
    Q_PROPERTY(QString versionPill READ versionPill NOTIFY changed)
    /// "安装包大小 " and fmtSize() of the release; empty when it has no size above 0.
    Q_PROPERTY(QString sizeText READ sizeText NOTIFY changed)
    /// The release's changelog, or "包含常规体验优化与问题修复。".
    Q_PROPERTY(QString changelog READ changelog NOTIFY changed)

    /// "前往下载新版"; while busy disabled, in its loading state with installLoadingLabel.
    Q_PROPERTY(QString installLabel READ installLabel CONSTANT)
    Q_PROPERTY(QString installLoadingLabel READ installLoadingLabel NOTIFY changed)
    /// "忽略此版本": only in prompt mode for an optional release; disabled while busy.
    Q_PROPERTY(bool showIgnore READ showIgnore NOTIFY changed)
    Q_PROPERTY(QString ignoreLabel READ ignoreLabel CONSTANT)

    Q_PROPERTY(QString installKey READ installKey CONSTANT)
    Q_PROPERTY(QString ignoreKey READ ignoreKey CONSTANT)

public:
    enum class Content {
        Checking, ///< the manual check is under way
        CheckFailed, ///< the manual check failed
        UpToDate, ///< no release is offered
        Release, ///< the release and its install
    };
    Q_ENUM(Content)

    static constexpr QLatin1String kInstallKey {"updateSheet.install"};
    static constexpr QLatin1String kIgnoreKey {"updateSheet.ignore"};

    explicit UpdateSheetModel(QObject *parent = nullptr);
    /// The panel over `ops`, opened at once. In manual mode the check starts here.
    UpdateSheetModel(OpsController *ops, bool manual, QObject *parent = nullptr);
    ~UpdateSheetModel() override;

    /// The decision shown: the panel's own, or the controller's when the panel holds none.
    UpdateDecision decision() const;
    /// The release of the decision shown, when it offers one.
    std::optional<ReleaseArtifact> target() const override;

    bool manual() const { return m_manual; }
    void setManual(bool manual);
    QString title() const;
    QString barrierLabel() const;
    QString closeTooltip() const;
    bool canClose() const { return !installBusy(); }
    QString currentVersion() const;
    Content content() const;
    QString checkingText() const;
    QString checkFailedTitle() const;
    QString checkFailedMessage() const { return m_error.value_or(QString()); }
    QString retryLabel() const;
    QString upToDateTitle() const;
    QString upToDateMessage() const;

    QString releaseTitle() const;
    QString versionPill() const;
    QString sizeText() const;
    QString changelog() const;

    QString installLabel() const;
    QString installLoadingLabel() const { return installView().loadingLabel; }
    bool showIgnore() const;
    QString ignoreLabel() const;
    QString guideLabel() const override;
    QString copyLabel() const override;
    QString installKey() const { return kInstallKey; }
    QString ignoreKey() const { return kIgnoreKey; }

    /// The error banner's "重试": checks again. Ignored while a check runs.
    Q_INVOKABLE void retry();
    /// The ignore button: ignores the release's build, then emits closeRequested(). Ignored while
    /// busy and while an ignore is under way. When storing the choice fails the sheet stays and
    /// the failure goes to the detached-task error hook.
    Q_INVOKABLE void ignore();
    /// The close button (and any other way out): emits closeRequested() and answers true when
    /// the sheet may close; answers false while the install is busy.
    Q_INVOKABLE bool close();

signals:
    /// The sheet closes.
    void closeRequested();

private:
    using LifePtr = async::LifePtr;

    InstallView installViewOf(const UpdateInstallState &state) const override;
    void classBegin() override { }
    void componentComplete() override { open(); }
    /// Starts the manual check, or takes the prompt's decision.
    void open();
    void runCheck();
    static QCoro::Task<> check(UpdateSheetModel *self, LifePtr life, QFuture<UpdateCheckResult> pending);
    static QCoro::Task<> runIgnore(UpdateSheetModel *self, LifePtr life, QFuture<void> pending);

    bool m_manual = false;
    bool m_opened = false;
    LifePtr m_life = std::make_shared<async::Life>();
    bool m_checking = false;
    std::optional<UpdateDecision> m_decision;
    std::optional<QString> m_error;
    bool m_ignoring = false;
};

} // namespace qihe::ops
