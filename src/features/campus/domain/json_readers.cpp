/*
 * Reads single JSON values strictly for the campus records and converts between numbers and text.
 * textValue() is the common path: integerValue() and numberValue() take native JSON numbers
 * directly where they can and send other values through it, then parse the text. Decimal texts end
 * in parseDecimal(), which may return an infinity or NaN, so its callers do the finiteness check.
 * floatText() is the opposite direction.
 */
#include "features/campus/domain/json_readers.h"

#include "core/text/characters.h"
#include "core/text/white_space.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string>
#include <system_error>

namespace qihe::campus {

namespace {

// The noreturn mark tells the compiler that code after a refusal is not reached, as in the default
// case of textValue() and before the dereferences below.
[[noreturn]] void refuseReply()
{
    throw invalidResponseFailure();
}

using text::isAsciiDigit;

// Parses a decimal literal (already trimmed). Infinities and NaN are returned as such; the
// caller decides what a non-finite result means.
std::optional<double> parseDecimal(QStringView text)
{
    qsizetype i = 0;
    bool negative = false;
    // A leading plus is skipped and not copied to the digits, because from_chars accepts a plus
    // only in the exponent.
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) {
        negative = text[i] == u'-';
        ++i;
    }
    const QStringView rest = text.sliced(i);
    if (rest == u"Infinity")
        return negative ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
    if (rest == u"NaN")
        return std::numeric_limits<double>::quiet_NaN();

    // The digits go to from_chars as ASCII; where each part starts is remembered for the
    // out-of-range decision below.
    std::string ascii = negative ? "-" : "";
    qsizetype integerDigits = 0;
    qsizetype fractionDigits = 0;
    for (; i < text.size() && isAsciiDigit(text[i]); ++i, ++integerDigits)
        ascii += char(text[i].unicode());
    // Index in the ASCII copy of the first fraction digit, one past the point: for "-0.05" the
    // copy so far is "-0", so this is 3.
    const qsizetype fractionStart = qsizetype(ascii.size()) + 1;
    if (i < text.size() && text[i] == u'.') {
        ascii += '.';
        for (++i; i < text.size() && isAsciiDigit(text[i]); ++i, ++fractionDigits)
            ascii += char(text[i].unicode());
    }
    // Refuses texts such as "." and "e5", while ".5" and "5." pass with one digit on either side.
    if (integerDigits + fractionDigits == 0)
        return std::nullopt;
    long long exponent = 0;
    if (i < text.size() && (text[i] == u'e' || text[i] == u'E')) {
        ascii += 'e';
        ++i;
        bool negativeExponent = false;
        if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) {
            negativeExponent = text[i] == u'-';
            ascii += char(text[i].unicode());
            ++i;
        }
        qsizetype exponentDigits = 0;
        for (; i < text.size() && isAsciiDigit(text[i]); ++i, ++exponentDigits) {
            ascii += char(text[i].unicode());
            // Stops growing once the cap is reached, so the value stays below 10^9 and cannot
            // overflow however many digits follow; the digits themselves are still copied and
            // counted.
            if (exponent < 100'000'000)
                exponent = exponent * 10 + (text[i].unicode() - u'0');
        }
        if (exponentDigits == 0)
            return std::nullopt;
        if (negativeExponent)
            exponent = -exponent;
    }
    if (i != text.size())
        return std::nullopt;

    double result = 0;
    const char *first = ascii.data();
    const char *last = first + ascii.size();
    const auto [end, error] = std::from_chars(first, last, result, std::chars_format::general);
    // from_chars reports the end of the number even when it is out of range, so this test comes
    // first and the range case is handled next.
    if (end != last)
        return std::nullopt;
    if (error == std::errc::result_out_of_range) {
        // Too large gives an infinity, too small a zero, like the usual double parse. The
        // decimal point of the first non-zero digit decides which one it was.
        qsizetype firstNonZero = -1;
        for (qsizetype k = negative ? 1 : 0; k < qsizetype(ascii.size()) && ascii[k] != 'e'; ++k) {
            if (ascii[k] >= '1' && ascii[k] <= '9') {
                firstNonZero = k;
                break;
            }
        }
        // With no non-zero digit the value is zero whatever the exponent, and the sign is kept.
        if (firstNonZero < 0)
            return negative ? -0.0 : 0.0;
        const qsizetype integerStart = negative ? 1 : 0;
        // The power of ten just above the mantissa. "12e400" gives 2, and 400 + 2 is positive, so
        // infinity; "0.05e-400" gives -1, and -400 - 1 is negative, so zero.
        const long long pointPosition = firstNonZero < integerStart + integerDigits
            ? (integerStart + integerDigits) - firstNonZero
            : -(firstNonZero - fractionStart);
        const bool huge = exponent + pointPosition > 0;
        const double magnitude = huge ? std::numeric_limits<double>::infinity() : 0.0;
        return negative ? -magnitude : magnitude;
    }
    if (error != std::errc {})
        return std::nullopt;
    return result;
}

