/*
 * Reads the cashier form, adding its own stricter checks to the shared address and text map
 * readers.
 */
#include "features/campus/domain/payment_html_form.h"

#include "features/campus/domain/https_address.h"
#include "features/campus/domain/json_readers.h"

namespace qihe::campus {

PaymentHtmlForm::PaymentHtmlForm(QUrl action, TextMap fields)
    : m_action(std::move(action))
    , m_fields(std::move(fields))
{ }

PaymentHtmlForm PaymentHtmlForm::fromJson(const Json &object)
{
    const std::optional<QUrl> action = httpsAddressValue(member(object, "action"));
    // httpsAddressValue() gives none for an absent, null or empty address; a form has nowhere to
    // be posted without one, so that is refused here.
    if (!action)
        throw invalidResponseFailure();
    TextMap fields = TextMap::fromTextObject(objectValue(member(object, "fields")));
    if (fields.isEmpty())
        throw invalidResponseFailure();
    return PaymentHtmlForm(*action, std::move(fields));
}

} // namespace qihe::campus
