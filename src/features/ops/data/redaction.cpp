#include "features/ops/data/redaction.h"

#include "core/text/characters.h"
#include "core/text/white_space.h"

#include <qihe/build_settings.h>

#include <algorithm>
#include <array>
#include <optional>
#include <span>

// Each pass is a hand-written scanner rather than a regular expression: a regular-expression
// engine that gives up on a long or unlucky input (backtracking limits) reports "no match",
// which would send the rest of the text unmasked. Every scanner below finds the same matches as
// the pattern in its comment (leftmost first, alternatives in order, greedy repeats), in time
// linear in the text; where a comment says a match is widened, it only ever grows.

namespace qihe::ops {

namespace {

struct Match
{
    qsizetype start;
    qsizetype end;
};

using text::isAsciiDigit;
using text::isAsciiLetter;

bool isWordChar(QChar c)
{
    return isAsciiLetter(c) || isAsciiDigit(c) || c == u'_';
}

bool isHexDigit(QChar c)
{
    const char16_t u = c.unicode();
    return isAsciiDigit(c) || (u >= u'a' && u <= u'f') || (u >= u'A' && u <= u'F');
}

// Every white-space character lies in the Basic Multilingual Plane, so a UTF-16 unit will do.
bool isSpace(QChar c)
{
    return text::isWhiteSpace(c.unicode());
}

bool isQuote(QChar c)
{
    return c == u'"' || c == u'\'';
}

bool isLineTerminator(QChar c)
{
    return c == u'\n' || c == u'\r' || c == QChar(0x2028) || c == QChar(0x2029);
}

inline QChar asciiLower(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= u'A' && u <= u'Z') ? QChar(char16_t(u + 32)) : c;
}

// Whether `word` stands at `pos`, ASCII letters compared without case.
inline bool hasWordAt(QStringView text, qsizetype pos, QStringView word)
{
    if (pos < 0 || pos + word.size() > text.size() || asciiLower(text[pos]) != asciiLower(word[0]))
        return false;
    for (qsizetype i = 1; i < word.size(); ++i) {
        if (asciiLower(text[pos + i]) != asciiLower(word[i]))
            return false;
    }
    return true;
}

template <typename Predicate> qsizetype skipWhile(QStringView text, qsizetype pos, Predicate &&predicate)
{
    while (pos < text.size() && predicate(text[pos]))
        ++pos;
    return pos;
}

// Replaces every match that `find` reports, left to right; `find(text, from)` answers the
// leftmost match starting at or after `from`, never an empty one.
// A text without matches comes back as itself, shared rather than copied.
template <typename Find> QString replaceAll(const QString &text, const QString &mask, Find &&find)
{
    QString out;
    qsizetype last = 0;
    while (const std::optional<Match> match = find(text, last)) {
        out.append(QStringView(text).sliced(last, match->start - last));
        out.append(mask);
        last = match->end;
    }
    if (last == 0)
        return text;
    out.append(QStringView(text).sliced(last));
    return out;
}

// 1. (?:\\?["'])?(?:[\w.-]*(?:password|passwd|token|cookie|secret|device_id|deviceid|student_id|studentid)[\w.-]*|
//    username|authorization|学号|手机号|密码|口令)(?:\\?["'])?\s*(?:[:=：＝]\s*(?:<quoted>|[^\n,}&]*)|
//    %3[AD]\s*(?:<quoted>|(?:(?!%26)[^\n,}&])*)), letter case ignored, where <quoted> is
//    "(?:[^"\\]|\\.)*", '(?:[^'\\]|\\.)*' or such a string written inside another JSON string
//    (\"...\", as in {"body":"{\"password\":\"x\"}"}). A secret word anywhere in a key counts
//    (password2, passwordConfirm); a quote before or after the key may be escaped with a backslash;
//    the separator may be full-width or percent-encoded (then an encoded "&" ends the value too).
//    A cookie header (a key ending in cookie or cookies, then ":" with no quote before it) runs to
//    the end of its line: an attribute such as "Expires=Wed, 21 Oct 2026" may come before the
//    cookie itself.
//
// Then the same shape once more over the result, with further key words that the backend, the
// school's pages and common libraries use (abbreviations, tickets, session ids, keys of any kind,
// each also in the plural). As a pass of its own it can only add masks: a word such as "ticket"
// never starts a match that would end a later password's quoted value at its first comma.
//
// Both passes widen a value that opens an array or an object to its closing bracket, so every
// string under a secret key goes ({"token":["a","b"]}), and to every match of their own that starts
// inside the widened span, so they never mask less than the pattern alone.

struct KeyWords
{
    std::span<const QStringView> suffixes;
    /// Whether a key may end in one of the suffixes and an "s".
    bool plural;
    /// Whether a suffix anywhere in the key counts (else only at its end).
    bool anywhere;
    /// Whether cookie headers run to the end of their line.
    bool cookieHeaders;
    std::span<const QStringView> wholeWords;
};

constexpr std::array<QStringView, 9> kKeySuffixes = {u"password", u"passwd", u"token", u"cookie", u"secret",
    u"device_id", u"deviceid", u"student_id", u"studentid"};
constexpr std::array<QStringView, 6> kWholeKeys = {
    u"username", u"authorization", u"学号", u"手机号", u"密码", u"口令"};
constexpr KeyWords kNamedSecretKeys {kKeySuffixes, false, true, true, kWholeKeys};

constexpr std::array<QStringView, 14> kFurtherKeySuffixes = {u"password", u"passwd", u"pwd", u"token",
    u"cookie", u"secret", u"ticket", u"sessionid", u"sessid", u"key", u"device_id", u"deviceid",
    u"student_id", u"studentid"};
constexpr KeyWords kFurtherSecretKeys {kFurtherKeySuffixes, true, false, false, {}};

bool isKeyChar(QChar c)
{
    return isWordChar(c) || c == u'.' || c == u'-';
}

// The length of a quote at `pos`, escaped with a backslash (2) or not (1), or 0.
qsizetype quoteAt(QStringView text, qsizetype pos)
{
    if (pos < text.size() && isQuote(text[pos]))
        return 1;
    if (pos + 1 < text.size() && text[pos] == u'\\' && isQuote(text[pos + 1]))
        return 2;
    return 0;
}

struct Separator
{
    /// Where it ends, or -1 when there is none.
    qsizetype end = -1;
    /// Percent-encoded ("%3D", "%3A").
    bool encoded = false;
    /// A plain ":" with no quote before it, as after a header's name.
    bool headerColon = false;
};

// The separator after a key: an optional quote (escaped or not), spaces, then ":", "=", "：",
// "＝", "%3A" or "%3D".
Separator separatorAt(QStringView text, qsizetype pos)
{
    const qsizetype quote = quoteAt(text, pos);
    pos = skipWhile(text, pos + quote, isSpace);
    if (pos >= text.size())
        return {};
    const QChar c = text[pos];
    if (c == u':' || c == u'=' || c == u'：' || c == u'＝')
        return {pos + 1, false, quote == 0 && c == u':'};
    if (c == u'%' && pos + 2 < text.size() && text[pos + 1] == u'3'
        && (asciiLower(text[pos + 2]) == u'a' || asciiLower(text[pos + 2]) == u'd'))
        return {pos + 3, true, false};
    return {};
}

struct KeyedMatch
{
    qsizetype start;
    qsizetype end;
    /// Where the value begins (after the separator and any spaces).
    qsizetype value;
};

// Finds "key: value" matches left to right over one text; each call starts at or after the end of
// the one before, which lets it remember what it learnt about the text so far.
class KeyedSecrets
{
public:
    KeyedSecrets(QStringView text, const KeyWords &keys)
        : m_text(text)
        , m_keys(keys)
    { }

