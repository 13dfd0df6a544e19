#pragma once

#include "core/async/clock.h"
#include "features/ops/data/ops_api.h"
#include "features/ops/data/ops_repository.h"
#include "features/ops/data/ops_store.h"
#include "features/ops/data/redaction.h"

#include <QStringList>

#include <memory>

namespace qihe::ops {

/// The repository of service operations over the backend calls and the device's store.
///
/// Every update object that enters the app, fetched or stored, is checked against the installed
/// build: it must be an object (else FormatError "无效的更新响应") that UpdateDecision reads; a
/// release it names must be for platform "ios" and channel "stable" (else FormatError
/// "更新制品不匹配"); and a release the installed build already reaches turns the decision into
/// none, keeping that release as the current latest one.
///
/// After each successful bootstrap or update check the last bootstrap answer is stored for this
/// build, together with a lock that holds a forced update across restarts until the forced build
/// is installed. Feedback receipts (at most 20, newest first) are kept in memory and on the
/// device. It owns the DiagnosticsReporter whose redaction also cleans feedback text.
///
/// Calls under way keep what they need when the repository is destroyed; `clock` must outlive
/// them. The controller runs the bootstrap and update checks one at a time.
class DefaultOpsRepository final : public OpsRepository
{
public:
    DefaultOpsRepository(std::shared_ptr<OpsApi> api, std::shared_ptr<OpsStore> store,
        const async::Clock &clock = async::systemClock(),
        QStringList tokenPrefixes = Redactor::backendTokenPrefixes());
    ~DefaultOpsRepository() override;
    DefaultOpsRepository(const DefaultOpsRepository &) = delete;
    DefaultOpsRepository &operator=(const DefaultOpsRepository &) = delete;

    QCoro::Task<OpsBootstrap> bootstrap(AppIdentity identity) override;
    QCoro::Task<OpsState> restore(QFuture<AppIdentity> identity) override;
    QCoro::Task<UpdateDecision> checkUpdate(AppIdentity identity) override;
    QCoro::Task<QList<AppAnnouncement>> announcements(AppIdentity identity) override;
    QCoro::Task<FeedbackSubmitResult> submitFeedback(AppIdentity identity, QString category,
        std::optional<QString> contact, QString content, bool includeDiagnostics) override;
    QCoro::Task<QList<FeedbackReceiptItem>> myFeedback() override;
    QCoro::Task<> reportError(
        AppIdentity identity, ReportedError error, QString stackTrace, QString level, QString route) override;
    QCoro::Task<> saveRead(TextSet keys) override;
    QCoro::Task<> saveDismissed(TextSet keys) override;
    QCoro::Task<> saveIgnoredBuild(qint64 build) override;
    QCoro::Task<> saveDiagnosticsOptIn(bool optIn) override;

    struct State; // shared with the calls under way

private:
    std::shared_ptr<State> m_state;
};

} // namespace qihe::ops
