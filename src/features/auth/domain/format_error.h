#pragma once

#include <stdexcept>

namespace qihe::auth {

/// A value that does not have the form a reader requires. Its text names the breach; the data
/// layer turns it into the user-facing failure of the call.
class FormatError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

} // namespace qihe::auth
