#pragma once

#include <nlohmann/json.hpp>

#include <QString>

#include <optional>
#include <stdexcept>
#include <string_view>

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

/// The deepest nesting of arrays and objects that any JSON text read from outside the app may
/// have (a top-level object counts as 1). Copying, writing and comparing a value recurse once per
/// level, so a deeper text is refused while it is read, before anything else touches it.
inline constexpr int kMaxJsonDepth = 256;

/// Why parseJson() refused a text.
class JsonReadError : public std::runtime_error
{
public:
    enum class Reason { syntax, tooDeep };

    JsonReadError(Reason reason, const char *what)
        : std::runtime_error(what)
        , m_reason(reason)
    { }

    Reason reason() const { return m_reason; }

private:
    Reason m_reason;
};

/// Reads one JSON text (UTF-8, nothing but white space around it) in time linear in its length,
/// member order kept. A member named twice keeps its first place and takes its last value, as
/// nlohmann's own parser does. Every text from outside the app (replies, stored items, host
/// files) is read through here. Throws JsonReadError for a text that is not JSON or that nests
/// deeper than kMaxJsonDepth; the message never quotes the text.
Json parseJson(std::string_view text);

/// parseJson(), with none for any refused text: for stored items, where both count as damage.
std::optional<Json> parseJsonOrNone(std::string_view text);

} // namespace qihe
