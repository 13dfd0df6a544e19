#pragma once

#include "core/text/json.h"
#include "features/campus/domain/pay_method.h"
#include "features/campus/domain/payment_result.h"

#include <QString>

namespace qihe::campus {

/// A created top-up order (card or electricity) and how to pay it. Its text form shows nothing.
class PaymentOrder
{
public:
    PaymentOrder(QString amount, PayMethod payMethod, PaymentResult payResult);

    /// Reads, in this order: "amount" (required text), "payMethod" (object: PayMethod),
    /// "partnerJourno" (text by plain type check, checked only), "payResult" (object:
    /// PaymentResult against the build's campus-card web origin), "room" (DormRoom) and "account"
    /// (UtilityAccount), the last two checked only and only when present and not null.
    /// A breach throws invalidResponseFailure(); a failed plain type check ReplyTypeError.
    static PaymentOrder fromJson(const Json &object);
    /// The same against an explicit campus-card web origin.
    static PaymentOrder fromJson(const Json &object, const QUrl &cardOrigin);

    /// The amount the school booked, as it writes it.
    const QString &amount() const { return m_amount; }
    const PayMethod &payMethod() const { return m_payMethod; }
    const PaymentResult &payResult() const { return m_payResult; }

    /// "PaymentOrder([redacted])".
    QString toString() const;

private:
    QString m_amount;
    PayMethod m_payMethod;
    PaymentResult m_payResult;
};

} // namespace qihe::campus
