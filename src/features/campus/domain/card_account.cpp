/*
 * Reads one card account from a reply and keeps its type name and balance as text; the other
 * fields are read only so that a breach refuses the account.
 */
#include "features/campus/domain/card_account.h"

#include "features/campus/domain/json_readers.h"

namespace qihe::campus {

CardAccount::CardAccount(QString typeName, QString balance)
    : m_typeName(std::move(typeName))
    , m_balance(std::move(balance))
{ }

CardAccount CardAccount::fromJson(const Json &object)
{
    textValue(member(object, "typeCode"));
    QString typeName = textValue(member(object, "typeName"));
    QString balance = textValue(member(object, "balance"), true);
    textValue(member(object, "unit"));
    return CardAccount(std::move(typeName), std::move(balance));
}

} // namespace qihe::campus
