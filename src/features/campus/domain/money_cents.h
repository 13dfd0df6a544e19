#pragma once

#include <QStringView>

#include <optional>

namespace qihe::campus {

/// A money text read as whole cents (fen), for comparing balances and amounts exactly: the text
/// must read as a number (optionalNumber()); it is rounded to the nearest cent, halves away from
/// zero ("12.504" is 1250, "12.505" is 1251). A plain decimal ("-12.50", "+7", ".5") is read
/// digit by digit, so a balance keeps its last cent however large it is; any other form goes
/// through a double. None when the text does not read or its cents do not fit the range below.
std::optional<qint64> wholeCents(QStringView text);

/// A transaction's amount text in whole cents, read by wholeCents() from its digits, "." and "-"
/// alone: everything else goes ("¥-12.50 元" reads -1250, "¥50.00元" 5000).
std::optional<qint64> transactionCents(QStringView text);

/// The largest number of cents, either way, that wholeCents() answers (10^15 yuan).
inline constexpr qint64 kMaxWholeCents = 100'000'000'000'000'000;

} // namespace qihe::campus
