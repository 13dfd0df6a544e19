#pragma once

#include "core/text/json.h"

#include <QString>

namespace qihe::campus {

/// One card transaction (an element of a transactions page). Every field is the school's text.
class CardTransaction
{
public:
    CardTransaction(QString date, QString summary, QString merchantName, QString amount, QString isRefund,
        QString journo);

    /// Reads "date", "summary", "merchantName" (texts), "amount" (required text), "isRefund",
    /// "journo" (texts) and "operation" (flag, checked only), in that order. Throws
    /// invalidResponseFailure() on a breach.
    static CardTransaction fromJson(const Json &object);

    /// The school's date and time text.
    const QString &date() const { return m_date; }
    const QString &summary() const { return m_summary; }
    const QString &merchantName() const { return m_merchantName; }
    /// The amount as the school writes it.
    const QString &amount() const { return m_amount; }
    /// The school's refund mark, as sent (a number arrives as its decimal text).
    const QString &isRefund() const { return m_isRefund; }
    /// The school's journal number.
    const QString &journo() const { return m_journo; }

    friend bool operator==(const CardTransaction &, const CardTransaction &) = default;

private:
    QString m_date;
    QString m_summary;
    QString m_merchantName;
    QString m_amount;
    QString m_isRefund;
    QString m_journo;
};

} // namespace qihe::campus
