/*
 * Reads a value and its unit as two required texts and keeps them unchanged; the number is worked
 * out from the value on request, so a value that is not a number still makes a Quantity.
 */
#include "features/campus/domain/quantity.h"

#include "features/campus/domain/json_readers.h"

namespace qihe::campus {

Quantity::Quantity(QString value, QString unit)
    : m_value(std::move(value))
    , m_unit(std::move(unit))
{ }

Quantity Quantity::fromJson(const Json &object)
{
    QString value = textValue(member(object, "value"), true);
    QString unit = textValue(member(object, "unit"), true);
    return Quantity(std::move(value), std::move(unit));
}

std::optional<double> Quantity::numericValue() const
{
    return optionalNumber(m_value);
}

} // namespace qihe::campus
