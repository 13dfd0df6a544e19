#pragma once

#include "core/async/clock.h"
#include "core/async/completion.h"
#include "core/async/serial_chain.h"
#include "features/ops/application/update_install_controller.h"
#include "features/ops/data/app_identity.h"
#include "features/ops/data/diagnostics_reporter.h"
#include "features/ops/data/ops_repository.h"
#include "features/ops/domain/app_announcement.h"
#include "features/ops/domain/feature_toggle.h"
#include "features/ops/domain/feedback_receipt_item.h"
#include "features/ops/domain/feedback_submit_result.h"
#include "features/ops/domain/ops_bootstrap.h"
#include "features/ops/domain/ops_state.h"
#include "features/ops/domain/text_set.h"
#include "features/ops/domain/update_check_result.h"
#include "features/ops/domain/update_decision.h"

#include <QCoroTask>
#include <QFuture>
#include <QList>
#include <QObject>
#include <QString>

#include <exception>
#include <functional>
#include <memory>
#include <optional>

namespace qihe::ops {

/// A second submission while one is under way.
inline constexpr char16_t kFeedbackBusyMessage[] = u"反馈正在提交";
/// A category, content or contact the backend would refuse.
inline constexpr char16_t kFeedbackInvalidMessage[]
    = u"请选择反馈分类，填写 4 至 2000 字的内容，联系方式最多 80 字";
/// A submission that failed for a reason the backend did not put into words.
inline constexpr char16_t kFeedbackFailedMessage[] = u"反馈提交失败，请稍后重试";
/// A manual update check that failed for a reason the backend did not put into words.
inline constexpr char16_t kUpdateCheckFailedMessage[] = u"检查更新失败，请稍后重试";

/// The one observable face of service operations: the maintenance lock, the update decision,
/// announcements with their read and dismissed marks, feature switches, feedback, the diagnostics
/// choice and error reports. Notifies `changed` on every change of its state.
///
/// The app root calls start() once, onForegroundResumed() on every return to the foreground,
/// feeds reportError() with uncaught errors and calls dispose() at stop. Until the first backend
/// refresh of the run has finished (with or without success) the state kept on the device (or
/// the built-in one) is shown, but no modal announcement, no optional-update prompt and no error
/// report comes out. A failed refresh keeps everything it found and shows nothing.
///
/// Every action that reads local state first waits for the one restore of the device's state.
/// Refreshes run one at a time and are shared by all callers; refreshes and manual update checks
/// run one after another.
class OpsController final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(OpsController)
    /// The first backend refresh of this run has finished, with or without success.
    Q_PROPERTY(bool loaded READ isLoaded NOTIFY changed)
    /// A backend refresh is running (also from start() until the restore has finished).
    Q_PROPERTY(bool refreshing READ isRefreshing NOTIFY changed)
    Q_PROPERTY(bool isBlockedByMaintenance READ isBlockedByMaintenance NOTIFY changed)
    Q_PROPERTY(bool isBlockedByForceUpdate READ isBlockedByForceUpdate NOTIFY changed)
    Q_PROPERTY(bool hasAvailableUpdate READ hasAvailableUpdate NOTIFY changed)
    Q_PROPERTY(bool shouldPromptOptionalUpdate READ shouldPromptOptionalUpdate NOTIFY changed)
    Q_PROPERTY(bool hasPendingModalAnnouncement READ hasPendingModalAnnouncement NOTIFY changed)
    Q_PROPERTY(int unreadAnnouncementCount READ unreadAnnouncementCount NOTIFY changed)
    Q_PROPERTY(bool diagnosticsOptIn READ diagnosticsOptIn NOTIFY changed)
    Q_PROPERTY(qihe::ops::AppIdentity identity READ identity NOTIFY changed)
    Q_PROPERTY(qihe::ops::UpdateInstallController *installController READ installController CONSTANT)

public:
    /// Asks the host app who the running app is; asked once, during the restore.
    using IdentityLoader = std::function<QCoro::Task<AppIdentity>()>;

    /// `clock` gives "now" for the announcement windows and the refresh cool-down and must outlive
    /// the controller. `onDispose` runs once at dispose() (the factory closes the HTTP client
    /// there) and is kept, with whatever it holds, as long as the controller lives.
    OpsController(std::shared_ptr<OpsRepository> repository,
        std::unique_ptr<UpdateInstallController> installController,
        const async::Clock &clock = async::systemClock(), IdentityLoader identityLoader = loadAppIdentity,
        std::function<void()> onDispose = {}, QObject *parent = nullptr);
    ~OpsController() override;

    // Lifecycle

