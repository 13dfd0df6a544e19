#include "features/campus/domain/money_cents.h"

#include "core/text/characters.h"
#include "core/text/white_space.h"
#include "features/campus/domain/json_readers.h"

#include <cmath>

namespace qihe::campus {

namespace {

using text::isAsciiDigit;

struct PlainDecimal
{
    /// The text is "[+-]?[0-9]*(.[0-9]*)?" with at least one digit.
    bool plain = false;
    /// Its cents, none past kMaxWholeCents.
    std::optional<qint64> cents;
};

// A plain decimal read exactly.
PlainDecimal plainDecimal(QStringView text)
{
    qsizetype i = 0;
    const bool negative = i < text.size() && text[i] == u'-';
    if (i < text.size() && (text[i] == u'-' || text[i] == u'+'))
        ++i;
    qint64 cents = 0;
    bool anyDigit = false;
    bool tooLarge = false;
    for (; i < text.size() && isAsciiDigit(text[i]); ++i) {
        anyDigit = true;
        if (!tooLarge)
            cents = cents * 10 + (text[i].unicode() - u'0') * 100;
        tooLarge = tooLarge || cents > kMaxWholeCents;
    }
    if (i < text.size() && text[i] == u'.') {
        ++i;
        for (int place = 0; i < text.size() && isAsciiDigit(text[i]); ++i, ++place) {
            anyDigit = true;
            const int digit = text[i].unicode() - u'0';
            if (place == 0)
                cents += digit * 10;
            else if (place == 1)
                cents += digit;
            else if (place == 2 && digit >= 5)
                cents += 1; // the third decimal alone decides whether half a cent or more remains
        }
    }
    if (!anyDigit || i != text.size())
        return {};
    if (tooLarge || cents > kMaxWholeCents)
        return {true, std::nullopt};
    return {true, negative ? -cents : cents};
}

} // namespace

std::optional<qint64> wholeCents(QStringView text)
{
    const std::optional<double> number = optionalNumber(text);
    if (!number)
        return std::nullopt;
    if (const PlainDecimal exact = plainDecimal(text::trimmed(text)); exact.plain)
        return exact.cents;
    // Exponent forms and the like: whole cents of the double (exact for any balance a card holds).
    const double cents = std::round(*number * 100.0);
    if (!(std::abs(cents) <= double(kMaxWholeCents)))
        return std::nullopt;
    return qint64(cents);
}

std::optional<qint64> transactionCents(QStringView text)
{
    QString kept;
    for (const QChar c : text) {
        if (isAsciiDigit(c) || c == u'.' || c == u'-')
            kept.append(c);
    }
    return wholeCents(kept);
}

} // namespace qihe::campus
