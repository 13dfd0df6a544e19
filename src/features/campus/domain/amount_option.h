#pragma once

#include "core/text/json.h"

#include <QString>

namespace qihe::campus {

/// One preset top-up amount, as the school writes it.
class AmountOption
{
public:
    explicit AmountOption(QString amount);

    /// Reads "id" (text, checked only), "amount" (required text) and "name" (text, checked only),
    /// in that order. Throws invalidResponseFailure() on a breach.
    static AmountOption fromJson(const Json &object);

    const QString &amount() const { return m_amount; }

    friend bool operator==(const AmountOption &, const AmountOption &) = default;

private:
    QString m_amount;
};

} // namespace qihe::campus