    /// Restores the device's state and then refreshes from the backend, once: every call returns
    /// the first call's completion. The work starts on a later loop turn.
    Completion start();
    /// Refreshes unless the last successful refresh is younger than the configured cool-down
    /// while nothing blocks the app; `force` (the retry buttons of the blocking pages) skips the
    /// cool-down. Joins start() before the first refresh has finished and a refresh under way.
    Q_INVOKABLE Completion bootstrap(bool force = false);
    /// The app came back to the foreground: bootstrap(), then an install that waits for the
    /// install permission is resumed when it still belongs to the offered release, else cancelled.
    Completion onForegroundResumed();
    /// Ends the controller: the install controller is disposed, the HTTP client closed, and
    /// nothing changes or notifies any more.
    void dispose();
    bool isDisposed() const { return m_life->disposed; }

    // Reading

    /// A snapshot: the current maintenance, decision, active announcements, switches and
    /// configuration with the local marks and choices.
    OpsState state() const;
    const AppIdentity &identity() const { return m_identity; }
    UpdateInstallController *installController() const { return m_installController.get(); }
    const MaintenanceState &maintenance() const { return m_bootstrap.maintenance(); }
    /// The current update decision: the restored one, then that of each successful refresh or
    /// manual check; the decision none before any.
    const UpdateDecision &decision() const { return m_decision; }
    const OpsConfig &config() const { return m_bootstrap.config(); }
    /// The announcements of the bootstrap shown at this moment, in the backend's order.
    QList<AppAnnouncement> activeAnnouncements() const;
    /// The last full list loaded for the announcement center (placed "center", expired included).
    const QList<AppAnnouncement> &centerAnnouncements() const { return m_centerAnnouncements; }

    bool isLoaded() const { return m_loaded; }
    bool isRefreshing() const { return m_refreshing; }
    bool diagnosticsOptIn() const { return m_diagnosticsOptIn; }
    const std::optional<qint64> &ignoredBuild() const { return m_ignoredBuild; }
    const TextSet &readRevisionKeys() const { return m_readKeys; }
    const TextSet &dismissedRevisionKeys() const { return m_dismissedKeys; }
    /// A feedback submission is under way (the feedback page keeps its own flag; not notified).
    bool isSubmitting() const { return m_submitting; }

    bool isBlockedByMaintenance() const;
    bool isBlockedByForceUpdate() const;
    bool hasAvailableUpdate() const;
    /// After the first refresh, while maintenance does not block: an optional release whose build
    /// is neither ignored nor already offered in this run, and no modal announcement waiting.
    bool shouldPromptOptionalUpdate() const;
    /// After the first refresh, while nothing blocks: the first active "modal" announcement that
    /// is neither dismissed nor read.
    std::optional<AppAnnouncement> pendingModalAnnouncement() const;
    bool hasPendingModalAnnouncement() const { return pendingModalAnnouncement().has_value(); }
    /// Active, placed "login", not dismissed; in order.
    QList<AppAnnouncement> loginBanners() const;
    /// Active, placed "home", not dismissed; in order.
    QList<AppAnnouncement> homeBanners() const;
    /// Active announcements placed "center" that are not read (dismissed ones count).
    int unreadAnnouncementCount() const;
    /// The backend's switch for `key`, or an enabled one with no notice when it sent none.
    FeatureToggle feature(QStringView key) const;
    Q_INVOKABLE bool isFeatureEnabled(const QString &key) const { return feature(key).enabled(); }

    // Actions. Those returning a plain QFuture fail with the store's or the backend's failure,
    // after the change in memory has been made and notified.

    /// Marks the announcement's revision read and stores the read marks.
    QFuture<void> markAnnouncementRead(const AppAnnouncement &announcement);
    /// Dismisses a dismissible announcement's revision and stores the dismissed marks; does
    /// nothing for any other.
    QFuture<void> dismissAnnouncement(const AppAnnouncement &announcement);
    /// Marks read every "center" announcement, active or in the loaded center list.
    QFuture<void> markAllAnnouncementsRead();
    /// Every announcement placed "center", expired ones included; kept as centerAnnouncements()
    /// without notifying.
    QFuture<QList<AppAnnouncement>> loadAllAnnouncements();
    /// The optional release now offered counts as offered for the rest of this run.
    Q_INVOKABLE void markOptionalUpdatePrompted();
    /// Ignores `build` when it is the optional release now offered, and stores the choice.
    QFuture<void> ignoreOptionalUpdate(qint64 build);
    /// Asks the backend for an update decision, behind any refresh; never fails.
    QFuture<UpdateCheckResult> checkUpdateManually();
    /// Stores the student's diagnostics choice.
    QFuture<void> setDiagnosticsOptIn(bool optIn);
    /// Sends one piece of feedback (one at a time, checked here first); never fails.
    QFuture<FeedbackSubmitResult> submitFeedback(
        QString category, std::optional<QString> contact, QString content, bool includeDiagnostics);
    /// The history of the feedback sent from this device.
    QFuture<QList<FeedbackReceiptItem>> loadMyFeedback();
    /// Sends one redacted error report when the first refresh has finished and both the
    /// student's choice and the backend allow diagnostics; never fails.
    Completion reportError(std::exception_ptr error, QString stackTrace, QString level, QString route);
    Completion reportError(ReportedError error, QString stackTrace, QString level, QString route);

signals:
    void changed();

private:
    // Outlives the controller in every coroutine frame, so work that resumes after destruction
    // or dispose stops before touching it.
    struct Life
    {
        bool destroyed = false;
        bool disposed = false;
    };
    using LifePtr = std::shared_ptr<Life>;
    using RepositoryPtr = std::shared_ptr<OpsRepository>;

