#pragma once

namespace qihe::dev_backend {

class OperationRegistry;

/// Pages for the web view's tests, served with --test-control only:
/// - "/__test/web/echo" (any method, any host name of the backend) records the request (method,
///   host, path and query, form body, Referer) and shows it, the Referer in the element "referer"
///   and the body in "body";
/// - "/__test/web/login" answers 401 with a Basic challenge and the page "需要登录".
/// Immediate control scenario: "web_echoes" answers the recorded requests, in order, as "echoes"
/// (objects with "method", "host", "target", "body", "referer"), and forgets them with "clear": true.
void addWebTestPages(OperationRegistry &registry);

} // namespace qihe::dev_backend
