#pragma once

#include <memory>
#include <optional>
#include <string>

namespace qihe::dev_backend {

class OperationRegistry;

/// What the school's cashier pages may do to the sample card: read an order that waits for the
/// cashier (a card top-up, or electricity paid with a payment app) and pay it.
class CardCashier
{
public:
    virtual ~CardCashier();

    /// The amount of the order `orderNo`, in cents; none for an unknown order.
    virtual std::optional<qint64> orderCents(const std::string &orderNo) const = 0;
    /// Pays the order once: for a card top-up the balance rises by its amount and a top-up with a
    /// new serial heads the transactions; for electricity the room's meter is credited. A second
    /// payment changes nothing. False for an unknown order.
    virtual bool pay(const std::string &orderNo) = 0;
    /// The latest order not yet paid.
    virtual std::optional<std::string> latestUnpaid() const = 0;
    /// The balance as the backend writes it ("128.45").
    virtual std::string balanceText() const = 0;
};

/// The campus operations for the sample student: profile, timetable with its term calendar, grades,
/// exams, campus-card balance, transactions, payment code and top-up configuration, card top-up
/// orders, and the dormitory electricity (reading, configuration, payment from the card balance),
/// plus the immediate test-control scenario "campus_reset". Every operation needs a live session
/// token in "accessToken", checked through "sessions/current": register the sign-in operations first.
/// Returns the card's cashier, for the cashier pages.
std::shared_ptr<CardCashier> addCampusOperations(OperationRegistry &registry);

} // namespace qihe::dev_backend
