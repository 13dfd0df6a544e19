#pragma once

#include "core/async/timer_source.h"
#include "features/ops/data/ops_repository.h"

#include <QMap>
#include <QPromise>
#include <QStringList>

#include <chrono>
#include <functional>
#include <memory>

namespace qihe::testing {

/// A service-operations repository for controller tests.
///
/// Every call is recorded in `calls` (its name: "restore", "bootstrap", "checkUpdate",
/// "announcements", "submitFeedback", "myFeedback", "reportError", "saveRead", "saveDismissed",
/// "saveIgnoredBuild", "saveDiagnosticsOptIn") and `arguments` (its arguments as JSON, the
/// identity as {"version", "buildNumber", "osVersion"}), at the moment it is made. It is answered
/// later: on the next loop turn, after `delay` on `timers` when both are set, and in any case not
/// before the gates it met are opened (holdReplies() for every call, hold() for one call name).
///
/// The answer comes from the call's handler, which may throw to make the call fail. Without a
/// handler a call succeeds with the built-in value: the default OpsState and OpsBootstrap, the
/// decision none, no announcements, no history, a feedback receipt "receipt-<n>", and saves and
/// reports that simply succeed. restore() waits for the identity it is given (after its turn) and
/// fails when that fails; its handler receives the identity.
class FakeOpsRepository final : public ops::OpsRepository
{
public:
    QStringList calls;
    QList<Json> arguments;

    std::function<ops::OpsState(const ops::AppIdentity &)> onRestore;
    std::function<ops::OpsBootstrap(const ops::AppIdentity &)> onBootstrap;
    std::function<ops::UpdateDecision(const ops::AppIdentity &)> onCheckUpdate;
    std::function<QList<ops::AppAnnouncement>(const ops::AppIdentity &)> onAnnouncements;
    /// Receives the recorded arguments of the submission.
    std::function<ops::FeedbackSubmitResult(const Json &)> onSubmitFeedback;
    std::function<QList<ops::FeedbackReceiptItem>()> onMyFeedback;
    /// Receives the recorded arguments of the report.
    std::function<void(const Json &)> onReportError;
    /// Runs for each of the four saves with its name and recorded arguments.
    std::function<void(const QString &, const Json &)> onSave;

    async::TimerSource *timers = nullptr;
    std::chrono::microseconds delay {0};
    /// Calls with these names answer inside the call itself, before it returns, past every delay
    /// and gate: a repository that fails at once (no network at all, say).
    QStringList atOnce;

    FakeOpsRepository() = default;
    FakeOpsRepository(const FakeOpsRepository &) = delete;
    FakeOpsRepository &operator=(const FakeOpsRepository &) = delete;

    int count(const QString &call) const { return int(calls.count(call)); }
    /// The arguments of the last call named `call`; JSON null when there was none.
    Json lastArguments(const QString &call) const;

    /// Calls made from now on wait until releaseReplies(); calls made before answer as usual.
    void holdReplies();
    void releaseReplies();
    /// The same for calls named `call` only.
    void hold(const QString &call);
    void release(const QString &call);

    /// The identity as the arguments record it.
    static Json identityJson(const ops::AppIdentity &identity);

    QCoro::Task<ops::OpsBootstrap> bootstrap(ops::AppIdentity identity) override;
    QCoro::Task<ops::OpsState> restore(QFuture<ops::AppIdentity> identity) override;
    QCoro::Task<ops::UpdateDecision> checkUpdate(ops::AppIdentity identity) override;
    QCoro::Task<QList<ops::AppAnnouncement>> announcements(ops::AppIdentity identity) override;
    QCoro::Task<ops::FeedbackSubmitResult> submitFeedback(ops::AppIdentity identity, QString category,
        std::optional<QString> contact, QString content, bool includeDiagnostics) override;
    QCoro::Task<QList<ops::FeedbackReceiptItem>> myFeedback() override;
    QCoro::Task<> reportError(ops::AppIdentity identity, ops::ReportedError error, QString stackTrace,
        QString level, QString route) override;
    QCoro::Task<> saveRead(ops::TextSet keys) override;
    QCoro::Task<> saveDismissed(ops::TextSet keys) override;
    QCoro::Task<> saveIgnoredBuild(qint64 build) override;
    QCoro::Task<> saveDiagnosticsOptIn(bool optIn) override;

private:
    using Gate = std::shared_ptr<QPromise<void>>;

    template <typename T> QCoro::Task<T> answer(QString call, Json args, std::function<T()> reply);
    QCoro::Task<> save(QString call, Json args);
    // The wait of a call named `call`, behind the gates closed at this moment.
    QCoro::Task<> waitTurn(QString call);

    static Gate closedGate();
    static void open(Gate &gate);

    Gate m_gate;
    QMap<QString, Gate> m_callGates;
    int m_receipts = 0;
};

} // namespace qihe::testing
