#pragma once

#include "features/campus/data/campus_session_access.h"

#include <QStringList>

#include <functional>

namespace qihe::testing {

/// The sign-in as the campus runner sees it, set by the test. refresh() and invalidate() answer on
/// a later loop turn; `onRefresh` runs then and may throw (a failed renewal) or change the token
/// or the revision (a sign-in change during the wait).
class FakeCampusSession final : public campus::CampusSessionAccess
{
public:
    std::optional<QString> currentToken = QStringLiteral("qh2_campus-token");
    qint64 currentRevision = 1;
    std::function<void()> onRefresh;
    int refreshes = 0;
    QStringList invalidated;

    std::optional<QString> token() const override { return currentToken; }
    qint64 revision() const override { return currentRevision; }
    QCoro::Task<> refresh() override;
    QCoro::Task<> invalidate(QString token) override;

    /// A new sign-in situation: the revision moves on (the token stays unless changed too).
    void signInChanged() { ++currentRevision; }
};

} // namespace qihe::testing
