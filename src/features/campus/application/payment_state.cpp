/*
 * Turns phases and operations into their bare names, and holds the constructor and the pending
 * test of the immutable payment snapshot.
 */
#include "features/campus/application/payment_state.h"

namespace qihe::campus {

QLatin1String nameOf(PaymentPhase phase)
{
    switch (phase) {
    case PaymentPhase::idle:
        return QLatin1String("idle");
    case PaymentPhase::submitting:
        return QLatin1String("submitting");
    case PaymentPhase::awaitingExternalPayment:
        return QLatin1String("awaitingExternalPayment");
    case PaymentPhase::completed:
        return QLatin1String("completed");
    case PaymentPhase::failed:
        return QLatin1String("failed");
    case PaymentPhase::outcomeUnknown:
        return QLatin1String("outcomeUnknown");
    }
    // Reached only by a value outside the enumerators, such as one made by a cast.
    return QLatin1String("idle");
}

QLatin1String nameOf(PaymentOperation operation)
{
    switch (operation) {
    // The journal stores this name and its restore() compares against the same literal, so
    // changing it here would make saved card top-ups read as electricity.
    case PaymentOperation::cardRecharge:
        return QLatin1String("cardRecharge");
    case PaymentOperation::electricity:
        return QLatin1String("electricity");
    }
    return QLatin1String("electricity");
}

PaymentState::PaymentState(Fields fields)
    : m_fields(std::move(fields))
{ }

bool PaymentState::isPending() const
{
    return m_fields.phase == PaymentPhase::awaitingExternalPayment
        || m_fields.phase == PaymentPhase::outcomeUnknown;
}

} // namespace qihe::campus