    std::optional<KeyedMatch> next(qsizetype from)
    {
        for (qsizetype start = from; start < m_text.size(); ++start) {
            // An opening quote (escaped or not) belongs to the match only when the key follows it;
            // without it a match cannot start on a quote or a backslash.
            const qsizetype opening = quoteAt(m_text, start);
            const qsizetype key = start + opening;
            if (key < m_text.size() && isKeyChar(m_text[key]) && key >= m_deadRunEnd) {
                const qsizetype runEnd = skipWhile(m_text, key, isKeyChar);
                // The key ends where its run ends: what follows a key is never a key character, and
                // every later start inside the run reaches the same end and holds no key word the
                // whole run lacks, so the run is tried once.
                m_deadRunEnd = runEnd;
                if (holdsKeyWord(key, runEnd)) {
                    if (const Separator separator = separatorAt(m_text, runEnd); separator.end >= 0) {
                        const bool header
                            = m_keys.cookieHeaders && separator.headerColon && endsInCookie(key, runEnd);
                        return match(start, separator, header);
                    }
                }
            }
            for (QStringView word : m_keys.wholeWords) {
                if (hasWordAt(m_text, key, word)) {
                    if (const Separator separator = separatorAt(m_text, key + word.size()); separator.end >= 0)
                        return match(start, separator, false);
                    break;
                }
            }
        }
        return std::nullopt;
    }

private:
    bool holdsKeyWord(qsizetype key, qsizetype runEnd) const
    {
        if (m_keys.anywhere) {
            // Each word is compared at each place of the run once: linear in the run.
            for (qsizetype at = key; at < runEnd; ++at) {
                for (QStringView word : m_keys.suffixes) {
                    if (at + word.size() <= runEnd && hasWordAt(m_text, at, word))
                        return true;
                }
            }
            return false;
        }
        const bool pluralS = m_keys.plural && runEnd > key && asciiLower(m_text[runEnd - 1]) == u's';
        for (QStringView suffix : m_keys.suffixes) {
            if (runEnd - suffix.size() >= key && hasWordAt(m_text, runEnd - suffix.size(), suffix))
                return true;
            if (pluralS && runEnd - 1 - suffix.size() >= key
                && hasWordAt(m_text, runEnd - 1 - suffix.size(), suffix))
                return true;
        }
        return false;
    }

