#pragma once

#include <nlohmann/json.hpp>

#include <QString>

namespace qihe {

/// Every JSON value of the app keeps member order, from the wire to the readers.
using Json = nlohmann::ordered_json;

/// UTF-8 conversions between the app's text type and JSON strings.
inline std::string toUtf8(const QString &text)
{
    return text.toStdString();
}

inline QString fromUtf8(const std::string &text)
{
    return QString::fromStdString(text);
}

/// The compact JSON text of `value`: no blanks between tokens, non-ASCII characters as they are,
/// and invalid UTF-8 replaced rather than thrown on. Every stored or sent JSON text uses it.
inline std::string compactJson(const Json &value)
{
    return value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

} // namespace qihe
