#pragma once

#include "core/text/format_error.h"

namespace qihe::auth {

/// A value that does not have the form a reader requires. Its text names the breach; the data
/// layer turns it into the user-facing failure of the call.
using FormatError = text::FormatError;

} // namespace qihe::auth
