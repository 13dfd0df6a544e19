/*
 * Accepts a JSON value as an HTTPS link or throws: a value that is not text and a text that fails
 * a check end in the same FormatError.
 */
#include "features/auth/domain/validated_https_url.h"

#include "core/text/url_text.h"
#include "features/auth/domain/format_error.h"

namespace qihe::auth {

QUrl validatedHttpsUrl(const Json &value)
{
    if (value.is_string()) {
        const auto url = text::parseUrlLenient(fromUtf8(value.get_ref<const std::string &>()));
        if (url && url->scheme() == QLatin1String("https") && !url->host().isEmpty()
            && url->userInfo().isEmpty())
            return *url;
    }
    throw FormatError("无效的 HTTPS 地址");
}

} // namespace qihe::auth
