#pragma once

#include "core/text/json.h"

#include <QUrl>

namespace qihe::auth {

/// The value as a URL when it is text that parses leniently (see text::parseUrlLenient) with
/// scheme "https", a host and no user info; query, path, port and fragment are free. Throws
/// FormatError "无效的 HTTPS 地址" otherwise.
QUrl validatedHttpsUrl(const Json &value);

} // namespace qihe::auth
