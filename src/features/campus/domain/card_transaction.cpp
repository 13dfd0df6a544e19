/*
 * Reads one card transaction from a reply, keeping its fields as text without interpreting dates
 * or money.
 */
#include "features/campus/domain/card_transaction.h"

#include "features/campus/domain/json_readers.h"

namespace qihe::campus {

CardTransaction::CardTransaction(
    QString date, QString summary, QString merchantName, QString amount, QString isRefund, QString journo)
    : m_date(std::move(date))
    , m_summary(std::move(summary))
    , m_merchantName(std::move(merchantName))
    , m_amount(std::move(amount))
    , m_isRefund(std::move(isRefund))
    , m_journo(std::move(journo))
{ }

CardTransaction CardTransaction::fromJson(const Json &object)
{
    QString date = textValue(member(object, "date"));
    QString summary = textValue(member(object, "summary"));
    QString merchantName = textValue(member(object, "merchantName"));
    // The only field read as required; a transaction without an amount is refused.
    QString amount = textValue(member(object, "amount"), true);
    // Kept as text, not turned into a flag, so a caller has to interpret the mark itself.
    QString isRefund = textValue(member(object, "isRefund"));
    QString journo = textValue(member(object, "journo"));
    // Checked last and dropped, so a bad flag still refuses an otherwise complete transaction.
    boolValue(member(object, "operation"));
    return CardTransaction(std::move(date), std::move(summary), std::move(merchantName), std::move(amount),
        std::move(isRefund), std::move(journo));
}

} // namespace qihe::campus
