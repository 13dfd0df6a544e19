#pragma once

#include "core/text/json.h"

#include <string>

namespace qihe {

/// Appends exactly the text of `value.dump()` to `out` in one pass, without a copy of the value.
/// Answers false (with `out` partly written) where dump() would not write the value faithfully:
/// a number that is not finite, or a text that is not UTF-8.
bool appendJsonText(std::string &out, const Json &value);

} // namespace qihe
