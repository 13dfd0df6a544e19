#pragma once

#include <QObject>
#include <QString>
#include <QVariantMap>

namespace qihe::web {

/// One navigation of the embedded web view.
struct NavigationRequest
{
    /// The address asked for, as text.
    QString url;
    /// The page's own navigation; false for a frame inside it.
    bool isMainFrame = true;
};

/// The answer to one navigation.
struct NavigationAnswer
{
    /// True lets the navigation proceed; false blocks it.
    bool allow = false;
    /// Extra headers (name to text) sent on the navigation's own request, for a navigation of the
    /// page itself that is allowed. A Referer goes in the longest form the engine accepts.
    QVariantMap headers {};
};

/// The page that shows the embedded web view (src/features/auth/webview; the WeChat sign-in page
/// and the school's cashier page): the view decides nothing itself and reports every event here.
/// A QObject implements it and declares Q_INTERFACES(qihe::web::WebViewClient); QML gives that
/// object to the view's "client".
///
/// The web engine asks for each navigation synchronously, so the answer is immediate: work that
/// waits (completing the sign-in, opening WeChat) starts here and goes on after the answer.
class WebViewClient
{
public:
    virtual ~WebViewClient();

    /// True lets the navigation proceed; false blocks it.
    virtual bool shouldAllowNavigation(const NavigationRequest &request) = 0;
    /// The answer the view acts on: by default shouldAllowNavigation() without extra headers.
    virtual NavigationAnswer answerNavigation(const NavigationRequest &request)
    {
        return {shouldAllowNavigation(request)};
    }
    /// The page's address changed to `url`.
    virtual void onUrlChanged(const QString &url) = 0;
    /// The load progress, 0..100.
    virtual void onProgress(int progress) = 0;
    /// The page failed to load (cancelled loads and loads the page's own policy blocked do not
    /// count).
    virtual void onMainFrameError() = 0;
    /// The student tapped (or clicked) in the page.
    virtual void onTap() { }
    /// A load of the page began / ended well.
    virtual void onLoadStarted() { }
    virtual void onLoadFinished() { }
    /// The view could not be made at all (the web engine is missing); by default a page failure.
    virtual void onViewUnavailable() { onMainFrameError(); }
};

} // namespace qihe::web

Q_DECLARE_INTERFACE(qihe::web::WebViewClient, "qihe.web.WebViewClient/1")
