/*
 * Builds a preset amount from a reply object, keeping only the amount text.
 */
#include "features/campus/domain/amount_option.h"

#include "features/campus/domain/json_readers.h"

namespace qihe::campus {

AmountOption::AmountOption(QString amount)
    : m_amount(std::move(amount))
{ }

AmountOption AmountOption::fromJson(const Json &object)
{
    // Read for its check alone; a breach throws before amount is taken.
    textValue(member(object, "id"));
    QString amount = textValue(member(object, "amount"), true);
    textValue(member(object, "name"));
    return AmountOption(std::move(amount));
}

} // namespace qihe::campus
