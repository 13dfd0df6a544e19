#pragma once

#include "core/async/completion.h"
#include "core/async/life.h"
#include "features/ops/application/update_install_state.h"
#include "features/ops/application/update_installer.h"
#include "features/ops/domain/release_artifact.h"

#include <QCoroTask>
#include <QFuture>
#include <QObject>
#include <QString>

#include <memory>
#include <optional>

namespace qihe::ops {

using async::Completion;

/// Runs the install of a new build through the platform's installer and publishes its state to
/// the update sheet and the forced-update page. One install at a time; the results of an install
/// that was cancelled or replaced are dropped. No operation fails: every failure of an install
/// ends in the failed state with its message. Notifies `changed` on every published state.
class UpdateInstallController final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(UpdateInstallController)
    Q_PROPERTY(qihe::ops::update_install::UpdateInstallPhase phase READ phase NOTIFY changed)
    Q_PROPERTY(qint64 receivedBytes READ receivedBytes NOTIFY changed)
    Q_PROPERTY(qint64 totalBytes READ totalBytes NOTIFY changed)
    // The share downloaded, 0 to 1; 0 while hasProgress is false (size unknown).
    Q_PROPERTY(double progress READ progressValue NOTIFY changed)
    Q_PROPERTY(bool hasProgress READ hasProgress NOTIFY changed)
    // Empty when the state carries no message.
    Q_PROPERTY(QString message READ messageText NOTIFY changed)
    Q_PROPERTY(bool browserFallback READ browserFallback NOTIFY changed)
    Q_PROPERTY(bool inProgress READ inProgress NOTIFY changed)

public:
    /// Installs through `installer`; none means the platform's installer.
    explicit UpdateInstallController(
        std::shared_ptr<UpdateInstaller> installer = createUpdateInstaller(), QObject *parent = nullptr);
    ~UpdateInstallController() override;

    const UpdateInstallState &state() const { return m_state; }

    /// Installs `artifact`. Does nothing while an install runs. Forgets a release that waited for
    /// the install permission.
    Completion startInstall(const ReleaseArtifact &artifact);
    /// Installs again the release that waits for the install permission, if one does.
    Q_INVOKABLE Completion retryPermission();
    /// A release waits for the install permission and has the id and the sha256 of `artifact`
    /// (no sha256 on both sides counts as the same).
    bool isWaitingFor(const ReleaseArtifact &artifact) const;
    /// Abandons the running install and returns to idle.
    Q_INVOKABLE void cancel();
    /// While the install waits for the permission, asks the installer to open the system
    /// settings; when it cannot, the state says so (kInstallPermissionFailureMessage).
    Q_INVOKABLE Completion openInstallPermissionSettings();
    /// Back from the system settings: while the install waits for the permission, installs again
    /// when `target` (the release now offered) is the release that waits, else cancels.
    Completion resumeAfterPermission(const std::optional<ReleaseArtifact> &target);
    /// Ends the controller: the running install is cancelled, nothing changes or notifies any
    /// more, and every operation returns at once.
    void dispose();

    /// An install is under way (from startInstall until the installer returns or fails).
    bool busy() const { return m_busy; }
    bool isDisposed() const { return m_life->disposed; }

    UpdateInstallPhase phase() const { return m_state.phase(); }
    qint64 receivedBytes() const { return m_state.receivedBytes(); }
    qint64 totalBytes() const { return m_state.totalBytes(); }
    double progressValue() const { return m_state.progress().value_or(0.0); }
    bool hasProgress() const { return m_state.progress().has_value(); }
    QString messageText() const { return m_state.message().value_or(QString()); }
    bool browserFallback() const { return m_state.browserFallback(); }
    bool inProgress() const { return m_state.inProgress(); }

signals:
    void changed();

private:
    // Outlives the controller in every install under way, so one that resumes after the
    // controller is gone stops before touching it.
    using Life = async::Life;
    using LifePtr = async::LifePtr;
    using InstallerPtr = std::shared_ptr<UpdateInstaller>;

    static bool gone(const LifePtr &life, qint64 generation)
    {
        return life->destroyed || life->disposed || life->generation != generation;
    }

    void publish(UpdateInstallState state);

    static QCoro::Task<> runInstall(UpdateInstallController *self, LifePtr life, InstallerPtr installer,
        qint64 generation, ReleaseArtifact artifact);
    static QCoro::Task<> runPermissionSettings(
        UpdateInstallController *self, LifePtr life, InstallerPtr installer, qint64 generation);

    InstallerPtr m_installer;
    LifePtr m_life = std::make_shared<Life>();
    UpdateInstallState m_state;
    bool m_busy = false;
    std::optional<ReleaseArtifact> m_waiting;
};

} // namespace qihe::ops
