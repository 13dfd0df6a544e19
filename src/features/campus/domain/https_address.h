#pragma once

#include "core/text/json.h"

#include <QUrl>

#include <optional>

namespace qihe::campus {

/// An https address member of a payment reply. Absent, null or the empty text mean no address.
/// Anything else is read with textValue() (a flag, list or object is refused; a number becomes
/// its text), parsed leniently (text::parseUrlLenient) and must have the scheme https (in any
/// letter case), a host and no user information; otherwise invalidResponseFailure() is thrown.
/// Only the form is checked: nothing is opened or fetched.
std::optional<QUrl> httpsAddressValue(const Json &value);

} // namespace qihe::campus
