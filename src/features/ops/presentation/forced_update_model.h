#pragma once

#include "features/ops/application/update_install_state.h"
#include "features/ops/domain/release_artifact.h"
#include "features/ops/presentation/install_box_model.h"
#include "features/ops/presentation/install_view.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace qihe::ops {

class OpsController;

/// The install part of the forced-update page for `state`.
InstallView forcedUpdateInstallView(const UpdateInstallState &state);

/// The forced-update page, shown by the app root (objectName pageKey, on its own navigator)
/// while a forced update blocks the app and maintenance does not. It offers only the install,
/// the install guide, copying the link and re-checking; the back gesture never leaves it
/// (canPop is false). Follows the controller and its install controller live. The install box
/// is forcedUpdateInstallView() of the install state; the guide and copy buttons are shown only
/// with a release.
///
/// Layout, top to bottom in a column at most 440 points wide (side padding 16 points below an
/// available width of 360, else 24; 24 at top and bottom; at least the available height minus
/// 48, so short content stands centred): the brand mark (56), the title (a heading), the version
/// line, the card "更新说明" (update icon) with sizeText at the right and the changelog, the
/// install box, the primary button (download icon, objectName primaryKey), the outlined guide
/// button (open-in-browser icon), the copy text button (copy icon) and the recheck text button
/// (refresh icon, objectName recheckKey).
// Not final: QML makes it through a type derived from it.
class ForcedUpdateModel : public qihe::ops::InstallBoxModel
{
    Q_OBJECT
    QML_ELEMENT
    Q_DISABLE_COPY_MOVE(ForcedUpdateModel)
    Q_PROPERTY(bool canPop READ canPop CONSTANT)
    Q_PROPERTY(bool hasTarget READ hasTarget NOTIFY changed)
    /// The release's title, or "需要更新后继续使用".
    Q_PROPERTY(QString title READ title NOTIFY changed)
    /// "当前 v1.0.2 (9) · 最新 v1.1.0 (12)", or without a release "当前版本 v1.0.2 (9) 已不再兼容".
    Q_PROPERTY(QString versionLine READ versionLine NOTIFY changed)
    Q_PROPERTY(QString notesTitle READ notesTitle CONSTANT)
    /// The release's size (formatBytes()); empty when it has none above 0.
    Q_PROPERTY(QString sizeText READ sizeText NOTIFY changed)
    /// The release's changelog, or the built-in text.
    Q_PROPERTY(QString changelog READ changelog NOTIFY changed)

    /// The progress card's texts.
    Q_PROPERTY(QString progressText READ progressText NOTIFY changed)
    Q_PROPERTY(bool showCancel READ showCancel NOTIFY changed)
    Q_PROPERTY(QString cancelLabel READ cancelLabel CONSTANT)
    Q_PROPERTY(QString bytesText READ bytesText NOTIFY changed)

    /// "前往下载新版"; enabled only with a release and while the install is not busy; while
    /// busy it shows its loading state with primaryLoadingLabel.
    Q_PROPERTY(QString primaryLabel READ primaryLabel CONSTANT)
    Q_PROPERTY(bool primaryEnabled READ primaryEnabled NOTIFY changed)
    Q_PROPERTY(QString primaryLoadingLabel READ primaryLoadingLabel NOTIFY changed)
    /// "重新检查更新状态", or "正在复检…" and disabled while a refresh runs.
    Q_PROPERTY(QString recheckLabel READ recheckLabel NOTIFY changed)
    Q_PROPERTY(bool recheckEnabled READ recheckEnabled NOTIFY changed)

    Q_PROPERTY(QString pageKey READ pageKey CONSTANT)
    Q_PROPERTY(QString primaryKey READ primaryKey CONSTANT)
    Q_PROPERTY(QString recheckKey READ recheckKey CONSTANT)

public:
    static constexpr QLatin1String kPageKey {"ops.forceUpdate"};
    static constexpr QLatin1String kPrimaryKey {"forceUpdate.primary"};
    static constexpr QLatin1String kRecheckKey {"forceUpdate.recheck"};

    explicit ForcedUpdateModel(QObject *parent = nullptr);
    /// The page over `ops`.
    explicit ForcedUpdateModel(OpsController *ops, QObject *parent = nullptr);

    /// The release of the current decision.
    std::optional<ReleaseArtifact> target() const override;

    bool canPop() const { return false; }
    bool hasTarget() const { return target().has_value(); }
    QString title() const;
    QString versionLine() const;
    QString notesTitle() const;
    QString sizeText() const;
    QString changelog() const;

    QString progressText() const { return installView().progressText; }
    bool showCancel() const { return installView().showCancel; }
    QString cancelLabel() const;
    QString bytesText() const { return installView().bytesText; }

    QString primaryLabel() const;
    bool primaryEnabled() const;
    QString primaryLoadingLabel() const { return installView().loadingLabel; }
    QString guideLabel() const override;
    QString copyLabel() const override;
    QString recheckLabel() const;
    bool recheckEnabled() const;

    QString pageKey() const { return kPageKey; }
    QString primaryKey() const { return kPrimaryKey; }
    QString recheckKey() const { return kRecheckKey; }

    /// The recheck button: refreshes from the backend past the cool-down. Ignored while a
    /// refresh runs.
    Q_INVOKABLE void recheck();
    /// The progress box's "取消".
    Q_INVOKABLE void cancelInstall();

private:
    InstallView installViewOf(const UpdateInstallState &state) const override;
};

} // namespace qihe::ops
