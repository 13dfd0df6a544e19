#pragma once

#include "core/async/clock.h"
#include "core/text/json.h"
#include "features/ops/domain/announcement_severity.h"
#include "features/ops/domain/text_set.h"

#include <QString>

#include <optional>
#include <string_view>

// The lenient field rules of the service-operations readers. None of them throws: a value of the
// wrong type reads as the rule's default.
namespace qihe::ops::rules {

/// The member `key` of `object`; JSON null when `object` is not an object or has no such member.
const Json &member(const Json &object, std::string_view key);

/// A JSON string, unchanged (never trimmed); anything else reads "".
QString plainText(const Json &value);

/// A JSON string of at least one character, unchanged; anything else, "" included, is none.
std::optional<QString> optionalString(const Json &value);

/// True only for the JSON literal true.
bool trueOnly(const Json &value);

/// False only for the JSON literal false; everything else, missing and null included, is true.
bool falseOnly(const Json &value);

/// A JSON number written without fraction or exponent that fits in 64 signed bits. None for 3.0,
/// 1e3, the text "3", and integers above INT64_MAX.
std::optional<qint64> integer(const Json &value);

/// A JSON number written without fraction or exponent, limited to `min`..`max` (an integer too
/// large for 64 bits reads `max`); `fallback` for anything else. The fallback is not limited.
qint64 clampedInteger(const Json &value, qint64 fallback, qint64 min, qint64 max);

/// A JSON string that parses (text::parseUrlLenient) as an address with scheme "https" (in any
/// case), a host and no user-info part, written out again in its normal form; `fallback`
/// otherwise. The normal form is QUrl's fully encoded text with the scheme and host in lower case
/// (international hosts in their ASCII form), non-ASCII characters and spaces percent-encoded,
/// escapes of unreserved characters decoded and other escapes in upper-case hexadecimal, and
/// without the default port 443 or an empty "@". The path stays as written ("." and ".."
/// segments included).
QString link(const Json &value, const QString &fallback);

/// An integer n with 0 <= n <= 253402300799 (the last second of the year 9999): n seconds after
/// the Unix epoch. A JSON string: parseIsoDateTime() (no offset means device-local time). None
/// for everything else, integers outside that range and texts that do not parse included.
std::optional<async::Instant> date(const Json &value);

/// Exactly "info", "success", "warning" or "danger"; info for anything else.
AnnouncementSeverity severity(const Json &value);

/// A JSON array: its string members in array order, duplicates merged, other members dropped.
/// Anything else: the empty set.
TextSet textSet(const Json &value);

} // namespace qihe::ops::rules
