/*
 * Counts and cuts UTF-16 text by whole characters, stepping over a valid surrogate pair as one.
 * Both loops share the same pair test, so the count and the cut agree on where a character ends.
 */
#include "text_limit.h"

namespace qihe::widgets {

namespace {

// Whether a character starts at `i` as a high surrogate followed by its low half.
bool pairAt(QStringView text, qsizetype i)
{
    return i + 1 < text.size() && text[i].isHighSurrogate() && text[i + 1].isLowSurrogate();
}

} // namespace

qsizetype characterCount(QStringView text)
{
    qsizetype count = 0;
    for (qsizetype i = 0; i < text.size(); ++i, ++count) {
        if (pairAt(text, i))
            ++i;
    }
    return count;
}

QString clipCharacters(const QString &text, qsizetype max)
{
    if (max <= 0)
        return {};
    qsizetype count = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // Tested before counting, so the cut falls where a character too many begins. With max 2,
        // a letter, a pair and a letter are cut at unit 3, and text of exactly max characters
        // comes back whole.
        if (count == max)
            return text.left(i);
        ++count;
        if (pairAt(text, i))
            ++i;
    }
    return text;
}

TextLimit::TextLimit(QObject *parent)
    : QObject(parent)
{ }

int TextLimit::count(const QString &text)
{
    return int(characterCount(text));
}

QString TextLimit::clip(const QString &text, int max)
{
    return clipCharacters(text, max);
}

QString TextLimit::counter(const QString &text, int max)
{
    return QStringLiteral("%1/%2").arg(characterCount(text)).arg(max);
}

} // namespace qihe::widgets
