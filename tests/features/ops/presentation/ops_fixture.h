#pragma once

// A service-operations controller over the fake repository, with an installer the test steers,
// a manual clock and virtual timers, and a recording link opener, for the view-model tests.

#include "core/async/virtual_timer_source.h"
#include "features/ops/application/ops_controller.h"
#include "features/ops/application/update_installer.h"
#include "features/ops/domain/announcement_severity.h"
#include "support/event_loop.h"
#include "support/fake_ops_repository.h"
#include "support/recording_link_opener.h"
#include "support/wait_for_future.h"

#include <QCoroFuture>
#include <QPromise>

#include <chrono>
#include <memory>
#include <optional>

// A column type of several files' data tables.
Q_DECLARE_METATYPE(qihe::ops::AnnouncementSeverity)

namespace qihe::testing {

inline const async::Instant kNow = std::chrono::time_point_cast<std::chrono::microseconds>(
    std::chrono::sys_days(std::chrono::year(2025) / 3 / 23) + std::chrono::hours(2));

inline ops::AppAnnouncement::Fields announcementFields(const QString &id, const QStringList &placements)
{
    ops::AppAnnouncement::Fields fields;
    fields.id = id;
    fields.title = id;
    fields.placements = ops::TextSet::fromList(placements);
    return fields;
}

inline ops::AppAnnouncement announcementOf(const QString &id, const QStringList &placements)
{
    return ops::AppAnnouncement(announcementFields(id, placements));
}

inline ops::ReleaseArtifact::Fields releaseFields(qint64 build = 12)
{
    ops::ReleaseArtifact::Fields fields;
    fields.id = QStringLiteral("ios-%1").arg(build);
    fields.platform = QStringLiteral("ios");
    fields.channel = QStringLiteral("stable");
    fields.version = QStringLiteral("1.1.0");
    fields.downloadUrl = QStringLiteral("https://dl.example.com/app.ipa");
    fields.buildNumber = build;
    return fields;
}

inline ops::UpdateDecision decisionOf(ops::UpdatePolicy policy, std::optional<ops::ReleaseArtifact> target)
{
    ops::UpdateDecision::Fields fields;
    fields.policy = policy;
    fields.target = std::move(target);
    return ops::UpdateDecision(std::move(fields));
}

/// What the fake backend serves on a bootstrap.
struct Served
{
    QList<ops::AppAnnouncement> announcements;
    ops::UpdateDecision update;
    ops::MaintenanceState maintenance;
    ops::OpsConfig config;
    QMap<QString, ops::FeatureToggle> features;

    ops::OpsBootstrap bootstrap() const
    {
        ops::OpsBootstrap::Fields fields;
        fields.maintenance = maintenance;
        fields.update = update;
        fields.announcements = announcements;
        fields.features = features;
        fields.config = config;
        return ops::OpsBootstrap(std::move(fields));
    }
};

/// Reports the states it is given, then waits at its gate (when one is closed) and fails with
/// `failure` when set.
class SteeredInstaller final : public ops::UpdateInstaller
{
public:
    QList<ops::UpdateInstallState> states;
    std::optional<QString> failure;
    QStringList installs;
    int permissionOpens = 0;

    /// Installs from now on wait until open() is called.
    void close()
    {
        m_gate = std::make_shared<QPromise<void>>();
        m_gate->start();
    }
    void open()
    {
        if (m_gate)
            m_gate->finish();
        m_gate.reset();
    }

    QCoro::Task<> install(ops::ReleaseArtifact artifact, StateCallback onState) override
    {
        installs.append(artifact.id());
        for (const ops::UpdateInstallState &state : states)
            onState(state);
        if (m_gate) {
            QFuture<void> gate = m_gate->future();
            co_await gate;
        }
        if (failure)
            throw ops::InstallFailure(*failure);
    }
    void cancel() override { }
    QCoro::Task<> openInstallPermissionSettings() override
    {
        ++permissionOpens;
        co_return;
    }

private:
    std::shared_ptr<QPromise<void>> m_gate;
};

inline QCoro::Task<ops::AppIdentity> builtInIdentity()
{
    co_return ops::AppIdentity::builtIn();
}

struct OpsFixture
{
    async::ManualClock clock {kNow};
    async::VirtualTimerSource timers {clock};
    RecordingLinkOpener links;
    std::shared_ptr<FakeOpsRepository> repository = std::make_shared<FakeOpsRepository>();
    std::shared_ptr<SteeredInstaller> installer = std::make_shared<SteeredInstaller>();
    std::unique_ptr<ops::OpsController> ops;

    OpsFixture()
    {
        ops = std::make_unique<ops::OpsController>(repository,
            std::make_unique<ops::UpdateInstallController>(installer), clock,
            [] { return builtInIdentity(); });
    }

    ~OpsFixture()
    {
        // Lets installs and replies still waiting run out before the controller goes.
        installer->open();
        repository->releaseReplies();
        drainEvents();
    }

    /// Starts the controller and waits for its first refresh, which serves `served`.
    void start(const Served &served, ops::OpsState::Local local = {})
    {
        repository->onRestore
            = [local](const ops::AppIdentity &) { return ops::OpsState(ops::OpsBootstrap(), local); };
        const ops::OpsBootstrap fetched = served.bootstrap();
        repository->onBootstrap = [fetched](const ops::AppIdentity &) { return fetched; };
        waitForFuture(ops->start());
    }

    /// The install controller's state, after `states` were reported by an install held at the
    /// installer's gate.
    void holdInstallAt(const QList<ops::UpdateInstallState> &states, const ops::ReleaseArtifact &release)
    {
        installer->states = states;
        installer->close();
        ops->installController()->startInstall(release);
        drainEvents();
    }
};

} // namespace qihe::testing
