/*
 * Defines the client's defaulted destructor out of line.
 */
#include "features/auth/presentation/auth_web_view_client.h"

namespace qihe::auth {

AuthWebViewClient::~AuthWebViewClient() = default;

} // namespace qihe::auth
