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

} // namespace qihe
