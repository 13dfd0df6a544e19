/*
 * Copies a JSON object of texts into a list of pairs and looks names up by walking that list. A
 * list keeps the members' order, at the cost of a linear search.
 */
#include "features/campus/domain/text_map.h"

#include "features/campus/domain/reply_type_error.h"

namespace qihe::campus {

TextMap::TextMap(QList<Entry> entries)
    : m_entries(std::move(entries))
{ }

TextMap TextMap::fromTextObject(const Json &object)
{
    if (!object.is_object())
        throw ReplyTypeError("reply member is not an object");
    QList<Entry> entries;
    entries.reserve(qsizetype(object.size()));
    for (const auto &[name, value] : object.items()) {
        if (!value.is_string())
            throw ReplyTypeError("object value is not a text");
        entries.append({fromUtf8(name), fromUtf8(value.get_ref<const std::string &>())});
    }
    return TextMap(std::move(entries));
}

std::optional<QString> TextMap::value(QStringView name) const
{
    // The constructor accepts repeated names; the first entry then wins.
    for (const Entry &entry : m_entries) {
        if (entry.first == name)
            return entry.second;
    }
    return std::nullopt;
}

} // namespace qihe::campus
