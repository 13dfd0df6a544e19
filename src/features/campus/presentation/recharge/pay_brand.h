#pragma once

#include "features/campus/domain/pay_method.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace qihe::campus {

// The enum lives in a namespace of its own so that QML reads it as PayBrand.Wechat and so on.
namespace paybrand {
Q_NAMESPACE
QML_NAMED_ELEMENT(PayBrand)

/// The four badges the recharge screens draw for a pay method, and the wording that goes with
/// each (the card balance pays at once; every other brand goes through the school's cashier).
enum class PayBrand {
    Wechat,
    Alipay,
    Card,
    Other,
};
Q_ENUM_NS(PayBrand)

} // namespace paybrand

using paybrand::PayBrand;

/// The brand of a pay method as the school sends it. The name decides first (WeChat, then
/// Alipay, Latin names in any case), then the card balance (code "06", or a name that speaks of
/// the balance or the campus card); anything else is Other.
PayBrand payBrandOf(const PayMethod &method);

} // namespace qihe::campus