    bool endsInCookie(qsizetype key, qsizetype runEnd) const
    {
        static constexpr QStringView kCookie = u"cookie";
        const qsizetype end = runEnd > key && asciiLower(m_text[runEnd - 1]) == u's' ? runEnd - 1 : runEnd;
        return end - kCookie.size() >= key && hasWordAt(m_text, end - kCookie.size(), kCookie);
    }

    KeyedMatch match(qsizetype start, Separator separator, bool header)
    {
        const qsizetype value = skipWhile(m_text, separator.end, isSpace);
        if (value < m_text.size() && isQuote(m_text[value])) {
            if (const qsizetype end = quotedEnd(value); end >= 0)
                return {start, end, value};
        } else if (value + 1 < m_text.size() && m_text[value] == u'\\' && m_text[value + 1] == u'"') {
            if (const qsizetype end = escapedQuotedEnd(value); end >= 0)
                return {start, end, value};
        }
        if (header)
            return {start, skipWhile(m_text, value, [](QChar c) { return c != u'\n'; }), value};
        qsizetype end = value;
        while (end < m_text.size()) {
            const QChar c = m_text[end];
            if (c == u'\n' || c == u',' || c == u'}' || c == u'&')
                break;
            if (separator.encoded && c == u'%' && end + 2 < m_text.size() && m_text[end + 1] == u'2'
                && m_text[end + 2] == u'6')
                break;
            ++end;
        }
        return {start, end, value};
    }

