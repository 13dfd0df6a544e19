#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <optional>

namespace qihe::text {

/// The decoded name-value pairs of a query, in their order, repeated names kept.
using QueryItems = QList<QPair<QString, QString>>;

/// The bytes that "%XX" escapes stand for, other characters as their UTF-8 form. None when a "%"
/// does not start a two-hex-digit escape or the text holds a lone surrogate.
std::optional<QByteArray> percentDecodedBytes(QStringView encoded);

/// Decodes one application/x-www-form-urlencoded component: "+" is a space and "%XX" escapes
/// are bytes of UTF-8 text. None when a "%" does not start a two-hex-digit escape or the bytes
/// are not valid UTF-8 (an initial byte-order mark is kept as U+FEFF).
std::optional<QString> decodeFormComponent(QStringView encoded);

/// Decodes an encoded query ("a=1&b=2"): pairs split at "&", empty pairs skipped, the name ending
/// at the first "=" (a pair without "=" has the empty value). None when any name or value
/// cannot be decoded.
std::optional<QueryItems> decodeFormQuery(QStringView encodedQuery);

/// The decoded query of `url` (empty when it has none); none when it cannot be decoded.
std::optional<QueryItems> queryValues(const QUrl &url);

/// The values given for `name`, in query order.
QStringList valuesOf(const QueryItems &items, QStringView name);

/// The only value given for `name`; none when it is given no times or more than once.
std::optional<QString> singleValueOf(const QueryItems &items, QStringView name);

} // namespace qihe::text
