#pragma once

#include <QString>

#include <stdexcept>

namespace qihe::network {

/// The build setting "ZVIT_API_BASE_URL" is not an https origin.
class InvalidApiBaseUrl : public std::invalid_argument
{
public:
    InvalidApiBaseUrl();
};

/// Returns `text` unchanged when it is an https origin: scheme "https", a host, no user part,
/// a path that is empty or "/", and neither a query nor a fragment (a bare "?" or "#" counts).
/// Throws InvalidApiBaseUrl otherwise.
QString checkedApiBaseUrl(const QString &text);

/// The backend origin of this build, checked as above.
QString v2ApiBaseUrl();

} // namespace qihe::network
