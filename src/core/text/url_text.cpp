/*
 * Parses URLs leniently and derives ports and origins from them. The percent check runs before
 * QUrl sees the text, and one scheme table decides both the effective port and whether an origin
 * shows its port.
 */
#include "core/text/url_text.h"

namespace qihe::text {

namespace {

bool isHexDigit(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= u'0' && u <= u'9') || (u >= u'a' && u <= u'f') || (u >= u'A' && u <= u'F');
}

bool hasStrayPercent(const QString &text)
{
    for (qsizetype i = text.indexOf(u'%'); i >= 0; i = text.indexOf(u'%', i + 1)) {
        // An escape cut off by the end is stray too: in "a%4", i is 1 and i + 2 equals the size 3.
        if (i + 2 >= text.size() || !isHexDigit(text[i + 1]) || !isHexDigit(text[i + 2]))
            return true;
    }
    return false;
}

} // namespace

std::optional<QUrl> parseUrlLenient(const QString &text)
{
    if (hasStrayPercent(text))
        return std::nullopt;
    QUrl url(text, QUrl::TolerantMode);
    if (!url.isValid())
        return std::nullopt;
    return url;
}

int defaultPort(const QString &scheme)
{
    if (scheme == QLatin1String("https") || scheme == QLatin1String("wss"))
        return 443;
    if (scheme == QLatin1String("http") || scheme == QLatin1String("ws"))
        return 80;
    return -1;
}

int effectivePort(const QUrl &url)
{
    return url.port(defaultPort(url.scheme()));
}

QString standardOrigin(const QUrl &url)
{
    const QString scheme = url.scheme();
    QString host = url.host(QUrl::FullyEncoded).toLower();
    if (scheme.isEmpty() || host.isEmpty())
        return {};
    // QUrl gives an IPv6 host without brackets, and its colons would run into the port separator.
    if (host.contains(u':'))
        host = QLatin1Char('[') + host + QLatin1Char(']');
    QString origin = scheme + QLatin1String("://") + host;
    const int port = url.port();
    // port() is -1 when the URL names none; without the first test, http would get ":-1".
    if (port >= 0 && port != defaultPort(scheme))
        origin += QLatin1Char(':') + QString::number(port);
    return origin;
}

} // namespace qihe::text
