#pragma once

#include <nlohmann/json.hpp>

#include <QByteArray>

#include <optional>

namespace qihe::dev_backend {

/// Member order matters on the wire (the envelope headers), so the backend keeps it too.
using Json = nlohmann::ordered_json;

/// Parses UTF-8 JSON text; none when it is not valid JSON.
inline std::optional<Json> parseJson(const QByteArray &text)
{
    Json value = Json::parse(text.begin(), text.end(), nullptr, false);
    if (value.is_discarded())
        return std::nullopt;
    return value;
}

/// Compact JSON text (no white space); invalid UTF-8 in strings is replaced rather than thrown.
inline QByteArray compactJson(const Json &value)
{
    return QByteArray::fromStdString(value.dump(-1, ' ', false, Json::error_handler_t::replace));
}

} // namespace qihe::dev_backend