    // The end of a string written inside another JSON string (\"...\") that opens at `pos`, or -1
    // when it does not close on its line. In the outer text a doubled backslash is a backslash of
    // the inner string and takes the outer character or escape after it along; any other escaped
    // quote closes the string.
    qsizetype escapedQuotedEnd(qsizetype pos) const
    {
        const qsizetype size = m_text.size();
        qsizetype i = pos + 2;
        while (i < size) {
            if (isLineTerminator(m_text[i]))
                return -1;
            if (m_text[i] != u'\\') {
                ++i;
                continue;
            }
            if (i + 1 >= size || isLineTerminator(m_text[i + 1]))
                return -1;
            if (m_text[i + 1] == u'"')
                return i + 2;
            if (m_text[i + 1] != u'\\') {
                i += 2;
                continue;
            }
            // An inner backslash: the outer character or escape after it is its escaped character.
            i += 2;
            if (i >= size || isLineTerminator(m_text[i]))
                return -1;
            if (m_text[i] == u'\\') {
                if (i + 1 >= size || isLineTerminator(m_text[i + 1]))
                    return -1;
                ++i;
            }
            ++i;
        }
        return -1;
    }

    // The end of the quoted string opening at `pos` ("\\" escapes any character but a line
    // terminator), or -1 when it does not close. A later value's opening quote follows a
    // separator or a space, never a backslash, so it closes any string still open before it:
    // the strings read here never overlap.
    qsizetype quotedEnd(qsizetype pos) const
    {
        const QChar quote = m_text[pos];
        for (qsizetype i = pos + 1; i < m_text.size(); ++i) {
            if (m_text[i] == quote)
                return i + 1;
            if (m_text[i] == u'\\') {
                if (i + 1 >= m_text.size() || isLineTerminator(m_text[i + 1]))
                    return -1;
                ++i;
            }
        }
        return -1;
    }

    QStringView m_text;
    const KeyWords &m_keys;
    qsizetype m_deadRunEnd = -1;
};

// The end of the array or object opening at `pos`: brackets of either kind counted, strings (a
// quote where a JSON or Python value may start) skipped whole; the end of the text when it never
// closes, so an unfinished value under a secret key is masked to the end.
qsizetype structureEnd(QStringView text, qsizetype pos)
{
    qsizetype depth = 0;
    QChar previous = text[pos];
    for (qsizetype i = pos; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'[' || c == u'{') {
            ++depth;
        } else if (c == u']' || c == u'}') {
            if (--depth == 0)
                return i + 1;
        } else if (isQuote(c)
            && (previous == u'[' || previous == u'{' || previous == u',' || previous == u':')) {
            for (++i; i < text.size() && text[i] != c; ++i) {
                if (text[i] == u'\\')
                    ++i;
            }
            if (i >= text.size())
                return text.size();
        }
        if (!isSpace(c))
            previous = c;
    }
    return text.size();
}

QString maskKeyedSecrets(const QString &text, const KeyWords &keys)
{
    KeyedSecrets secrets(text, keys);
    QString out;
    qsizetype last = 0;
    std::optional<KeyedMatch> match = secrets.next(0);
    while (match) {
        qsizetype end = match->end;
        if (match->value < text.size() && (text[match->value] == u'[' || text[match->value] == u'{'))
            end = std::max(end, structureEnd(text, match->value));
        std::optional<KeyedMatch> following = secrets.next(match->end);
        while (following && following->start < end) {
            end = std::max(end, following->end);
            following = secrets.next(following->end);
        }
        out.append(QStringView(text).sliced(last, match->start - last));
        out.append(Redactor::hiddenMask());
        last = end;
        match = following;
    }
    if (last == 0)
        return text;
    out.append(QStringView(text).sliced(last));
    return out;
}

// 2. Bearer(?:\s|%20)++[^\s,;]+|(?:<prefix>|...)[A-Za-z0-9._~+/=-]+, letter case ignored (the
//    spaces may be percent-encoded); a credential that ends in "Bearer" and is followed by spaces
//    and another credential takes that one along (the pattern would leave the second credential
//    behind).

bool isTokenChar(QChar c)
{
    return isAsciiLetter(c) || isAsciiDigit(c) || c == u'.' || c == u'_' || c == u'~' || c == u'+' || c == u'/'
        || c == u'=' || c == u'-';
}

