#pragma once

#include <QLatin1String>
#include <QString>
#include <QStringView>

namespace qihe::campus {

/// How the student pays for a created top-up order.
enum class PaymentResultType {
    balancePayment, ///< "balance_payment": already paid from the card balance
    htmlPost, ///< "html_post": post the result's form to the school's cashier
    h5, ///< "h5_url": open the school's cashier page at the result's address
    wechatJsapi, ///< "wechat_jsapi": a WeChat in-app payment
    unsupported, ///< any other wire text
};

/// The type whose wire text equals `wireText` exactly; unsupported when none does.
PaymentResultType paymentResultTypeOf(QStringView wireText);

/// The wire text of a known type ("balance_payment"); empty for unsupported, which has none.
QLatin1String wireTextOf(PaymentResultType type);

/// The value's bare name ("balancePayment").
QLatin1String nameOf(PaymentResultType type);

/// The text form: "PaymentResultType." followed by the value's name.
QString textOf(PaymentResultType type);

} // namespace qihe::campus
