/*
 * Copies texts out of a reply by checking their JSON type alone: null counts as missing, while an
 * empty text is kept as a text.
 */
#include "features/campus/domain/reply_type_error.h"

namespace qihe::campus {

std::optional<QString> plainOptionalText(const Json &value)
{
    if (value.is_null())
        return std::nullopt;
    if (!value.is_string())
        throw ReplyTypeError("reply member is not a text");
    return fromUtf8(value.get_ref<const std::string &>());
}

QStringList plainTextList(const Json &value)
{
    if (value.is_null())
        return {};
    if (!value.is_array())
        throw ReplyTypeError("reply member is not a list");
    QStringList texts;
    texts.reserve(qsizetype(value.size()));
    for (const Json &element : value) {
        // One bad element fails the whole list: ["a", null] throws and does not give a list with
        // "a".
        if (!element.is_string())
            throw ReplyTypeError("list element is not a text");
        texts.append(fromUtf8(element.get_ref<const std::string &>()));
    }
    return texts;
}

} // namespace qihe::campus
