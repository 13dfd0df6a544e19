/*
 * Maps a pay method to its brand through ordered tests, so a name holding both "微信" and "余额" gives
 * Wechat, and code "06" matters only after those name tests fail.
 */
#include "features/campus/presentation/recharge/pay_brand.h"

namespace qihe::campus {

PayBrand payBrandOf(const PayMethod &method)
{
    const QString &name = method.name();
    const QString lower = name.toLower();
    if (name.contains(u"微信") || lower.contains(u"wechat"))
        return PayBrand::Wechat;
    if (name.contains(u"支付宝") || lower.contains(u"alipay"))
        return PayBrand::Alipay;
    if (method.code() == u"06" || name.contains(u"余额") || name.contains(u"校园卡"))
        return PayBrand::Card;
    return PayBrand::Other;
}

} // namespace qihe::campus
