/*
 * Decodes form-encoded queries into ordered name-value pairs and looks values up by name. A query
 * is cut at "&" and "=" while still encoded, so an escaped separator stays inside its name or
 * value. Each piece then has its pluses turned to spaces, its escapes turned to bytes and those
 * bytes checked as UTF-8; one bad piece discards the whole list.
 */
#include "core/text/form_query.h"

#include <QStringDecoder>

namespace qihe::text {

namespace {

int hexValue(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    return -1;
}

} // namespace

std::optional<QByteArray> percentDecodedBytes(QStringView encoded)
{
    QByteArray bytes;
    bytes.reserve(encoded.size());
    for (qsizetype i = 0; i < encoded.size(); ++i) {
        const QChar c = encoded[i];
        if (c == u'%') {
            // A position past the end counts as a bad digit, so "%4" is refused like "%zz".
            const int high = i + 1 < encoded.size() ? hexValue(encoded[i + 1]) : -1;
            const int low = i + 2 < encoded.size() ? hexValue(encoded[i + 2]) : -1;
            if (high < 0 || low < 0)
                return std::nullopt;
            bytes.append(char(high * 16 + low));
            i += 2;
        } else if (c.unicode() < 0x80) {
            bytes.append(char(c.unicode()));
        } else {
            // A QUrl never leaves a character outside ASCII unescaped, but a caller may.
            qsizetype length = 1;
            // Both halves of a pair are converted together, since neither has a UTF-8 form alone.
            if (c.isHighSurrogate() && i + 1 < encoded.size() && encoded[i + 1].isLowSurrogate())
                length = 2;
            else if (c.isSurrogate())
                return std::nullopt;
            bytes.append(encoded.sliced(i, length).toUtf8());
            i += length - 1;
        }
    }
    return bytes;
}

std::optional<QString> decodeFormComponent(QStringView encoded)
{
    // A literal "+" is a space; an escaped one ("%2B") stays a plus.
    QString spaced = encoded.toString();
    // Done before unescaping, or the plus that "%2B" yields would become a space too.
    spaced.replace(u'+', u' ');
    const auto bytes = percentDecodedBytes(spaced);
    if (!bytes)
        return std::nullopt;
    // Stateless makes a sequence cut off at the end, such as "%C3", an error.
    QStringDecoder decoder(QStringConverter::Utf8,
        QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom);
    // The conversion to QString is what runs the decoding, so hasError() is meaningful only after
    // it.
    QString text = decoder.decode(*bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

std::optional<QueryItems> decodeFormQuery(QStringView encodedQuery)
{
    QueryItems items;
    qsizetype start = 0;
    // For "a=1", end is 3 and start becomes 4, past the size, which ends the loop.
    while (start <= encodedQuery.size()) {
        qsizetype end = encodedQuery.indexOf(u'&', start);
        if (end < 0)
            end = encodedQuery.size();
        const QStringView pair = encodedQuery.sliced(start, end - start);
        start = end + 1;
        if (pair.isEmpty())
            continue;
        const qsizetype equals = pair.indexOf(u'=');
        auto name = decodeFormComponent(equals < 0 ? pair : pair.first(equals));
        auto value = decodeFormComponent(equals < 0 ? QStringView() : pair.sliced(equals + 1));
        if (!name || !value)
            return std::nullopt;
        items.append({std::move(*name), std::move(*value)});
    }
    return items;
}

std::optional<QueryItems> queryValues(const QUrl &url)
{
    // Fully encoded, because a decoded "%26" would split a value in two.
    return decodeFormQuery(url.query(QUrl::FullyEncoded));
}

QStringList valuesOf(const QueryItems &items, QStringView name)
{
    QStringList values;
    for (const auto &[itemName, value] : items) {
        if (itemName == name)
            values.append(value);
    }
    return values;
}

std::optional<QString> singleValueOf(const QueryItems &items, QStringView name)
{
    // An empty value counts as given, and a repeated name is refused even when its values are
    // equal.
    const QStringList values = valuesOf(items, name);
    if (values.size() != 1)
        return std::nullopt;
    return values.front();
}

} // namespace qihe::text
