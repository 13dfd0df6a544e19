/*
 * Reads one payment method, refusing a blank code and checking two flags it does not keep.
 */
#include "features/campus/domain/pay_method.h"

#include "features/campus/domain/json_readers.h"

namespace qihe::campus {

PayMethod::PayMethod(QString code, QString name, std::optional<QString> tradeType)
    : m_code(std::move(code))
    , m_name(std::move(name))
    , m_tradeType(std::move(tradeType))
{ }

PayMethod PayMethod::fromJson(const Json &object)
{
    QString code = textValue(member(object, "code"), true);
    QString name = textValue(member(object, "name"));
    const Json &tradeTypeMember = member(object, "tradeType");
    std::optional<QString> tradeType;
    // textValue() would turn null into the empty text, so null is tested first to keep "none"
    // apart from an empty trade type.
    if (!tradeTypeMember.is_null())
        tradeType = textValue(tradeTypeMember);
    boolValue(member(object, "h5"));
    boolValue(member(object, "successToHome"));
    return PayMethod(std::move(code), std::move(name), std::move(tradeType));
}

} // namespace qihe::campus
