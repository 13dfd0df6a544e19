/*
 * Drives one update install at a time and turns what the installer reports, returns or throws into
 * published states. Each install is a static coroutine that shares the life record with the
 * controller and remembers the generation it started with. Starting, cancelling and disposing
 * raise the generation, so a coroutine that resumes later finds its number outdated and stops. A
 * release held back by the install permission is kept in m_waiting until it is retried, replaced
 * or cancelled.
 */
#include "features/ops/application/update_install_controller.h"

#include "core/async/shared_operation.h"

#include <QCoroFuture>

#include <exception>

namespace qihe::ops {

UpdateInstallController::UpdateInstallController(std::shared_ptr<UpdateInstaller> installer, QObject *parent)
    : QObject(parent)
    , m_installer(installer ? std::move(installer) : InstallerPtr(createUpdateInstaller()))
{ }

UpdateInstallController::~UpdateInstallController()
{
    // Set before the installer is cancelled: a report arriving during cancel() then fails the
    // gone() check and never reaches the half-destroyed controller. After dispose() the installer
    // has already been cancelled.
    m_life->destroyed = true;
    if (!m_life->disposed)
        m_installer->cancel();
}

void UpdateInstallController::publish(UpdateInstallState state)
{
    // The state is stored before the signal goes out, so listeners reading the properties see the
    // new values.
    m_state = std::move(state);
    emit changed();
}

Completion UpdateInstallController::startInstall(const ReleaseArtifact &artifact)
{
    if (m_life->disposed || m_busy)
        return async::completed();
    m_busy = true;
    // If this install runs as generation 5 and cancel() makes it 6, every later report carrying 5
    // is dropped.
    const qint64 generation = ++m_life->generation;
    m_waiting.reset();
    return async::SharedOperation<void>::start(runInstall(this, m_life, m_installer, generation, artifact))
        ->future();
}

QCoro::Task<> UpdateInstallController::runInstall(UpdateInstallController *self, LifePtr life,
    InstallerPtr installer, qint64 generation, ReleaseArtifact artifact)
{
    // The installer may report states after a cancel or after the controller is gone: only the
    // install of the current generation speaks.
    auto onState = [self, life, generation, artifact](const UpdateInstallState &state) {
        // Must come before any use of self, which may dangle by now; life is shared and stays
        // readable.
        if (gone(life, generation))
            return;
        if (state.phase() == UpdateInstallPhase::permissionRequired)
            self->m_waiting = artifact;
        self->publish(state);
    };
    // The failure is kept aside so that the single gone() check below covers both outcomes before
    // self is touched.
    std::exception_ptr error;
    try {
        auto install = installer->install(artifact, std::move(onState));
        co_await std::move(install);
    } catch (...) {
        error = std::current_exception();
    }
    if (gone(life, generation))
        co_return;
    // Not busy any more before the last state goes out, so that a listener may start again.
    self->m_busy = false;
    if (!error) {
        // Stopped for the permission: the install is not over, it waits for retryPermission().
        if (!self->m_waiting)
            self->publish(UpdateInstallState::completed());
        co_return;
    }
    // Only an InstallFailure brings its own text to the screen. Any other exception,
    // InstallerHostFailure included, ends in the general message.
    QString message = QString::fromUtf16(kUpdateFailedMessage);
    try {
        std::rethrow_exception(error);
    } catch (const InstallFailure &failure) {
        message = failure.message();
    } catch (...) { }
    // A web build has no browser download to fall back to.
    self->publish(UpdateInstallState::failed(message, artifact.platform() != QLatin1String("pwa")));
}

Completion UpdateInstallController::retryPermission()
{
    if (m_life->disposed || !m_waiting)
        return async::completed();
    // A copy is needed: startInstall() takes a reference and resets m_waiting, which would destroy
    // the artifact it is still reading.
    const ReleaseArtifact artifact = *m_waiting;
    return startInstall(artifact);
}

bool UpdateInstallController::isWaitingFor(const ReleaseArtifact &artifact) const
{
    return m_waiting && m_waiting->id() == artifact.id() && m_waiting->sha256() == artifact.sha256();
}

void UpdateInstallController::cancel()
{
    if (m_life->disposed)
        return;
    // Raised before the installer is cancelled, so that states it reports while stopping cannot
    // overwrite the idle state published last.
    ++m_life->generation;
    m_busy = false;
    m_waiting.reset();
    m_installer->cancel();
    publish(UpdateInstallState::idle());
}

Completion UpdateInstallController::openInstallPermissionSettings()
{
    if (m_life->disposed || m_state.phase() != UpdateInstallPhase::permissionRequired)
        return async::completed();
    // The generation is passed on without raising it, so the waiting release stays valid, while a
    // later cancel or new install silences a failure of this call.
    return async::SharedOperation<void>::start(
        runPermissionSettings(this, m_life, m_installer, m_life->generation))
        ->future();
}

QCoro::Task<> UpdateInstallController::runPermissionSettings(
    UpdateInstallController *self, LifePtr life, InstallerPtr installer, qint64 generation)
{
    bool failed = false;
    try {
        auto open = installer->openInstallPermissionSettings();
        co_await std::move(open);
    } catch (...) {
        failed = true;
    }
    // Whatever the installer said, the student reads the app's own text.
    if (failed && !gone(life, generation))
        self->publish(UpdateInstallState::permissionFailure());
}

Completion UpdateInstallController::resumeAfterPermission(const std::optional<ReleaseArtifact> &target)
{
    if (m_life->disposed || m_state.phase() != UpdateInstallPhase::permissionRequired)
        return async::completed();
    if (target && isWaitingFor(*target))
        return retryPermission();
    cancel();
    return async::completed();
}

void UpdateInstallController::dispose()
{
    if (m_life->disposed)
        return;
    ++m_life->generation;
    m_installer->cancel();
    m_life->disposed = true;
    disconnect(this, &UpdateInstallController::changed, nullptr, nullptr);
}

} // namespace qihe::ops
