#pragma once

#include "core/text/json.h"

#include <QString>

#include <optional>
#include <string_view>

namespace qihe::text {

/// The member `key` of `object`, or a JSON null when `object` is not an object or has no such
/// member. Readers treat an absent member and a null one alike.
const Json &jsonMember(const Json &object, std::string_view key);

/// The value trimmed of white space (see white_space.h) when it is a JSON string, else empty.
QString jsonText(const Json &value);

/// The value when it is a JSON integer that fits in 64 signed bits; none for everything else
/// (texts, fractions including 3.0, 1e3, integers above INT64_MAX).
std::optional<qint64> jsonWholeNumber(const Json &value);

/// The value when it is a JSON integer that fits in 64 signed bits, or the integer that
/// parseInteger() finds when it is a JSON string; none for everything else (null, fractions
/// including 3.0, booleans, arrays, objects, other text).
std::optional<qint64> jsonInteger(const Json &value);

/// The usual integer parse of a text: white space around it is ignored, then an optional "+" or
/// "-", then ASCII decimal digits, or "0x"/"0X" and ASCII hexadecimal digits, and nothing else.
/// A value outside the 64-bit signed range gives none.
std::optional<qint64> parseInteger(QStringView text);

} // namespace qihe::text