    static bool gone(const LifePtr &life) { return life->destroyed || life->disposed; }

    void notify();
    Completion restored();
    Completion refresh();
    /// The refresh in flight; none once it has settled.
    std::optional<Completion> refreshInFlight() const;
    QList<AppAnnouncement> banners(QStringView placement) const;
    bool diagnosticsAllowed() const;

    static QCoro::Task<AppIdentity> loadIdentityOrBuiltIn(IdentityLoader loader);
    static QCoro::Task<> runRestore(
        OpsController *self, LifePtr life, RepositoryPtr repository, IdentityLoader loader);
    static QCoro::Task<> runStart(OpsController *self, LifePtr life);
    static QCoro::Task<> runRefresh(OpsController *self, LifePtr life, RepositoryPtr repository);
    static QCoro::Task<> runResume(OpsController *self, LifePtr life, Completion bootstrap);
    static QCoro::Task<> runMarkRead(
        OpsController *self, LifePtr life, RepositoryPtr repository, Completion restore, QString key);
    static QCoro::Task<> runDismiss(
        OpsController *self, LifePtr life, RepositoryPtr repository, Completion restore, QString key);
    static QCoro::Task<> runMarkAllRead(
        OpsController *self, LifePtr life, RepositoryPtr repository, Completion restore);
    static QCoro::Task<QList<AppAnnouncement>> runLoadAll(
        OpsController *self, LifePtr life, RepositoryPtr repository, Completion restore);
    static QCoro::Task<> runIgnore(
        OpsController *self, LifePtr life, RepositoryPtr repository, Completion restore, qint64 build);
    static QCoro::Task<UpdateCheckResult> runCheckUpdate(
        OpsController *self, LifePtr life, RepositoryPtr repository, Completion restore);
    static QCoro::Task<UpdateCheckResult> checkUpdateStep(
        OpsController *self, LifePtr life, RepositoryPtr repository);
    static QCoro::Task<> runSetDiagnostics(
        OpsController *self, LifePtr life, RepositoryPtr repository, Completion restore, bool optIn);
    static QCoro::Task<FeedbackSubmitResult> runSubmit(OpsController *self, LifePtr life,
        RepositoryPtr repository, Completion restore, QString category, std::optional<QString> contact,
        QString content, bool includeDiagnostics);
    static QCoro::Task<QList<FeedbackReceiptItem>> runMyFeedback(
        RepositoryPtr repository, Completion restore);
    static QCoro::Task<> runReport(OpsController *self, LifePtr life, RepositoryPtr repository,
        Completion restore, ReportedError error, QString stackTrace, QString level, QString route);

    RepositoryPtr m_repository;
    std::unique_ptr<UpdateInstallController> m_installController;
    const async::Clock &m_clock;
    IdentityLoader m_identityLoader;
    std::function<void()> m_onDispose;
    LifePtr m_life = std::make_shared<Life>();

    AppIdentity m_identity = AppIdentity::builtIn();
    OpsBootstrap m_bootstrap;
    UpdateDecision m_decision;
    bool m_loaded = false;
    bool m_refreshing = false;
    bool m_diagnosticsOptIn = true;
    std::optional<qint64> m_ignoredBuild;
    std::optional<qint64> m_promptedBuild;
    TextSet m_readKeys;
    TextSet m_dismissedKeys;
    QList<AppAnnouncement> m_centerAnnouncements;
    std::optional<async::Instant> m_lastRefresh;
    std::optional<Completion> m_start;
    std::optional<Completion> m_restore;
    /// The last refresh started; it counts only until it settles (refreshInFlight()).
    std::optional<Completion> m_refresh;
    async::SerialChain m_chain;
    bool m_submitting = false;
};

} // namespace qihe::ops
