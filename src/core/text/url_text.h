#pragma once

#include <QString>
#include <QUrl>

#include <optional>

namespace qihe::text {

/// Parses a URL the forgiving way (QUrl::TolerantMode: spaces and non-ASCII characters are
/// escaped). None when the text is not a valid URL, and also when it holds a "%" that does not
/// start a two-hex-digit escape: QUrl would then re-escape every "%" of that component, which
/// silently changes what the valid escapes mean (a query value "%41" would read "%41", not "A").
std::optional<QUrl> parseUrlLenient(const QString &text);

/// The port that a URL of `scheme` uses when it names none: 80 for http and ws, 443 for https
/// and wss, -1 for any other scheme.
int defaultPort(const QString &scheme);

/// The URL's port, or the default port of its scheme when it names none.
int effectivePort(const QUrl &url);

/// "scheme://host", with ":port" only when the port is not the scheme's default; the host in
/// lower case (IDN hosts in their ASCII form, IPv6 hosts in brackets). No path and no trailing
/// slash. Empty when the URL has no scheme or no host.
QString standardOrigin(const QUrl &url);

} // namespace qihe::text
