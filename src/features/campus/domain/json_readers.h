#pragma once

#include "core/text/json.h"
#include "core/text/json_fields.h"
#include "features/campus/domain/campus_failure.h"

#include <QList>
#include <QString>
#include <QStringView>

#include <optional>
#include <string_view>
#include <utility>

// The strict field readers of every campus record. A reply is read completely or refused
// completely: each reader that refuses a value throws invalidResponseFailure() and nothing else.
// Nothing here keeps state or reads a clock.
namespace qihe::campus {

/// The member `key` of `object`; an absent member (or a non-object) reads as JSON null.
inline const Json &member(const Json &object, std::string_view key)
{
    return text::jsonMember(object, key);
}

/// A text field. Null gives the empty text (refused when `required`); a text comes back unchanged
/// (never trimmed); a whole number gives its decimal text; a floating-point number gives
/// floatText(). Flags, lists and objects are refused. When `required`, a text of white space
/// only is refused.
QString textValue(const Json &value, bool required = false);

/// A whole-number field: a JSON integer within 64 signed bits, or a text that text::parseInteger()
/// reads (blanks around it, optional sign, decimal digits or 0x and hex digits). Everything else
/// is refused: null, the empty text, every floating-point number (12.0 included, whose text is
/// "12.0"), and JSON integers above INT64_MAX (they do not fit, so they are refused rather than
/// wrapped or clamped).
qint64 integerValue(const Json &value);

/// A number field: any JSON number as a double (an integer above INT64_MAX included), or a text
/// that reads as a decimal literal (see optionalNumber()). The result must be finite.
double numberValue(const Json &value);

/// A flag field: null gives `fallback`, a JSON boolean itself; anything else (the text "true",
/// the number 1) is refused.
bool boolValue(const Json &value, bool fallback = false);

/// An object field: the object itself; anything else, null included, is refused.
const Json &objectValue(const Json &value);

/// A list of records: `value` must be a list (null is refused) whose every element is an object,
/// handed to `parse` in order. A failure thrown by `parse` passes through unchanged. The list is
/// returned by value, so the caller's copy is the only one it can change.
template <typename T, typename Parse> QList<T> listValue(const Json &value, Parse &&parse)
{
    if (!value.is_array())
        throw invalidResponseFailure();
    QList<T> items;
    items.reserve(qsizetype(value.size()));
    for (const Json &element : value)
        items.append(std::forward<Parse>(parse)(objectValue(element)));
    return items;
}

/// The text read as a decimal literal: white space around it, an optional sign, then digits with
/// an optional fraction (".5" and "5." included) and an optional exponent, or the words
/// "Infinity" and "NaN". A finite result is returned; anything else gives none. Never throws.
std::optional<double> optionalNumber(QStringView text);

/// The text of a floating-point number: the shortest digits that read back as the same number,
/// "12.0" for whole values, and exponent form ("1e+21", "1.5e-7") from 1e21 up and below 1e-6 in
/// magnitude. "NaN", "Infinity" and "-Infinity" for the values JSON cannot carry.
QString floatText(double value);

} // namespace qihe::campus
