/*
 * Reads the top-up settings from one JSON object into locals, then gathers them in a Fields value
 * that the config keeps. Some members are read only to check their type and are then dropped. The
 * statement order decides which failure is thrown when several members are bad.
 */
#include "features/campus/domain/electricity_recharge_config.h"

#include "features/campus/domain/json_readers.h"
#include "features/campus/domain/reply_type_error.h"
#include "features/campus/domain/school_notice_text.h"
#include "features/campus/domain/utility_account.h"

namespace qihe::campus {

namespace {

// Checks for an object first, then lets Quantity read it.
Quantity quantityValue(const Json &value)
{
    return Quantity::fromJson(objectValue(value));
}

} // namespace

ElectricityRechargeConfig::ElectricityRechargeConfig(Fields fields)
    : m_fields(std::move(fields))
{ }

ElectricityRechargeConfig ElectricityRechargeConfig::fromJson(const Json &object)
{
    DormRoom room = DormRoom::fromJson(objectValue(member(object, "room")));
    // The account is parsed and discarded, so a malformed one still fails the whole config.
    UtilityAccount::fromJson(objectValue(member(object, "account")));
    Quantity remaining = quantityValue(member(object, "remainingElectricity"));
    Quantity cardBalance = quantityValue(member(object, "cardBalance"));
    Quantity price = quantityValue(member(object, "price"));
    QList<AmountOption> amountOptions
        = listValue<AmountOption>(member(object, "amountOptions"), &AmountOption::fromJson);
    QList<PayMethod> payMethods = listValue<PayMethod>(member(object, "payMethods"), &PayMethod::fromJson);
    // The second argument is the value for an absent flag, so a reply that says nothing asks for a
    // password.
    const bool needPaymentPassword = boolValue(member(object, "needPaymentPassword"), true);
    boolValue(member(object, "canPayOther"));
    boolValue(member(object, "confirm"));
    boolValue(member(object, "hostApp"));
    boolValue(member(object, "daLianPayEnable"));
    const bool amtInputDisabled = boolValue(member(object, "amtInputDisabled"));
    TextMap customFields;
    // Null leaves the map empty; other values must be objects.
    if (const Json &value = member(object, "customFields"); !value.is_null())
        customFields = TextMap::fromTextObject(objectValue(value));
    // Uses the plain type check, so a wrong element raises a different error type from the strict
    // readers above.
    QStringList requiredCustomFields = plainTextList(member(object, "requiredCustomFields"));
    QString tip = schoolNoticeText(textValue(member(object, "tip")));
    // The reads stay outside this initialiser because it follows the order of the fields, where
    // the tip precedes the custom fields, while the reply is checked the other way round.
    Fields fields {
        .room = std::move(room),
        .remainingElectricity = std::move(remaining),
        .cardBalance = std::move(cardBalance),
        .price = std::move(price),
        .amountOptions = std::move(amountOptions),
        .payMethods = std::move(payMethods),
        .needPaymentPassword = needPaymentPassword,
        .amtInputDisabled = amtInputDisabled,
        .tip = std::move(tip),
        .customFields = std::move(customFields),
        .requiredCustomFields = std::move(requiredCustomFields),
    };
    return ElectricityRechargeConfig(std::move(fields));
}

} // namespace qihe::campus
