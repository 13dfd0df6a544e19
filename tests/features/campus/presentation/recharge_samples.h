#pragma once

// A campus backend for the recharge sheet's tests: the card and electricity top-up
// configurations, the balance, the transactions and the readings of room 6#312, and the way an
// order is answered.

#include <QString>

namespace qihe::testing {

class FakeCampusRepository;

/// The room of the samples, priced at 0.5 per unit, paid from the card balance with the
/// payment password.
inline constexpr char16_t kSampleRoom[] = u"6#312";

/// Installs the samples. `reply` says how orders end: "balance_payment", "h5_url" or
/// "html_post" bring an order back; a failure kind ("network", "rejected", ...) optionally
/// followed by ":" and a server code fails the order with the message "学校暂时无法处理".
/// A paid electricity order lowers the balance and raises the room's reading.
void serveRecharge(FakeCampusRepository &repository, const QString &reply);

} // namespace qihe::testing
