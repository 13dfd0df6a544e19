#pragma once

#include "core/text/json.h"
#include "features/campus/domain/amount_option.h"
#include "features/campus/domain/pay_method.h"

#include <QList>
#include <QString>

namespace qihe::campus {

/// What a card top-up offers: the balance, the preset amounts and the ways to pay.
class CardRechargeConfig
{
public:
    CardRechargeConfig(QString balance, QString idSerial, QString username, QList<AmountOption> amountOptions,
        QList<PayMethod> payMethods, bool canPayOther);

    /// Reads "balance" (required text), "idSerial", "username" (texts), "amountOptions" (list of
    /// AmountOption), "payMethods" (list of PayMethod), "canPayOther" (flag, false when absent),
    /// "hostApp", "daLianPayEnable" and "wapPayEnable" (flags, checked only), in that order.
    /// Throws invalidResponseFailure() on a breach.
    static CardRechargeConfig fromJson(const Json &object);

    /// The card balance as the school writes it.
    const QString &balance() const { return m_balance; }
    const QString &idSerial() const { return m_idSerial; }
    const QString &username() const { return m_username; }
    const QList<AmountOption> &amountOptions() const { return m_amountOptions; }
    const QList<PayMethod> &payMethods() const { return m_payMethods; }
    /// Whether a top-up for another student is allowed.
    bool canPayOther() const { return m_canPayOther; }

    friend bool operator==(const CardRechargeConfig &, const CardRechargeConfig &) = default;

private:
    QString m_balance;
    QString m_idSerial;
    QString m_username;
    QList<AmountOption> m_amountOptions;
    QList<PayMethod> m_payMethods;
    bool m_canPayOther;
};

} // namespace qihe::campus
