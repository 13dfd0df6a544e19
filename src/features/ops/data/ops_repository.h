#pragma once

#include "features/ops/data/app_identity.h"
#include "features/ops/data/diagnostics_reporter.h"
#include "features/ops/domain/app_announcement.h"
#include "features/ops/domain/feedback_receipt_item.h"
#include "features/ops/domain/feedback_submit_result.h"
#include "features/ops/domain/ops_bootstrap.h"
#include "features/ops/domain/ops_state.h"
#include "features/ops/domain/text_set.h"
#include "features/ops/domain/update_decision.h"

#include <QCoroTask>
#include <QFuture>
#include <QList>
#include <QString>

#include <optional>

namespace qihe::ops {

/// A bootstrap or update answer whose update object is not a JSON object.
inline constexpr QStringView kInvalidUpdateResponseMessage = u"无效的更新响应";
/// An update that names a release for another platform or channel.
inline constexpr QStringView kArtifactMismatchMessage = u"更新制品不匹配";
/// The feedback was accepted, but its receipt could not be kept on the device.
inline constexpr QStringView kReceiptNotStoredMessage = u"反馈已提交，本机暂时无法保存回执";
/// At most this many feedback receipts are kept, newest first.
inline constexpr qsizetype kMaxReceiptTokens = 20;

/// Everything the service-operations controller asks of the backend and of the device: the
/// bootstrap and update answers checked against the installed build, announcements, feedback with
/// its receipts, error reports, and the locally kept marks and choices.
///
/// Failures: the transport's V2Failure, FormatError for an answer the app refuses, and the store's
/// failures; the controller decides what the student sees.
class OpsRepository
{
public:
    virtual ~OpsRepository() = default;

    /// Fetches the bootstrap answer for `identity`. An answer without a usable update decision
    /// fails as a whole. On success the answer is kept on the device for the next start (a
    /// failure to keep it is ignored).
    virtual QCoro::Task<OpsBootstrap> bootstrap(AppIdentity identity) = 0;

    /// The state kept on the device: the bootstrap last kept by this build (announcements
    /// included, whatever their times), a forced update still pending, and the local marks and
    /// choices; refreshing is false. Waits for `identity` and for the store together and fails
    /// when either fails.
    virtual QCoro::Task<OpsState> restore(QFuture<AppIdentity> identity) = 0;

    /// Asks the backend whether an update is available. On success the decision is kept on the
    /// device with the last bootstrap (a failure to keep it is ignored).
    virtual QCoro::Task<UpdateDecision> checkUpdate(AppIdentity identity) = 0;

    /// Every announcement for `identity`, of every placement, expired ones included, in the
    /// backend's order.
    virtual QCoro::Task<QList<AppAnnouncement>> announcements(AppIdentity identity) = 0;

    /// Sends feedback the caller has validated. `contact` and `content` are sent trimmed, the
    /// content cleaned of secrets; the last error's context goes with it only when
    /// `includeDiagnostics` is set. Succeeds with the receipt token once the backend accepted it;
    /// when the receipt cannot be kept on the device the result carries kReceiptNotStoredMessage.
    virtual QCoro::Task<FeedbackSubmitResult> submitFeedback(AppIdentity identity, QString category,
        std::optional<QString> contact, QString content, bool includeDiagnostics)
        = 0;

    /// The history of the feedback sent from this device (by its kept receipts), in the backend's
    /// order; empty without asking the backend when no receipt is kept.
    virtual QCoro::Task<QList<FeedbackReceiptItem>> myFeedback() = 0;

    /// Sends one redacted error report, unless the same report went out lately (then nothing is
    /// sent).
    virtual QCoro::Task<> reportError(
        AppIdentity identity, ReportedError error, QString stackTrace, QString level, QString route)
        = 0;

    /// Keep the revision keys marked read.
    virtual QCoro::Task<> saveRead(TextSet keys) = 0;
    /// Keep the revision keys dismissed.
    virtual QCoro::Task<> saveDismissed(TextSet keys) = 0;
    /// Keep the optional build the student ignores.
    virtual QCoro::Task<> saveIgnoredBuild(qint64 build) = 0;
    /// Keep the student's diagnostics choice; turning it off also forgets the last error's
    /// context at once.
    virtual QCoro::Task<> saveDiagnosticsOptIn(bool optIn) = 0;
};

} // namespace qihe::ops
