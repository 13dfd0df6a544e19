/*
 * Turns a JSON text into a calendar date and throws when it does not parse, so callers always get
 * a date.
 */
#include "features/campus/domain/date_value.h"

#include "features/campus/domain/json_readers.h"

namespace qihe::campus {

CampusDate dateValue(const Json &value)
{
    const auto date = parseDateText(textValue(value, true));
    if (!date)
        throw invalidResponseFailure();
    return *date;
}

} // namespace qihe::campus
