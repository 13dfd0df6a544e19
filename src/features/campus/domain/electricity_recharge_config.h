#pragma once

#include "core/text/json.h"
#include "features/campus/domain/amount_option.h"
#include "features/campus/domain/dorm_room.h"
#include "features/campus/domain/pay_method.h"
#include "features/campus/domain/quantity.h"
#include "features/campus/domain/text_map.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace qihe::campus {

/// What an electricity top-up of the dormitory offers and asks for.
class ElectricityRechargeConfig
{
public:
    struct Fields
    {
        DormRoom room;
        Quantity remainingElectricity;
        Quantity cardBalance;
        Quantity price;
        QList<AmountOption> amountOptions;
        QList<PayMethod> payMethods;
        bool needPaymentPassword = true;
        bool amtInputDisabled = false;
        QString tip;
        TextMap customFields;
        QStringList requiredCustomFields;
    };

    explicit ElectricityRechargeConfig(Fields fields);

    /// Reads, in this order: "room" (object: DormRoom), "account" (object: UtilityAccount, checked
    /// only), "remainingElectricity", "cardBalance", "price" (objects: Quantity), "amountOptions",
    /// "payMethods" (lists), "needPaymentPassword" (flag, true when absent), "canPayOther",
    /// "confirm", "hostApp", "daLianPayEnable" (flags, checked only), "amtInputDisabled" (flag),
    /// "customFields", "requiredCustomFields", "tip" (text, kept as schoolNoticeText()).
    ///
    /// A strict breach throws invalidResponseFailure(). "customFields" (absent or null: empty)
    /// must be an object (strict), its values texts by plain type check; "requiredCustomFields"
    /// (absent or null: empty) must be a list of texts by plain type check. A failed plain type
    /// check throws ReplyTypeError, which campusFailure() reports as a malformed reply.
    static ElectricityRechargeConfig fromJson(const Json &object);

    const DormRoom &room() const { return m_fields.room; }
    const Quantity &remainingElectricity() const { return m_fields.remainingElectricity; }
    const Quantity &cardBalance() const { return m_fields.cardBalance; }
    /// The price of one unit of electricity.
    const Quantity &price() const { return m_fields.price; }
    const QList<AmountOption> &amountOptions() const { return m_fields.amountOptions; }
    const QList<PayMethod> &payMethods() const { return m_fields.payMethods; }
    bool needPaymentPassword() const { return m_fields.needPaymentPassword; }
    /// Only the preset amounts may be chosen.
    bool amtInputDisabled() const { return m_fields.amtInputDisabled; }
    /// The school's tip as plain lines (schoolNoticeText() of the HTML fragment it sent).
    const QString &tip() const { return m_fields.tip; }
    /// Extra members the school wants sent with the top-up, in the reply's order.
    const TextMap &customFields() const { return m_fields.customFields; }
    const QStringList &requiredCustomFields() const { return m_fields.requiredCustomFields; }

private:
    Fields m_fields;
};

} // namespace qihe::campus
