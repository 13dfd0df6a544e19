#pragma once

#include "core/text/json.h"
#include "features/campus/domain/campus_time.h"

namespace qihe::campus {

/// A date field of the term calendar: a required text of exactly "YYYY-MM-DD" naming a real
/// date. Throws invalidResponseFailure() otherwise.
CampusDate dateValue(const Json &value);

} // namespace qihe::campus