bool isCredentialChar(QChar c)
{
    return !isSpace(c) && c != u',' && c != u';';
}

// The end of a space or a percent-encoded one ("%20") at `pos`, or -1.
qsizetype spaceEnd(QStringView text, qsizetype pos)
{
    if (pos < text.size() && isSpace(text[pos]))
        return pos + 1;
    if (pos + 2 < text.size() && text[pos] == u'%' && text[pos + 1] == u'2' && text[pos + 2] == u'0')
        return pos + 3;
    return -1;
}

// The end of "Bearer", spaces and a credential at `pos`, or -1. The spaces are checked before the
// credential is read: a text of "Bearer" repeated without spaces costs one look per word.
qsizetype bearerEnd(QStringView text, qsizetype pos)
{
    static constexpr QStringView kBearer = u"bearer";
    if (!hasWordAt(text, pos, kBearer))
        return -1;
    qsizetype credential = spaceEnd(text, pos + kBearer.size());
    if (credential < 0)
        return -1;
    for (qsizetype next; (next = spaceEnd(text, credential)) >= 0;)
        credential = next;
    const qsizetype end = skipWhile(text, credential, isCredentialChar);
    return end > credential ? end : -1;
}

std::optional<Match> findCredential(QStringView text, qsizetype from, const QStringList &prefixes)
{
    for (qsizetype start = from; start < text.size(); ++start) {
        if (qsizetype end = bearerEnd(text, start); end >= 0) {
            for (qsizetype chained; (chained = bearerEnd(text, end - 6)) >= 0;)
                end = chained;
            return Match {start, end};
        }
        for (const QString &prefix : prefixes) {
            if (hasWordAt(text, start, prefix)) {
                const qsizetype body = start + prefix.size();
                const qsizetype end = skipWhile(text, body, isTokenChar);
                if (end > body)
                    return Match {start, end};
            }
        }
    }
    return std::nullopt;
}

// 3. (?<![A-Za-z0-9+/_-])eyJ[A-Za-z0-9+/_=.-]{13,}: base64 of a JSON object, alone or as the
//    parts of a compact JWS or JWE.

bool isBase64Char(QChar c)
{
    return isAsciiLetter(c) || isAsciiDigit(c) || c == u'+' || c == u'/' || c == u'_' || c == u'-';
}

std::optional<Match> findJoseValue(QStringView text, qsizetype from)
{
    for (qsizetype start = from; start < text.size(); ++start) {
        if (text[start] != u'e' || (start > 0 && isBase64Char(text[start - 1])))
            continue;
        if (!text.sliced(start).startsWith(u"eyJ"))
            continue;
        const qsizetype end
            = skipWhile(text, start + 3, [](QChar c) { return isBase64Char(c) || c == u'=' || c == u'.'; });
        if (end - start >= 16)
            return Match {start, end};
        // Every later start inside this run is too short as well.
        start = end - 1;
    }
    return std::nullopt;
}

// 4. \b[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}\b, letter case ignored.

std::optional<Match> findUuid(QStringView text, qsizetype from)
{
    static constexpr qsizetype kLength = 36;
    for (qsizetype start = from; start + kLength <= text.size(); ++start) {
        if (start > 0 && isWordChar(text[start - 1]))
            continue;
        bool shaped = true;
        for (qsizetype i = 0; i < kLength && shaped; ++i) {
            const bool hyphen = i == 8 || i == 13 || i == 18 || i == 23;
            shaped = hyphen ? text[start + i] == u'-' : isHexDigit(text[start + i]);
        }
        if (shaped && (start + kLength == text.size() || !isWordChar(text[start + kLength])))
            return Match {start, start + kLength};
    }
    return std::nullopt;
}

// 5. [A-Za-z][A-Za-z0-9+.-]*://[^\s?#]+[?#]\S+

bool isSchemeChar(QChar c)
{
    return isAsciiLetter(c) || isAsciiDigit(c) || c == u'+' || c == u'.' || c == u'-';
}

