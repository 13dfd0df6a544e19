#pragma once

#include "core/async/clock.h"
#include "features/campus/domain/transaction_query.h"

#include <QString>

#include <array>

namespace qihe::campus {

/// The date ranges of the card page's transaction list, in the order of its pills.
enum class TransactionRange {
    recent, ///< the school's latest transactions, no dates
    thisMonth, ///< the first of this campus month to today
    lastMonth, ///< the whole previous campus month
};

inline constexpr std::array<TransactionRange, 3> kTransactionRanges {
    TransactionRange::recent, TransactionRange::thisMonth, TransactionRange::lastMonth};

/// "近期", "本月" or "上月".
QString labelOf(TransactionRange range);

/// The query of `range` at instant `now`, dated on the campus calendar (UTC+8): trade types
/// "1,2,3", pages of 20.
TransactionQuery query(TransactionRange range, async::Instant now);

/// The range whose query at `now` asks for the same dates as `query`; `recent` when none does
/// (a month's query from an earlier month, or this month's from an earlier day).
TransactionRange rangeOf(const TransactionQuery &query, async::Instant now);

} // namespace qihe::campus
