/*
 * Turns a pill of the transaction list into the campus-calendar dates to query, and finds the pill
 * of a held query by rebuilding each pill's query for the given instant and comparing dates.
 */
#include "transaction_range.h"

#include "features/campus/domain/campus_time.h"

#include <chrono>

namespace qihe::campus {

using namespace std::chrono;

QString labelOf(TransactionRange range)
{
    switch (range) {
    case TransactionRange::recent:
        return QStringLiteral("近期");
    case TransactionRange::thisMonth:
        return QStringLiteral("本月");
    case TransactionRange::lastMonth:
        return QStringLiteral("上月");
    }
    return QString();
}

TransactionQuery query(TransactionRange range, async::Instant now)
{
    const CampusDate today = day(campusNow(now));
    const year_month_day date {today};
    const CampusDate firstOfMonth = local_days {date.year() / date.month() / 1};
    switch (range) {
    case TransactionRange::recent:
        break;
    case TransactionRange::thisMonth:
        return TransactionQuery(firstOfMonth, today);
    case TransactionRange::lastMonth: {
        // One day before the first is the previous month's last day, whatever its length, and the
        // year rolls back too: on 15 January 2025 this gives 31 December 2024, so the query runs
        // from 1 to 31 December 2024.
        const CampusDate lastOfPrevious = firstOfMonth - days {1};
        const year_month_day previous {lastOfPrevious};
        return TransactionQuery(local_days {previous.year() / previous.month() / 1}, lastOfPrevious);
    }
    }
    return TransactionQuery();
}

TransactionRange rangeOf(const TransactionQuery &held, async::Instant now)
{
    for (const TransactionRange range : kTransactionRanges) {
        const TransactionQuery candidate = query(range, now);
        if (candidate.fromDate() == held.fromDate() && candidate.toDate() == held.toDate())
            return range;
    }
    return TransactionRange::recent;
}

} // namespace qihe::campus
