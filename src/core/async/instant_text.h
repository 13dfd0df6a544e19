#pragma once

#include "core/async/clock.h"

#include <QString>
#include <QStringView>

#include <optional>

namespace qihe::async {

/// The UTC text of an instant as stored stamps carry it: "2025-03-03T08:00:00.000Z", with the
/// microseconds appended to the milliseconds when they are not zero ("...08:00:00.000250Z"). Years
/// outside 0..9999 take a sign and six digits ("+010000-01-01T00:00:00.000Z").
QString isoUtcText(Instant instant);

/// Reads an ISO-8601 date and time with its zone: "YYYY-MM-DD", "T" (or one space), "HH:MM",
/// optionally ":SS" and a fraction of any length (digits past the microsecond are dropped), then
/// "Z" or an offset "+HH:MM", "+HHMM" or "+HH". A text without a zone, with fields out of range
/// or anything around it gives none: a stamp we cannot place in time is no stamp.
std::optional<Instant> parseIsoInstant(QStringView text);

} // namespace qihe::async
