/*
 * Holds the filter of a transaction search and turns it into request members for a given page. The
 * constructor checks nothing; page, date order and trade types are checked on each call of
 * params(), before any JSON is built. The page size is passed on unchecked.
 */
#include "features/campus/domain/transaction_query.h"

#include "features/campus/domain/campus_failure.h"

namespace qihe::campus {

namespace {

// One or more of the digits 1, 2, 3, separated by single commas, and nothing else.
bool isTradeTypeList(const QString &text)
{
    if (text.isEmpty())
        return false;
    // Digits and commas must alternate, beginning with a digit: "1,3" passes, "12" and ",1" fail.
    // Repeats such as "1,1" pass.
    bool expectDigit = true;
    for (const QChar c : text) {
        if (expectDigit && c >= u'1' && c <= u'3')
            expectDigit = false;
        else if (!expectDigit && c == u',')
            expectDigit = true;
        else
            return false;
    }
    // Still expecting a digit here means the text ended in a comma.
    return !expectDigit;
}

} // namespace

TransactionQuery::TransactionQuery(
    std::optional<CampusDate> fromDate, std::optional<CampusDate> toDate, QString tradeType, qint64 pageSize)
    : m_fromDate(fromDate)
    , m_toDate(toDate)
    , m_tradeType(std::move(tradeType))
    , m_pageSize(pageSize)
{ }

Json TransactionQuery::params(qint64 pageNo) const
{
    if (pageNo < 1)
        invalidInput(QString::fromUtf16(kInvalidPageMessage));
    const std::optional<QString> from = m_fromDate ? std::optional(dateText(*m_fromDate)) : std::nullopt;
    const std::optional<QString> to = m_toDate ? std::optional(dateText(*m_toDate)) : std::nullopt;
    // Year, month and day in fixed width sort as text in date order. Equal dates pass, giving a
    // one-day range.
    if (from && to && *from > *to)
        invalidInput(QString::fromUtf16(kDateRangeMessage));
    if (!isTradeTypeList(m_tradeType))
        invalidInput(QString::fromUtf16(kInvalidTradeTypeMessage));

    Json params = Json::object();
    params["pageNo"] = pageNo;
    params["pageSize"] = m_pageSize;
    params["tradeType"] = toUtf8(m_tradeType);
    if (from)
        params["fromDate"] = toUtf8(*from);
    if (to)
        params["toDate"] = toUtf8(*to);
    return params;
}

} // namespace qihe::campus
