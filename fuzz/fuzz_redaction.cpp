// libFuzzer target: the redaction of error reports and feedback. A token of the backend (any of
// its three prefixes, in any letter case, followed by token characters) planted anywhere in any
// text never survives: nothing of the form prefix-and-token-character is left in the result, which
// also covers tokens the input itself carries. A crash or a sanitizer report is a bug as well.
//
// Input: byte 0 picks the prefix and its letter case, byte 1 where the token goes (a fraction of
// the text), the rest is the text as UTF-8.

#include "features/ops/data/redaction.h"

#include <QString>
#include <QStringList>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

using namespace qihe::ops;

namespace {

char16_t asciiLower(char16_t c)
{
    return (c >= u'A' && c <= u'Z') ? char16_t(c + 32) : c;
}

bool isTokenChar(char16_t c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'.'
        || c == u'_' || c == u'~' || c == u'+' || c == u'/' || c == u'=' || c == u'-';
}

// Whether `prefix` stands at `pos` (ASCII letters in either case) with a token character after it.
bool tokenAt(const QString &text, qsizetype pos, const QString &prefix)
{
    if (pos + prefix.size() >= text.size())
        return false;
    for (qsizetype i = 0; i < prefix.size(); ++i) {
        if (asciiLower(text[pos + i].unicode()) != asciiLower(prefix[i].unicode()))
            return false;
    }
    return isTokenChar(text[pos + prefix.size()].unicode());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const QStringList prefixes = Redactor::backendTokenPrefixes();
    static const Redactor redactor(prefixes);
    if (size < 2)
        return 0;

    QString prefix = prefixes.at(data[0] % prefixes.size());
    if (data[0] & 0x80)
        prefix = prefix.toUpper();
    QString text = QString::fromUtf8(reinterpret_cast<const char *>(data + 2), qsizetype(size - 2));
    text.insert(text.size() * data[1] / 256, prefix + QStringLiteral("Pl4nted~Secret"));

    const QString redacted = redactor.redact(text);
    for (qsizetype pos = 0; pos < redacted.size(); ++pos) {
        for (const QString &known : prefixes) {
            if (tokenAt(redacted, pos, known))
                std::abort();
        }
    }
    return 0;
}
