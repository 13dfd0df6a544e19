#pragma once

#include "core/text/json.h"

#include <QString>

#include <optional>

namespace qihe::campus {

/// A measured value with its unit (an electricity reading, a price), both as the school writes
/// them.
class Quantity
{
public:
    Quantity(QString value, QString unit);

    /// Reads "value" and "unit", both required texts. Throws invalidResponseFailure() on a breach.
    static Quantity fromJson(const Json &object);

    const QString &value() const { return m_value; }
    const QString &unit() const { return m_unit; }

    /// The value as a finite number (optionalNumber()), or none when it is not one.
    std::optional<double> numericValue() const;

    friend bool operator==(const Quantity &, const Quantity &) = default;

private:
    QString m_value;
    QString m_unit;
};

} // namespace qihe::campus
