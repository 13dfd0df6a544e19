#pragma once

#include <QChar>
#include <QStringView>

// Character classes the readers and formats test one UTF-16 unit at a time. Digits and letters
// are ASCII only: a full-width or Arabic-Indic digit is neither.
namespace qihe::text {

/// "0" to "9".
constexpr bool isAsciiDigit(QChar c) noexcept
{
    return c.unicode() >= u'0' && c.unicode() <= u'9';
}

/// "a" to "z" and "A" to "Z".
constexpr bool isAsciiLetter(QChar c) noexcept
{
    const char16_t u = c.unicode();
    return (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z');
}

/// The text's length in code points: a surrogate pair counts once, a lone surrogate once on its
/// own.
inline qsizetype codePointCount(QStringView text) noexcept
{
    qsizetype count = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            ++i;
        ++count;
    }
    return count;
}

} // namespace qihe::text
