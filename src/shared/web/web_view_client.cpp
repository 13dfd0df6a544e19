/*
 * Gives the client interface's virtual destructor its one out-of-line definition.
 */
#include "shared/web/web_view_client.h"

namespace qihe::web {

WebViewClient::~WebViewClient() = default;

} // namespace qihe::web