std::optional<Match> findLinkWithQuery(QStringView text, qsizetype from)
{
    qsizetype start = from;
    while (start < text.size()) {
        if (!isAsciiLetter(text[start])) {
            ++start;
            continue;
        }
        // Every start inside the scheme's run reaches the same "://" (or none).
        const qsizetype schemeEnd = skipWhile(text, start, isSchemeChar);
        if (!text.sliced(schemeEnd).startsWith(u"://")) {
            start = schemeEnd;
            continue;
        }
        const qsizetype rest = schemeEnd + 3;
        const qsizetype mark
            = skipWhile(text, rest, [](QChar c) { return !isSpace(c) && c != u'?' && c != u'#'; });
        if (mark == rest || mark == text.size() || isSpace(text[mark])) {
            // Any start before `mark` stops at the same place.
            start = mark;
            continue;
        }
        const qsizetype end = skipWhile(text, mark + 1, [](QChar c) { return !isSpace(c); });
        if (end == mark + 1) {
            start = mark + 1;
            continue;
        }
        return Match {start, end};
    }
    return std::nullopt;
}

// 6. /Users/[^/\s]+|/home/[^/\s]+

std::optional<Match> findHomeFolder(QStringView text, qsizetype from)
{
    for (qsizetype start = from; start < text.size(); ++start) {
        if (text[start] != u'/')
            continue;
        const QStringView rest = text.sliced(start);
        const qsizetype folder = rest.startsWith(u"/Users/") ? start + 7
            : rest.startsWith(u"/home/")                     ? start + 6
                                                             : -1;
        if (folder < 0)
            continue;
        const qsizetype end = skipWhile(text, folder, [](QChar c) { return c != u'/' && !isSpace(c); });
        if (end > folder)
            return Match {start, end};
    }
    return std::nullopt;
}

// 7. [\w.+-]+@[\w.-]+\.[A-Za-z]{2,}

std::optional<Match> findEmail(QStringView text, qsizetype from)
{
    const auto isLocalChar = [](QChar c) { return isWordChar(c) || c == u'.' || c == u'+' || c == u'-'; };
    const auto isDomainChar = [](QChar c) { return isWordChar(c) || c == u'.' || c == u'-'; };
    qsizetype at = from;
    while ((at = text.indexOf(u'@', at)) >= 0) {
        qsizetype start = at;
        while (start > from && isLocalChar(text[start - 1]))
            --start;
        const qsizetype domainEnd = skipWhile(text, at + 1, isDomainChar);
        if (start < at) {
            // The domain runs up to the last dot inside it that two letters follow.
            for (qsizetype dot = domainEnd - 1; dot >= at + 2; --dot) {
                if (text[dot] == u'.' && dot + 2 < text.size() && isAsciiLetter(text[dot + 1])
                    && isAsciiLetter(text[dot + 2]))
                    return Match {start, skipWhile(text, dot + 1, isAsciiLetter)};
            }
        }
        at = std::max(domainEnd, at + 1);
    }
    return std::nullopt;
}

// 8. (?<![0-9])1[3-9][0-9][ -]?[0-9]{4}[ -]?[0-9]{4}(?![0-9])

std::optional<Match> findMobileNumber(QStringView text, qsizetype from)
{
    const auto digitsAt = [text](qsizetype pos, qsizetype count) {
        if (pos + count > text.size())
            return false;
        for (qsizetype i = pos; i < pos + count; ++i) {
            if (!isAsciiDigit(text[i]))
                return false;
        }
        return true;
    };
    const auto skipSeparator = [text](qsizetype pos) {
        return pos < text.size() && (text[pos] == u' ' || text[pos] == u'-') ? pos + 1 : pos;
    };
    for (qsizetype start = from; start + 11 <= text.size(); ++start) {
        if (text[start] != u'1' || (start > 0 && isAsciiDigit(text[start - 1])))
            continue;
        if (text[start + 1] < u'3' || text[start + 1] > u'9' || !isAsciiDigit(text[start + 2]))
            continue;
        const qsizetype second = skipSeparator(start + 3);
        if (!digitsAt(second, 4))
            continue;
        const qsizetype third = skipSeparator(second + 4);
        if (!digitsAt(third, 4))
            continue;
        const qsizetype end = third + 4;
        if (end == text.size() || !isAsciiDigit(text[end]))
            return Match {start, end};
    }
    return std::nullopt;
}

