#pragma once

#include "core/text/json.h"

#include <QString>

namespace qihe::campus {

/// One account of the student's campus card (an element of the balance reply's "accounts").
/// Money stays text, exactly as the school writes it.
class CardAccount
{
public:
    CardAccount(QString typeName, QString balance);

    /// Reads "typeCode" (text, checked only), "typeName" (text), "balance" (required text) and
    /// "unit" (text, checked only), in that order. Throws invalidResponseFailure() on a breach.
    static CardAccount fromJson(const Json &object);

    /// The name of the account's type as the school writes it.
    const QString &typeName() const { return m_typeName; }
    /// The balance as the school writes it.
    const QString &balance() const { return m_balance; }

    friend bool operator==(const CardAccount &, const CardAccount &) = default;

private:
    QString m_typeName;
    QString m_balance;
};

} // namespace qihe::campus
