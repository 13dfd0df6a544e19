/*
 * Assembles the top-up offer from a reply, leaving the list elements to the readers of
 * AmountOption and PayMethod. The object is constructed only after the last field has passed, so a
 * breach anywhere, even inside one list element, yields no partly filled offer.
 */
#include "features/campus/domain/card_recharge_config.h"

#include "features/campus/domain/json_readers.h"

namespace qihe::campus {

CardRechargeConfig::CardRechargeConfig(QString balance, QString idSerial, QString username,
    QList<AmountOption> amountOptions, QList<PayMethod> payMethods, bool canPayOther)
    : m_balance(std::move(balance))
    , m_idSerial(std::move(idSerial))
    , m_username(std::move(username))
    , m_amountOptions(std::move(amountOptions))
    , m_payMethods(std::move(payMethods))
    , m_canPayOther(canPayOther)
{ }

CardRechargeConfig CardRechargeConfig::fromJson(const Json &object)
{
    QString balance = textValue(member(object, "balance"), true);
    QString idSerial = textValue(member(object, "idSerial"));
    QString username = textValue(member(object, "username"));
    QList<AmountOption> amountOptions
        = listValue<AmountOption>(member(object, "amountOptions"), &AmountOption::fromJson);
    QList<PayMethod> payMethods = listValue<PayMethod>(member(object, "payMethods"), &PayMethod::fromJson);
    const bool canPayOther = boolValue(member(object, "canPayOther"));
    // The results of these three reads are dropped, yet removing a line would let replies through
    // that are now refused.
    boolValue(member(object, "hostApp"));
    boolValue(member(object, "daLianPayEnable"));
    boolValue(member(object, "wapPayEnable"));
    // The constructor takes its arguments by value, so these moves hand over the texts and lists
    // without copying them.
    return CardRechargeConfig(std::move(balance), std::move(idSerial), std::move(username),
        std::move(amountOptions), std::move(payMethods), canPayOther);
}

} // namespace qihe::campus
