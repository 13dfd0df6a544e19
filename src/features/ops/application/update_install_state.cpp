/*
 * Describes one moment of an update install as a plain value: phase, byte counts, optional text
 * and whether the browser is offered. The factories fill in the combinations the installer and its
 * controller publish, and the progress and in-progress answers are computed from the stored fields
 * on each call.
 */
#include "features/ops/application/update_install_state.h"

#include <algorithm>

namespace qihe::ops {

QLatin1String nameOf(UpdateInstallPhase phase)
{
    switch (phase) {
    case UpdateInstallPhase::idle:
        return QLatin1String("idle");
    case UpdateInstallPhase::downloading:
        return QLatin1String("downloading");
    case UpdateInstallPhase::verifying:
        return QLatin1String("verifying");
    case UpdateInstallPhase::installing:
        return QLatin1String("installing");
    case UpdateInstallPhase::permissionRequired:
        return QLatin1String("permissionRequired");
    case UpdateInstallPhase::completed:
        return QLatin1String("completed");
    case UpdateInstallPhase::failed:
        return QLatin1String("failed");
    }
    // Reached only by a value outside the enumerators, such as one cast from an integer.
    return QLatin1String("idle");
}

UpdateInstallState::UpdateInstallState(UpdateInstallPhase phase, qint64 receivedBytes, qint64 totalBytes,
    std::optional<QString> message, bool browserFallback)
    : m_phase(phase)
    , m_receivedBytes(receivedBytes)
    , m_totalBytes(totalBytes)
    , m_message(std::move(message))
    , m_browserFallback(browserFallback)
{ }

UpdateInstallState UpdateInstallState::permissionFailure()
{
    // The phase stays permissionRequired rather than failed, because the controller accepts
    // another try at the settings, or a resume, only in that phase.
    return UpdateInstallState(UpdateInstallPhase::permissionRequired, 0, 0,
        QString::fromUtf16(kInstallPermissionFailureMessage), true);
}

UpdateInstallState UpdateInstallState::failed(QString message, bool browserFallback)
{
    return UpdateInstallState(UpdateInstallPhase::failed, 0, 0, std::move(message), browserFallback);
}

std::optional<double> UpdateInstallState::progress() const
{
    // Also keeps the division away from zero. With 50 of 200 bytes the result is 0.25, with 250 of
    // 200 it is held at 1.0, and 0 of 200 gives 0.0, not an absent value.
    if (m_totalBytes < 1)
        return std::nullopt;
    return std::clamp(double(m_receivedBytes) / double(m_totalBytes), 0.0, 1.0);
}

bool UpdateInstallState::inProgress() const
{
    return m_phase == UpdateInstallPhase::downloading || m_phase == UpdateInstallPhase::verifying
        || m_phase == UpdateInstallPhase::installing;
}

} // namespace qihe::ops
