/*
 * Turns a typed top-up amount into one fixed text form or refuses it. parse() checks the shape
 * first, then that the amount is above zero, and only then normalises, so the constructor can take
 * its text as it is.
 */
#include "features/campus/domain/money_amount.h"

#include "core/text/characters.h"
#include "core/text/white_space.h"
#include "features/campus/domain/campus_failure.h"

#include <algorithm>

namespace qihe::campus {

namespace {

using text::isAsciiDigit;

// Counts the ASCII digits in a row from the given position; zero when there are none.
qsizetype digitRun(QStringView text, qsizetype from)
{
    qsizetype end = from;
    while (end < text.size() && isAsciiDigit(text[end]))
        ++end;
    return end - from;
}

[[noreturn]] void refuseAmount()
{
    invalidInput(QString::fromUtf16(kInvalidAmountMessage));
}

} // namespace

MoneyAmount::MoneyAmount(QString value)
    : m_value(std::move(value))
{ }

MoneyAmount MoneyAmount::parse(QStringView text)
{
    const QString trimmed = text::trimmed(text);
    const qsizetype integerDigits = digitRun(trimmed, 0);
    // An empty text or a leading sign gives a run of zero digits and is refused here.
    if (integerDigits < 1 || integerDigits > 9)
        refuseAmount();
    QStringView decimals;
    if (integerDigits < trimmed.size()) {
        if (trimmed[integerDigits] != u'.')
            refuseAmount();
        decimals = QStringView(trimmed).sliced(integerDigits + 1);
        // Refuses "7.", "7.123" and "7.1x"; the last has a digit run shorter than the decimals.
        if (decimals.isEmpty() || decimals.size() > 2 || digitRun(decimals, 0) != decimals.size())
            refuseAmount();
    }
    const QStringView integerPart = QStringView(trimmed).first(integerDigits);
    const auto nonZero = [](QChar c) { return c >= u'1' && c <= u'9'; };
    // Refuses zero in each of its forms, such as "0" and "0.00".
    if (std::none_of(integerPart.begin(), integerPart.end(), nonZero)
        && std::none_of(decimals.begin(), decimals.end(), nonZero))
        refuseAmount();

    // Nine digits fit an int, so the round trip drops leading zeros and nothing else.
    const QString integer = QString::number(integerPart.toInt());
    // Without a point the decimals are empty, so "7" becomes "7.00" and "007.1" becomes "7.10".
    QString fraction = decimals.toString();
    while (fraction.size() < 2)
        fraction += u'0';
    return MoneyAmount(integer + u'.' + fraction);
}

} // namespace qihe::campus
