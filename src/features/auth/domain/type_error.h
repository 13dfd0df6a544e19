#pragma once

#include <stdexcept>

namespace qihe::auth {

/// A JSON member of the wrong type where a reader only checks the type (for example a captcha
/// refusal whose "message" is not text).
class TypeError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

} // namespace qihe::auth
