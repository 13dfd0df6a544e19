/*
 * Validates the backend origin taken from the build settings and hands it back untouched, or
 * throws.
 */
#include "core/network/api_base_url.h"

#include <qihe/build_settings.h>

#include <QUrl>

namespace qihe::network {

InvalidApiBaseUrl::InvalidApiBaseUrl()
    : std::invalid_argument("ZVIT_API_BASE_URL must be an HTTPS origin")
{ }

QString checkedApiBaseUrl(const QString &text)
{
    // Strict parsing matters because the caller gets the raw text back, not a form that QUrl has
    // corrected.
    const QUrl url(text, QUrl::StrictMode);
    const QString path = url.path(QUrl::FullyEncoded);
    // An explicit port is accepted; a path such as "/v2" is not.
    const bool origin = url.isValid() && url.scheme() == QLatin1String("https") && !url.host().isEmpty()
        && url.userInfo().isEmpty() && (path.isEmpty() || path == QLatin1String("/")) && !url.hasQuery()
        && !url.hasFragment();
    if (!origin)
        throw InvalidApiBaseUrl();
    return text;
}

QString v2ApiBaseUrl()
{
    return checkedApiBaseUrl(QString::fromUtf8(build::kApiBaseUrl));
}

} // namespace qihe::network
