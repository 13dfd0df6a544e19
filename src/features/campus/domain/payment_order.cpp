/*
 * Reads a payment order through one shared routine behind both fromJson() overloads. The amount,
 * payment method and payment result are kept; the remaining members are read only for their
 * checks.
 */
#include "features/campus/domain/payment_order.h"

#include "features/campus/domain/dorm_room.h"
#include "features/campus/domain/json_readers.h"
#include "features/campus/domain/reply_type_error.h"
#include "features/campus/domain/utility_account.h"

namespace qihe::campus {

namespace {

// A null origin means the caller gave none and selects the one-argument PaymentResult reader; the
// pointer is used only during this call.
PaymentOrder readOrder(const Json &object, const QUrl *cardOrigin)
{
    QString amount = textValue(member(object, "amount"), true);
    PayMethod payMethod = PayMethod::fromJson(objectValue(member(object, "payMethod")));
    plainOptionalText(member(object, "partnerJourno"));
    const Json &result = objectValue(member(object, "payResult"));
    PaymentResult payResult
        = cardOrigin ? PaymentResult::fromJson(result, *cardOrigin) : PaymentResult::fromJson(result);
    // Absent or null is accepted, but a room that is present must parse, or its failure ends the
    // whole read. The account below follows the same rule.
    if (const Json &room = member(object, "room"); !room.is_null())
        DormRoom::fromJson(objectValue(room));
    if (const Json &account = member(object, "account"); !account.is_null())
        UtilityAccount::fromJson(objectValue(account));
    return PaymentOrder(std::move(amount), std::move(payMethod), std::move(payResult));
}

} // namespace

PaymentOrder::PaymentOrder(QString amount, PayMethod payMethod, PaymentResult payResult)
    : m_amount(std::move(amount))
    , m_payMethod(std::move(payMethod))
    , m_payResult(std::move(payResult))
{ }

PaymentOrder PaymentOrder::fromJson(const Json &object)
{
    return readOrder(object, nullptr);
}

PaymentOrder PaymentOrder::fromJson(const Json &object, const QUrl &cardOrigin)
{
    return readOrder(object, &cardOrigin);
}

// A fixed text with no field in it, so printing an order does not reveal its amount or payment
// details.
QString PaymentOrder::toString() const
{
    return QStringLiteral("PaymentOrder([redacted])");
}

} // namespace qihe::campus
