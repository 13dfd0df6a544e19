/*
 * Reads one page of card transactions, converting each list element through
 * CardTransaction::fromJson. The page is built only after its members are read and its numbers are
 * in range.
 */
#include "features/campus/domain/transaction_page.h"

#include "features/campus/domain/json_readers.h"

namespace qihe::campus {

TransactionPage::TransactionPage(qint64 pageNo, qint64 pageSize, QList<CardTransaction> transactions)
    : m_pageNo(pageNo)
    , m_pageSize(pageSize)
    , m_transactions(std::move(transactions))
{ }

TransactionPage TransactionPage::fromJson(const Json &object)
{
    textValue(member(object, "fromDate"));
    textValue(member(object, "toDate"));
    textValue(member(object, "tradeType"));
    const qint64 pageNo = integerValue(member(object, "pageNo"));
    const qint64 pageSize = integerValue(member(object, "pageSize"));
    QList<CardTransaction> transactions
        = listValue<CardTransaction>(member(object, "transactions"), &CardTransaction::fromJson);
    // The constructor does not repeat this check, so pages built directly must bring valid
    // numbers. A size of 100 passes, 101 does not.
    if (pageNo < 1 || pageSize < 1 || pageSize > 100)
        throw invalidResponseFailure();
    return TransactionPage(pageNo, pageSize, std::move(transactions));
}

} // namespace qihe::campus
