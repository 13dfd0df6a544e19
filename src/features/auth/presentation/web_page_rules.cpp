/*
 * Holds two decisions about page loads: whether a request may use the single pass of an open gate,
 * and how much of a Referer a destination may receive. The Referer is reduced stepwise, from none,
 * to the origin alone, to the full address.
 */
#include "features/auth/presentation/web_page_rules.h"

#include "core/text/url_text.h"

namespace qihe::auth {

namespace {

// The engine's own limit: a longer Referer is cut to its origin.
constexpr qsizetype kLongestReferer = 4096;

bool isSecure(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    return scheme == u"https" || scheme == u"wss";
}

bool sameOrigin(const QUrl &a, const QUrl &b)
{
    return a.scheme().compare(b.scheme(), Qt::CaseInsensitive) == 0
        && a.host(QUrl::FullyEncoded).compare(b.host(QUrl::FullyEncoded), Qt::CaseInsensitive) == 0
        && text::effectivePort(a) == text::effectivePort(b);
}

} // namespace

bool OutsideAppGate::take(bool isMainFrame)
{
    // A subframe's request is refused without closing the gate, so the main frame can still use
    // it.
    if (!isMainFrame || !m_open)
        return false;
    m_open = false;
    return true;
}

std::optional<QString> refererFor(const QString &referer, const QUrl &destination)
{
    const QUrl source(referer, QUrl::StrictMode);
    const QString scheme = source.scheme().toLower();
    if (!source.isValid() || (scheme != u"https" && scheme != u"http") || source.host().isEmpty())
        return std::nullopt;
    // A secure page sends nothing to an insecure destination, not even its origin.
    if (scheme == u"https" && !isSecure(destination))
        return std::nullopt;
    const QString origin = text::standardOrigin(source) + u'/';
    // Another origin learns only the origin, not the path or query.
    if (!sameOrigin(source, destination))
        return origin;
    const QString full = source.adjusted(QUrl::RemoveFragment | QUrl::RemoveUserInfo).toString(QUrl::FullyEncoded);
    // Measured after encoding: 4096 characters are still sent in full, 4097 fall back to the
    // origin.
    return full.size() > kLongestReferer ? origin : full;
}

} // namespace qihe::auth
