#pragma once

#include "features/campus/domain/campus_failure.h"
#include "features/campus/domain/payment_order.h"

#include <QLatin1String>
#include <QObject>
#include <QString>
#include <QStringView>

#include <optional>

namespace qihe::campus {

// The enums live in their own namespace so that it alone carries the meta-object QML reads them
// through.
namespace payment {
Q_NAMESPACE

/// Where the current top-up stands.
enum class PaymentPhase {
    idle, ///< nothing under way; a new top-up may start
    submitting, ///< the journal is being written and the order created
    awaitingExternalPayment, ///< the order exists; the school's cashier takes the money
    completed, ///< paid at once from the card balance
    failed, ///< certainly not paid; see the failure (a retry may be possible)
    outcomeUnknown, ///< the money may or may not have moved; the student must check first
};
Q_ENUM_NS(PaymentPhase)

/// What is being topped up. The value's name is what the pending-payment journal stores.
enum class PaymentOperation {
    cardRecharge, ///< the campus card, through the school's cashier
    electricity, ///< the dormitory's electricity, through the cashier or from the card balance
};
Q_ENUM_NS(PaymentOperation)

} // namespace payment

using payment::PaymentOperation;
using payment::PaymentPhase;

/// The value's bare name ("awaitingExternalPayment").
QLatin1String nameOf(PaymentPhase phase);

/// The value's bare name: "cardRecharge" or "electricity".
QLatin1String nameOf(PaymentOperation operation);

/// The payment controller's snapshot of the current top-up. An immutable value; to change one
/// field, copy fields(), change it and build a new state. The default value is the idle state:
/// phase idle and every other field none.
class PaymentState
{
public:
    struct Fields
    {
        PaymentPhase phase = PaymentPhase::idle;
        std::optional<PaymentOperation> operation {};
        /// The created order with its payment result; only after a successful submission.
        std::optional<PaymentOrder> order {};
        /// The amount exactly as the student typed it.
        std::optional<QString> amount {};
        /// The trimmed room query of an electricity top-up.
        std::optional<QString> room {};
        /// The trimmed student id of a card top-up for another student (possibly empty).
        std::optional<QString> otherStudentId {};
        /// The id that names this top-up to the backend, reused by a retry.
        std::optional<QString> operationId {};
        std::optional<CampusFailure> failure {};
    };

    PaymentState() = default;
    explicit PaymentState(Fields fields);

    PaymentPhase phase() const { return m_fields.phase; }
    const std::optional<PaymentOperation> &operation() const { return m_fields.operation; }
    const std::optional<PaymentOrder> &order() const { return m_fields.order; }
    const std::optional<QString> &amount() const { return m_fields.amount; }
    const std::optional<QString> &room() const { return m_fields.room; }
    const std::optional<QString> &otherStudentId() const { return m_fields.otherStudentId; }
    const std::optional<QString> &operationId() const { return m_fields.operationId; }
    const std::optional<CampusFailure> &failure() const { return m_fields.failure; }

    const Fields &fields() const { return m_fields; }

    /// A top-up whose money may still be moving: the cashier is open or the outcome is unknown.
    bool isPending() const;

private:
    Fields m_fields;
};

} // namespace qihe::campus
