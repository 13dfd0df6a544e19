/*
 * Writes a JSON value as text by recursion, appending to one string that the caller owns. Objects
 * and arrays write their own punctuation and recurse for their children, while member names and
 * string values share one escaper. A false from any depth ends the whole walk at once, and what
 * was appended until then stays in `out`.
 */
#include "core/text/json_writer.h"

#include "core/text/json_bytes.h"

#include <array>
#include <charconv>
#include <cmath>

namespace qihe {

namespace {

// Alternates between copying a whole run of bytes that the table accepts and handling the single
// byte or sequence that stopped the run.
bool appendJsonString(std::string &out, std::string_view text)
{
    static constexpr char kHex[] = "0123456789abcdef";
    out += '"';
    std::size_t i = 0;
    while (i < text.size()) {
        const std::size_t run = i;
        while (i < text.size() && kPlainJsonStringBytes[static_cast<unsigned char>(text[i])])
            ++i;
        out.append(text.data() + run, i - run);
        if (i == text.size())
            break;
        const auto c = static_cast<unsigned char>(text[i]);
        switch (c) {
        // `continue` acts on the while loop, not on the switch, so the next run starts right after
        // the escaped byte.
        case '"': out += "\\\""; ++i; continue;
        case '\\': out += "\\\\"; ++i; continue;
        case '\b': out += "\\b"; ++i; continue;
        case '\f': out += "\\f"; ++i; continue;
        case '\n': out += "\\n"; ++i; continue;
        case '\r': out += "\\r"; ++i; continue;
        case '\t': out += "\\t"; ++i; continue;
        default: break;
        }
        if (c < 0x20) {
            const char escaped[] = {'\\', 'u', '0', '0', kHex[c >> 4], kHex[c & 0xF]};
            out.append(escaped, sizeof escaped);
            ++i;
            continue;
        }
        // A multi-byte character is copied whole and unescaped, so `i` does not stop in its
        // middle. A length of 0 gives up on the text.
        const std::size_t length = utf8SequenceLength(text.data() + i, text.data() + text.size());
        if (length == 0)
            return false;
        out.append(text.data() + i, length);
        i += length;
    }
    out += '"';
    return true;
}

} // namespace

bool appendJsonText(std::string &out, const Json &value)
{
    switch (value.type()) {
    case Json::value_t::null:
        out += "null";
        return true;
    case Json::value_t::boolean:
        out += value.get<bool>() ? "true" : "false";
        return true;
    case Json::value_t::string:
        return appendJsonString(out, value.get_ref<const std::string &>());
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned: {
        // The longest 64-bit integers, -9223372036854775808 and 18446744073709551615, take 20
        // characters each, so the conversion cannot run out of room and its error code needs no
        // check.
        char digits[24];
        // The two types stay apart because an unsigned value above INT64_MAX would come out
        // negative through the signed one.
        const auto end = value.is_number_unsigned()
            ? std::to_chars(digits, digits + sizeof digits, value.get<Json::number_unsigned_t>()).ptr
            : std::to_chars(digits, digits + sizeof digits, value.get<Json::number_integer_t>()).ptr;
        out.append(digits, std::size_t(end - digits));
        return true;
    }
    case Json::value_t::number_float: {
        const double number = value.get<double>();
        if (!std::isfinite(number))
            return false;
        std::array<char, 64> digits;
        // The library's own conversion keeps the digits equal to those of dump(): 1.0 gives "1.0",
        // where std::to_chars would give "1".
        char *end = nlohmann::detail::to_chars(digits.data(), digits.data() + digits.size(), number);
        out.append(digits.data(), std::size_t(end - digits.data()));
        return true;
    }
    case Json::value_t::object: {
        out += '{';
        bool first = true;
        for (const auto &[name, member] : value.get_ref<const Json::object_t &>()) {
            // The comma goes before each member but the first, so an empty object comes out as
            // "{}".
            if (!first)
                out += ',';
            first = false;
            if (!appendJsonString(out, name))
                return false;
            out += ':';
            if (!appendJsonText(out, member))
                return false;
        }
        out += '}';
        return true;
    }
    case Json::value_t::array: {
        out += '[';
        bool first = true;
        for (const auto &element : value.get_ref<const Json::array_t &>()) {
            if (!first)
                out += ',';
            first = false;
            if (!appendJsonText(out, element))
                return false;
        }
        out += ']';
        return true;
    }
    default:
        // Binary and discarded values: nlohmann's own text.
        out += value.dump();
        return true;
    }
}

} // namespace qihe
