#pragma once

#include "core/async/clock.h"

#include <QString>
#include <QTimeZone>

namespace qihe::ops {

/// A package size as the update sheet writes it: from 1048576 bytes up, mebibytes with two
/// decimals and " MB" ("1.00 MB"); below that, kibibytes with one decimal and " KB" ("0.5 KB").
QString fmtSize(qint64 bytes);

/// A byte count as the forced-update page writes it: below 1024 the number and " B" ("900 B");
/// from 1048576 up mebibytes with two decimals and " MB"; between, kibibytes with one decimal and
/// " KB".
QString formatBytes(qint64 bytes);

/// A download's share in whole percent: progress × 100 rounded to the nearest integer, halves
/// away from zero.
qint64 roundedPercent(double progress);

/// An instant as the announcement center and the feedback history write it, in `zone` (the
/// device's own by default): the year unpadded, then "-MM-DD HH:mm" ("2025-03-07 09:05").
QString fmtTime(async::Instant instant, const QTimeZone &zone = QTimeZone::systemTimeZone());

} // namespace qihe::ops
