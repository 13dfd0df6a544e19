#pragma once

#include "core/network/v2_transport.h"
#include "core/text/json.h"
#include "features/ops/data/app_identity.h"

#include <QCoroTask>
#include <QStringList>

#include <memory>

namespace qihe::ops {

/// The backend's six service-operations calls. Each is one sealed request through the transport;
/// it yields the part of the reply that the caller reads and leaves every check of it to the
/// caller. Failures are the transport's V2Failure, passed on unchanged.
///
/// Most calls open their body with the client fields "platform" ("ios"), "version" and
/// "buildNumber" (an integer) of the identity. Only the three reads (announcements, feedback
/// history, update check) are marked read-only, so only they are sent again after a stale
/// envelope.
///
/// OpsApi keeps no state between calls; a call under way keeps the transport alive.
class OpsApi
{
public:
    explicit OpsApi(std::shared_ptr<network::V2Transport> transport);

    /// "app/bootstrap": client fields, "channel" "stable" and "osVersion". Yields the whole data
    /// object.
    QCoro::Task<Json> bootstrap(AppIdentity identity) const;

    /// "releases/check" (read-only): client fields and "channel" "stable". Yields the data object,
    /// which is the update object.
    QCoro::Task<Json> checkUpdate(AppIdentity identity) const;

    /// "announcements/list" (read-only): "platform", the installed "buildNumber" and
    /// "includeExpired" true. Yields the data's "items" (JSON null when it has none).
    QCoro::Task<Json> announcements(AppIdentity identity) const;

    /// "feedback/submit": client fields, "osVersion", then the members of `fields` in their order.
    /// Yields the data's "receiptToken" (JSON null when it has none).
    QCoro::Task<Json> submitFeedback(AppIdentity identity, Json fields) const;

    /// "feedback/mine" (read-only): "receiptTokens". Yields the data's "items" (JSON null when it
    /// has none).
    QCoro::Task<Json> myFeedback(QStringList tokens) const;

    /// "diagnostics/report": client fields, "osVersion", then the members of `report` in their
    /// order. The reply is not read.
    QCoro::Task<> report(AppIdentity identity, Json report) const;

private:
    std::shared_ptr<network::V2Transport> m_transport;
};

} // namespace qihe::ops
