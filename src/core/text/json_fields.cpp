/*
 * Turns loosely typed JSON fields into plain values: a reader takes a member by reference, then
 * converts it to text or to a 64-bit integer. The type is tested before each typed access, so a
 * mismatch ends as a null, an empty string or no value. Integers written as JSON strings go
 * through the same parser as free text.
 */
#include "core/text/json_fields.h"

#include "core/text/white_space.h"

#include <limits>

namespace qihe::text {

namespace {

int digitValue(char16_t c, bool hex)
{
    if (c >= u'0' && c <= u'9')
        return c - u'0';
    if (!hex)
        return -1;
    if (c >= u'a' && c <= u'f')
        return c - u'a' + 10;
    if (c >= u'A' && c <= u'F')
        return c - u'A' + 10;
    return -1;
}

} // namespace

const Json &jsonMember(const Json &object, std::string_view key)
{
    // One shared null outlives the call, so the reference stays valid when nothing is found. A
    // found member is valid only as long as `object` is.
    static const Json null;
    if (!object.is_object())
        return null;
    const auto it = object.find(key);
    return it == object.end() ? null : *it;
}

QString jsonText(const Json &value)
{
    if (!value.is_string())
        return {};
    return trimmed(fromUtf8(value.get_ref<const std::string &>()));
}

std::optional<qint64> jsonWholeNumber(const Json &value)
{
    switch (value.type()) {
    case Json::value_t::number_integer:
        return value.get<qint64>();
    case Json::value_t::number_unsigned: {
        const auto unsignedValue = value.get<quint64>();
        if (unsignedValue > quint64(std::numeric_limits<qint64>::max()))
            return std::nullopt;
        return qint64(unsignedValue);
    }
    default:
        return std::nullopt;
    }
}

std::optional<qint64> jsonInteger(const Json &value)
{
    if (value.is_string())
        return parseInteger(fromUtf8(value.get_ref<const std::string &>()));
    return jsonWholeNumber(value);
}

std::optional<qint64> parseInteger(QStringView text)
{
    const QString digits = trimmed(text);
    // `rest` is a view into `digits`, so that local string has to stay alive until the loop ends.
    QStringView rest = digits;
    bool negative = false;
    if (!rest.isEmpty() && (rest.front() == u'+' || rest.front() == u'-')) {
        negative = rest.front() == u'-';
        rest = rest.sliced(1);
    }
    bool hex = false;
    if (rest.size() >= 2 && rest[0] == u'0' && (rest[1] == u'x' || rest[1] == u'X')) {
        hex = true;
        rest = rest.sliced(2);
    }
    // Catches a blank text, a lone sign and a bare "0x".
    if (rest.isEmpty())
        return std::nullopt;

    // The magnitude may reach 2^63 for a negative value, so it is gathered unsigned.
    const quint64 limit = quint64(std::numeric_limits<qint64>::max()) + (negative ? 1 : 0);
    const quint64 base = hex ? 16 : 10;
    quint64 magnitude = 0;
    for (QChar c : rest) {
        const int digit = digitValue(c.unicode(), hex);
        if (digit < 0)
            return std::nullopt;
        // Tested before multiplying, so the product cannot wrap. At magnitude 922337203685477580 a
        // positive decimal still takes the digit 7, but 8 lowers the bound to 922337203685477579
        // and is refused.
        if (magnitude > (limit - quint64(digit)) / base)
            return std::nullopt;
        magnitude = magnitude * base + quint64(digit);
    }
    // 2^63 does not fit in a positive qint64, so the minimum is returned directly instead of by
    // negation.
    if (negative)
        return magnitude == limit ? std::numeric_limits<qint64>::min() : -qint64(magnitude);
    return qint64(magnitude);
}

} // namespace qihe::text