std::optional<double> parseNumberText(QStringView text)
{
    const QString trimmedText = text::trimmed(text);
    return parseDecimal(trimmedText);
}

} // namespace

QString floatText(double value)
{
    // NaN and the infinities leave first, since their to_chars text has no exponent to split at.
    if (std::isnan(value))
        return QStringLiteral("NaN");
    if (std::isinf(value))
        return value < 0 ? QStringLiteral("-Infinity") : QStringLiteral("Infinity");

    // Shortest round-trip digits in scientific form, "d.ddde±XX", then laid out by hand.
    char buffer[64];
    // The longest shortest form of a double takes 24 characters, so the buffer is large enough and
    // the error code needs no check.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
    const std::string_view scientific(buffer, std::size_t(result.ptr - buffer));
    const bool negative = scientific.front() == '-';
    const std::size_t exponentAt = scientific.find('e');
    std::string digits;
    for (std::size_t k = negative ? 1 : 0; k < exponentAt; ++k) {
        if (scientific[k] != '.')
            digits += scientific[k];
    }
    int exponent = 0;
    const std::string_view exponentText = scientific.substr(exponentAt + 1);
    // from_chars refuses a leading plus but reads a minus, so only the plus is stepped over.
    std::from_chars(exponentText.data() + (exponentText.front() == '+' ? 1 : 0),
        exponentText.data() + exponentText.size(), exponent);

    const int digitCount = int(digits.size());
    const int point = exponent + 1; // digits before the decimal point
    std::string text = negative ? "-" : "";
    // 1e21 has point 22 and 1e-7 has point -6, so both take exponent form; 1e20 (point 21) and
    // 1e-6 (point -5) are still written out.
    if (point > 21 || point <= -6) {
        text += digits.front();
        if (digitCount > 1)
            text += '.' + digits.substr(1);
        text += exponent < 0 ? "e-" : "e+";
        text += std::to_string(exponent < 0 ? -exponent : exponent);
    } else if (point >= digitCount) {
        // 1200 has digits "12" and point 4, so two zeros are added: "1200.0". Zero itself gives
        // "0.0".
        text += digits + std::string(std::size_t(point - digitCount), '0') + ".0";
    } else if (point > 0) {
        // 12.5 has digits "125" and point 2, split after the second digit.
        text += digits.substr(0, std::size_t(point)) + '.' + digits.substr(std::size_t(point));
    } else {
        // 0.05 has digits "5" and point -1, so one zero goes between the point and the digit.
        text += "0." + std::string(std::size_t(-point), '0') + digits;
    }
    return QString::fromLatin1(text);
}

QString textValue(const Json &value, bool required)
{
    QString text;
    switch (value.type()) {
    case Json::value_t::null:
        if (required)
            refuseReply();
        return {};
    case Json::value_t::string:
        text = fromUtf8(value.get_ref<const std::string &>());
        break;
    case Json::value_t::number_integer:
        text = QString::number(value.get<qint64>());
        break;
    case Json::value_t::number_unsigned:
        // Read unsigned, so a number above INT64_MAX keeps its digits.
        text = QString::number(value.get<quint64>());
        break;
    case Json::value_t::number_float:
        text = floatText(value.get<double>());
        break;
    default:
        refuseReply();
    }
    if (required && text::isBlank(text))
        refuseReply();
    return text;
}

qint64 integerValue(const Json &value)
{
    if (value.is_number_integer()) {
        const std::optional<qint64> number = text::jsonWholeNumber(value);
        if (!number)
            refuseReply();
        return *number;
    }
    // Null arrives here as the empty text and 12.0 as "12.0"; neither is a whole number, so both
    // are refused by the parser.
    const auto parsed = text::parseInteger(textValue(value));
    if (!parsed)
        refuseReply();
    return *parsed;
}

double numberValue(const Json &value)
{
    double result = 0;
    if (value.is_number()) {
        result = value.get<double>();
    } else {
        const auto parsed = parseNumberText(textValue(value));
        if (!parsed)
            refuseReply();
        result = *parsed;
    }
    // One check for both branches: texts such as "Infinity" or "1e999" parse, but are refused
    // here.
    if (!std::isfinite(result))
        refuseReply();
    return result;
}

bool boolValue(const Json &value, bool fallback)
{
    if (value.is_null())
        return fallback;
    if (!value.is_boolean())
        refuseReply();
    return value.get<bool>();
}

// Hands back the same reference, so it can wrap a member() call inline; the result lives only as
// long as the JSON it came from.
const Json &objectValue(const Json &value)
{
    if (!value.is_object())
        refuseReply();
    return value;
}

std::optional<double> optionalNumber(QStringView text)
{
    const auto parsed = parseNumberText(text);
    // "1e999" parses to infinity and so gives none.
    if (!parsed || !std::isfinite(*parsed))
        return std::nullopt;
    return parsed;
}

} // namespace qihe::campus
