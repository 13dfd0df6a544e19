// libFuzzer target: the redaction of error reports and feedback. A secret planted anywhere in any
// text never survives, whatever surrounds it:
//  - a token of the backend (any of its three prefixes, in any letter case, followed by token
//    characters): nothing of the form prefix-and-token-character is left in the result, which also
//    covers tokens the input itself carries;
//  - a password under a secret key, written in one of the shapes of logs, forms and escaped JSON
//    (quoted inside a JSON string, full-width or percent-encoded separators, a key that only
//    holds the secret word, a Chinese key, a percent-encoded "Bearer" credential): the password's
//    text is not in the result (the input's own copies of it are taken out first). It follows a
//    comma: glued to a key and its separator, a quoted key would be that key's value, as the rules
//    read it, and what follows it text.
// A crash or a sanitizer report is a bug as well.
//
// Input: byte 0 picks what is planted (and for a token its prefix and letter case), byte 1 where
// it goes (a fraction of the text), the rest is the text as UTF-8.

#include "features/ops/data/redaction.h"

#include <QString>
#include <QStringList>

#include <algorithm>
#include <array>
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

// The planted password: no character of it ends a value, and none of "#" (what copies of it in
// the input become), so taking those copies out cannot make a new one.
const QString kPassword = QStringLiteral("Hunter2Pl4ntedPassw0rd");

// The shapes a password is planted in; "%1" is the password.
const std::array<QString, 9> kShapes = {
    QStringLiteral("\\\"password\\\":\\\"%1\\\""), // JSON inside a JSON string
    QStringLiteral("{\\\"accessToken\\\":\\\"%1\\\"}"),
    QStringLiteral("password＝%1"),
    QStringLiteral("passwordConfirm: %1"),
    QStringLiteral("\"password2\": \"%1\""),
    QStringLiteral("口令：%1"),
    QStringLiteral("passwd%3D%1"),
    QStringLiteral("bearer%20%1"),
    QStringLiteral("Set-Cookie: Expires=Wed, 21 Oct 2026 07:28:00 GMT; SESSION=%1"),
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const QStringList prefixes = Redactor::backendTokenPrefixes();
    static const Redactor redactor(prefixes);
    if (size < 2)
        return 0;

    QString text = QString::fromUtf8(reinterpret_cast<const char *>(data + 2), qsizetype(size - 2));
    const qsizetype at = text.size() * data[1] / 256;
    const std::size_t shape = data[0] % (kShapes.size() + 1);
    if (shape == kShapes.size()) {
        QString prefix = prefixes.at((data[0] >> 4) % prefixes.size());
        if (data[0] & 0x80)
            prefix = prefix.toUpper();
        text.insert(at, prefix + QStringLiteral("Pl4nted~Secret"));
    } else {
        text.replace(kPassword, QStringLiteral("#"));
        text.insert(std::min(at, text.size()),
            QStringLiteral(", ") + QString(kShapes[shape]).replace(QStringLiteral("%1"), kPassword));
    }

    const QString redacted = redactor.redact(text);
    for (qsizetype pos = 0; pos < redacted.size(); ++pos) {
        for (const QString &known : prefixes) {
            if (tokenAt(redacted, pos, known))
                std::abort();
        }
    }
    if (redacted.contains(kPassword))
        std::abort();
    return 0;
}
