/*
 * Maps payment types to texts and back. wireTextOf() holds the only table of wire texts, and
 * paymentResultTypeOf() searches it by asking for the text of each known type, so the two
 * directions agree. nameOf() keeps a separate set of names, on which textOf() builds.
 */
#include "features/campus/domain/payment_result_type.h"

namespace qihe::campus {

PaymentResultType paymentResultTypeOf(QStringView wireText)
{
    // A new type must be added to this list as well as to wireTextOf(), or its wire text reads as
    // unsupported.
    for (const auto type : {PaymentResultType::balancePayment, PaymentResultType::htmlPost,
             PaymentResultType::h5, PaymentResultType::wechatJsapi}) {
        if (wireText == wireTextOf(type))
            return type;
    }
    return PaymentResultType::unsupported;
}

QLatin1String wireTextOf(PaymentResultType type)
{
    // With no default label, a compiler can warn when an enumerator has no case.
    switch (type) {
    case PaymentResultType::balancePayment:
        return QLatin1String("balance_payment");
    case PaymentResultType::htmlPost:
        return QLatin1String("html_post");
    case PaymentResultType::h5:
        return QLatin1String("h5_url");
    case PaymentResultType::wechatJsapi:
        return QLatin1String("wechat_jsapi");
    case PaymentResultType::unsupported:
        break;
    }
    return QLatin1String("");
}

QLatin1String nameOf(PaymentResultType type)
{
    switch (type) {
    case PaymentResultType::balancePayment:
        return QLatin1String("balancePayment");
    case PaymentResultType::htmlPost:
        return QLatin1String("htmlPost");
    case PaymentResultType::h5:
        return QLatin1String("h5");
    case PaymentResultType::wechatJsapi:
        return QLatin1String("wechatJsapi");
    case PaymentResultType::unsupported:
        break;
    }
    return QLatin1String("unsupported");
}

QString textOf(PaymentResultType type)
{
    return QLatin1String("PaymentResultType.") + nameOf(type);
}

} // namespace qihe::campus
