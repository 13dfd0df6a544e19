#pragma once

#include "core/text/json.h"
#include "features/campus/domain/text_map.h"

#include <QUrl>

namespace qihe::campus {

/// The form a top-up posts to the school's cashier.
class PaymentHtmlForm
{
public:
    PaymentHtmlForm(QUrl action, TextMap fields);

    /// Reads "action" (an https address, required here) and "fields" (an object with at least one
    /// member). A missing or malformed action, a "fields" that is not an object or is empty throws
    /// invalidResponseFailure(); a field value that is not a text throws ReplyTypeError (plain type
    /// check).
    static PaymentHtmlForm fromJson(const Json &object);

    /// Where the form is posted: https, with a host and no user information.
    const QUrl &action() const { return m_action; }
    /// The form's fields in the order the school gave them. Secrets: never logged.
    const TextMap &fields() const { return m_fields; }

    friend bool operator==(const PaymentHtmlForm &, const PaymentHtmlForm &) = default;

private:
    QUrl m_action;
    TextMap m_fields;
};

} // namespace qihe::campus
