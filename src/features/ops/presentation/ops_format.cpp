/*
 * Formats sizes, download shares and times for the update, announcement and feedback pages. The
 * two size functions share their MB and KB branches and differ only below 1024 bytes, where one
 * goes on in KB and the other counts plain bytes.
 */
#include "features/ops/presentation/ops_format.h"

#include <QDateTime>

#include <chrono>
#include <cmath>

namespace qihe::ops {

namespace {

constexpr qint64 kKibibyte = 1024;
constexpr qint64 kMebibyte = 1048576;

QString mebibytes(qint64 bytes)
{
    return QString::number(double(bytes) / double(kMebibyte), 'f', 2) + QStringLiteral(" MB");
}

QString kibibytes(qint64 bytes)
{
    return QString::number(double(bytes) / double(kKibibyte), 'f', 1) + QStringLiteral(" KB");
}

QString twoDigits(int value)
{
    return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}

} // namespace

QString fmtSize(qint64 bytes)
{
    // The unit is chosen before rounding, so 1048575 bytes read "1024.0 KB" and one byte more
    // reads "1.00 MB".
    return bytes >= kMebibyte ? mebibytes(bytes) : kibibytes(bytes);
}

QString formatBytes(qint64 bytes)
{
    if (bytes < kKibibyte)
        return QString::number(bytes) + QStringLiteral(" B");
    return bytes >= kMebibyte ? mebibytes(bytes) : kibibytes(bytes);
}

qint64 roundedPercent(double progress)
{
    // 0.125 gives 12.5 and so 13; 0.996 already gives 100, before the download is complete.
    return std::llround(progress * 100.0);
}

QString fmtTime(async::Instant instant, const QTimeZone &zone)
{
    // Down to the millisecond towards the past, so that an instant just before a minute never
    // reads as that minute.
    const qint64 msecs = std::chrono::floor<std::chrono::milliseconds>(instant.time_since_epoch()).count();
    const QDateTime local = QDateTime::fromMSecsSinceEpoch(msecs, zone);
    const QDate date = local.date();
    const QTime time = local.time();
    return QString::number(date.year()) + u'-' + twoDigits(date.month()) + u'-' + twoDigits(date.day()) + u' '
        + twoDigits(time.hour()) + u':' + twoDigits(time.minute());
}

} // namespace qihe::ops
