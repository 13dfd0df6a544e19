#pragma once

#include "core/async/clock.h"

#include <QStringView>

#include <optional>

namespace qihe::ops {

/// Reads an ISO-8601 calendar date or date-time as the backend writes its announcement and
/// release times. Accepted, with nothing before or after:
/// - the date "YYYY-MM-DD" or "YYYYMMDD" (years 0000 to 9999);
/// - optionally "T", "t" or one space, then the time "hh", "hh:mm", "hh:mm:ss", "hhmm" or
///   "hhmmss", the seconds optionally followed by "." or "," and a fraction of any length (digits
///   past the microsecond are dropped); hours 00 to 23, minutes and seconds 00 to 59;
/// - after a time, optionally "Z", "z" or an offset "+hh", "+hh:mm" or "+hhmm" (or with "-").
/// With a zone the text names that instant. Without one it is wall-clock time of the device's
/// zone: a date alone is local midnight; a wall time that occurs twice (clocks turned back) is its
/// first occurrence; one skipped by clocks turned forward is read with the offset in force before
/// the change, so it lands as much later as the clocks jumped. Anything else gives none.
std::optional<async::Instant> parseIsoDateTime(QStringView text);

} // namespace qihe::ops