// 9. [0-9]{17}[Xx]|[0-9]{6,}

std::optional<Match> findLongNumber(QStringView text, qsizetype from)
{
    qsizetype start = from;
    while (start < text.size()) {
        if (!isAsciiDigit(text[start])) {
            ++start;
            continue;
        }
        qsizetype end = skipWhile(text, start, isAsciiDigit);
        if (end - start >= 6) {
            if (end - start == 17 && end < text.size() && (text[end] == u'X' || text[end] == u'x'))
                ++end;
            return Match {start, end};
        }
        start = end;
    }
    return std::nullopt;
}

// A lone surrogate cannot be sent as UTF-8; it becomes U+FFFD before anything is checked, so
// the passes and the cutting of the text see whole characters only.
QString withWholeCharacters(QStringView text)
{
    const auto surrogate = std::find_if(text.begin(), text.end(), [](QChar c) { return c.isSurrogate(); });
    if (surrogate == text.end())
        return text.toString();
    QString out = text.toString();
    for (qsizetype i = 0; i < out.size(); ++i) {
        if (out[i].isHighSurrogate() && i + 1 < out.size() && out[i + 1].isLowSurrogate())
            ++i;
        else if (out[i].isSurrogate())
            out[i] = QChar::ReplacementCharacter;
    }
    return out;
}

} // namespace

Redactor::Redactor(QStringList tokenPrefixes)
{
    for (QString &prefix : tokenPrefixes) {
        if (!prefix.isEmpty())
            m_tokenPrefixes.append(std::move(prefix));
    }
}

QStringList Redactor::backendTokenPrefixes()
{
    return {QString::fromUtf8(build::kAccessTokenPrefix), QString::fromUtf8(build::kResetIdPrefix),
        QString::fromUtf8(build::kReceiptTokenPrefix)};
}

const QString &Redactor::hiddenMask()
{
    static const QString mask = QStringLiteral("[已隐藏]");
    return mask;
}

const QString &Redactor::linkMask()
{
    static const QString mask = QStringLiteral("[链接]");
    return mask;
}

const QString &Redactor::homeMask()
{
    static const QString mask = QStringLiteral("[用户目录]");
    return mask;
}

const QString &Redactor::emailMask()
{
    static const QString mask = QStringLiteral("[邮箱]");
    return mask;
}

QString Redactor::redact(QStringView text) const noexcept
{
    try {
        if (text.size() > kMaxCheckedLength)
            return hiddenMask();
        return redactChecked(text);
    } catch (...) {
        return hiddenMask();
    }
}

QString Redactor::redactChecked(QStringView input) const
{
    QString text = withWholeCharacters(input);
    text = maskKeyedSecrets(text, kNamedSecretKeys);
    text = maskKeyedSecrets(text, kFurtherSecretKeys);
    text = replaceAll(text, hiddenMask(),
        [this](QStringView t, qsizetype from) { return findCredential(t, from, m_tokenPrefixes); });
    text = replaceAll(text, hiddenMask(), findJoseValue);
    text = replaceAll(text, hiddenMask(), findUuid);
    text = replaceAll(text, linkMask(), findLinkWithQuery);
    text = replaceAll(text, homeMask(), findHomeFolder);
    text = replaceAll(text, emailMask(), findEmail);
    text = replaceAll(text, hiddenMask(), findMobileNumber);
    text = replaceAll(text, hiddenMask(), findLongNumber);
    return text;
}

} // namespace qihe::ops
