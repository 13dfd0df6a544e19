#pragma once

#include "features/ops/application/update_install_state.h"
#include "features/ops/domain/release_artifact.h"
#include "features/ops/presentation/install_view.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

Q_MOC_INCLUDE("features/ops/application/ops_controller.h")

#include <optional>

namespace qihe::ops {

class OpsController;

/// What the update screens (the forced-update page and the update sheet) share about installing
/// the release they offer: the install box, the busy state, the buttons' install, guide and copy
/// actions and the permission banner's action. Follows the controller and its install controller
/// live. Each screen names its release (target()), words the install box (installViewOf()) and
/// labels the guide and copy buttons its own way. A subclass names this base fully qualified:
/// the QML type registration of Qt 6.4 resolves base classes by their qualified names only, and
/// would lose the inherited properties otherwise.
class InstallBoxModel : public QObject
{
    Q_OBJECT
    QML_ANONYMOUS
    Q_DISABLE_COPY_MOVE(InstallBoxModel)
    /// The service operations; set once, by the screen that makes the model.
    Q_PROPERTY(qihe::ops::OpsController *ops READ ops WRITE setOps NOTIFY changed REQUIRED)

    /// The install box: installView(), worded by the screen.
    Q_PROPERTY(qihe::ops::install_box::Kind installBox READ installBox NOTIFY changed)
    Q_PROPERTY(QString installTitle READ installTitle NOTIFY changed)
    Q_PROPERTY(QString installMessage READ installMessage NOTIFY changed)
    Q_PROPERTY(QString installActionLabel READ installActionLabel NOTIFY changed)
    Q_PROPERTY(double progress READ progress NOTIFY changed)
    Q_PROPERTY(bool progressIndeterminate READ progressIndeterminate NOTIFY changed)
    /// The install is downloading, verifying or installing.
    Q_PROPERTY(bool installBusy READ installBusy NOTIFY changed)
    Q_PROPERTY(QString guideLabel READ guideLabel CONSTANT)
    Q_PROPERTY(QString copyLabel READ copyLabel CONSTANT)

public:
    OpsController *ops() const { return m_ops; }
    void setOps(OpsController *ops);

    /// The release the screen offers, when it offers one.
    virtual std::optional<ReleaseArtifact> target() const = 0;
    /// The screen's install box for the install state of the moment.
    InstallView installView() const;

    InstallBox installBox() const { return installView().box; }
    QString installTitle() const { return installView().title; }
    QString installMessage() const { return installView().message; }
    QString installActionLabel() const { return installView().actionLabel; }
    double progress() const { return installView().progress; }
    bool progressIndeterminate() const { return installView().indeterminate; }
    bool installBusy() const;
    virtual QString guideLabel() const = 0;
    virtual QString copyLabel() const = 0;

    /// The install button: installs the release. Ignored without a release or while busy.
    Q_INVOKABLE void install();
    /// The guide button: opens the release's guide page, or the configured install guide when
    /// the release names none, through the allow-listed link opener. A refused link does nothing.
    Q_INVOKABLE void openGuide();
    /// The copy button: copies the release's download link and emits messageRequested
    /// ("已复制安装包链接").
    Q_INVOKABLE void copyLink();
    /// The permission banner's action.
    Q_INVOKABLE void openPermissionSettings();

signals:
    void changed();
    /// A transient message for the screen's message area, shown for `durationMs`.
    void messageRequested(const QString &text, int durationMs);

protected:
    explicit InstallBoxModel(QObject *parent = nullptr);
    /// The screen over `ops`.
    explicit InstallBoxModel(OpsController *ops, QObject *parent = nullptr);

    /// The controller was handed over (after the change, before `changed`).
    virtual void opsChanged() { }
    /// How the screen words the install box for `state`.
    virtual InstallView installViewOf(const UpdateInstallState &state) const = 0;

private:
    QPointer<OpsController> m_ops;
};

} // namespace qihe::ops
