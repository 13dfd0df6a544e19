#pragma once

#include "features/auth/domain/password_reset_enums.h"
#include "features/auth/domain/password_reset_progress.h"

#include <QCoroTask>
#include <QList>
#include <QString>

#include <utility>

namespace qihe::auth {

/// The values of one password-reset step, text to text, in the order they are sent.
using PasswordResetBody = QList<std::pair<QString, QString>>;

/// Runs the backend steps of one password-reset flow and holds what the flow needs between them:
/// the reset id the backend issued and the last progress it reported.
class PasswordResetRepository
{
public:
    virtual ~PasswordResetRepository() = default;

    /// Runs `operation` with `body` and yields the backend's new progress. Fails with
    /// PasswordResetFailure (a malformed reply, a transport failure and a missing reset id
    /// included); a backend failure whose details have the wrong types fails with another error.
    /// `start` first forgets the flow held; every other step fails with "reset_expired", without
    /// a request, when no reset id is held. After `abort` the flow is forgotten and the progress
    /// is idle.
    virtual QCoro::Task<PasswordResetProgress> perform(
        PasswordResetOperation operation, PasswordResetBody body)
        = 0;

    /// Drops the reset id and the last progress.
    virtual void forget() = 0;
};

} // namespace qihe::auth
