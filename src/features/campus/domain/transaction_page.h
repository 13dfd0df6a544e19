#pragma once

#include "core/text/json.h"
#include "features/campus/domain/card_transaction.h"

#include <QList>

namespace qihe::campus {

/// One page of the card's transactions, in the order the school lists them.
class TransactionPage
{
public:
    TransactionPage(qint64 pageNo, qint64 pageSize, QList<CardTransaction> transactions);

    /// Reads "fromDate", "toDate", "tradeType" (texts, checked only), "pageNo", "pageSize" (whole
    /// numbers) and "transactions" (list of CardTransaction), in that order; then refuses a
    /// pageNo below 1 or a pageSize outside 1..100. Throws invalidResponseFailure() on a breach.
    static TransactionPage fromJson(const Json &object);

    /// The page's number, at least 1.
    qint64 pageNo() const { return m_pageNo; }
    /// The page size the school used, 1..100.
    qint64 pageSize() const { return m_pageSize; }
    const QList<CardTransaction> &transactions() const { return m_transactions; }

    friend bool operator==(const TransactionPage &, const TransactionPage &) = default;

private:
    qint64 m_pageNo;
    qint64 m_pageSize;
    QList<CardTransaction> m_transactions;
};

} // namespace qihe::campus
