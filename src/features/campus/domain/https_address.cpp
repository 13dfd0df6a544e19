/*
 * Reads an optional https address, keeping "no address" apart from a bad one.
 */
#include "features/campus/domain/https_address.h"

#include "core/text/url_text.h"
#include "features/campus/domain/json_readers.h"

namespace qihe::campus {

std::optional<QUrl> httpsAddressValue(const Json &value)
{
    // Tested on the raw value, before textValue() turns null into the empty text; a text of blanks
    // is not empty and goes on to the parser.
    if (value.is_null() || (value.is_string() && value.get_ref<const std::string &>().empty()))
        return std::nullopt;
    const auto url = text::parseUrlLenient(textValue(value));
    if (!url || url->scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) != 0
        || url->host().isEmpty() || !url->userInfo().isEmpty())
        throw invalidResponseFailure();
    return url;
}

} // namespace qihe::campus
