#pragma once

#include "core/text/json.h"

#include <QString>

#include <optional>

namespace qihe::campus {

/// One way to pay for a top-up.
class PayMethod
{
public:
    PayMethod(QString code, QString name, std::optional<QString> tradeType);

    /// Reads "code" (required text), "name" (text), "tradeType" (text, none when absent or null),
    /// "h5" and "successToHome" (flags, checked only), in that order. Throws
    /// invalidResponseFailure() on a breach.
    static PayMethod fromJson(const Json &object);

    /// The school's pay code ("06" is the card balance).
    const QString &code() const { return m_code; }
    /// The name shown to the student.
    const QString &name() const { return m_name; }
    const std::optional<QString> &tradeType() const { return m_tradeType; }

    friend bool operator==(const PayMethod &, const PayMethod &) = default;

private:
    QString m_code;
    QString m_name;
    std::optional<QString> m_tradeType;
};

} // namespace qihe::campus
