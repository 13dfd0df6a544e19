#pragma once

#include "core/async/clock.h"
#include "core/network/v2_transport.h"
#include "features/auth/data/password_reset_repository.h"

#include <memory>
#include <optional>

namespace qihe::auth {

/// The password-reset steps over the encrypted transport: each step is one sealed request to
/// "accounts/password-reset/" + the step's segment, with the held reset id added, and each reply
/// is checked field by field before it becomes a progress.
///
/// Failures (all PasswordResetFailure unless said otherwise):
/// - no reset id held for a step other than start: "reset_expired", without a request;
/// - a backend or transport failure: its code and message, with the details of the backend's
///   error object; an invalid "officialUrl" there gives "invalid_response" instead, and a detail
///   of the wrong type a plain TypeError;
/// - a malformed reply, or any other error: "invalid_response".
/// A failure leaves the held reset id and progress as they were.
///
/// A step under way keeps what it needs when the repository is destroyed. `clock` (the start of
/// a cool-down) must outlive every step.
class AuthXPasswordResetRepository final : public PasswordResetRepository
{
public:
    explicit AuthXPasswordResetRepository(
        std::shared_ptr<network::V2Transport> transport, const async::Clock &clock = async::systemClock());

    QCoro::Task<PasswordResetProgress> perform(
        PasswordResetOperation operation, PasswordResetBody body) override;
    void forget() override;

    /// The reset id held, if any.
    std::optional<QString> resetId() const;
    /// The last progress read, if any.
    std::optional<PasswordResetProgress> last() const;

    struct Flow; // the reset id and the last progress, shared with the steps under way

private:
    std::shared_ptr<network::V2Transport> m_transport;
    const async::Clock *m_clock;
    std::shared_ptr<Flow> m_flow;
};

} // namespace qihe::auth
