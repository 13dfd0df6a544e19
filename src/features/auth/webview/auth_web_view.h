#pragma once

#include "features/auth/webview/web_engine_page.h"

#include <QList>
#include <QPointer>
#include <QQuickItem>
#include <QString>
#include <QUrl>
#include <QVariantMap>

#include <memory>
#include <utility>
#include <QtQml/qqmlregistration.h>

namespace qihe::web {
class WebViewClient;
struct NavigationAnswer;
} // namespace qihe::web

namespace qihe::auth {

/// Whether a failed load of the page counts as the page failing to load. Two of Chromium's network
/// errors do not: ERR_ABORTED (-3), a load cancelled by a newer one or refused by the client's
/// navigation policy, and ERR_BLOCKED_BY_CLIENT (-20) when it is a request the view's own guard
/// blocked (`blockedByGuard`). The engine blocks requests of its own with -20 too (a cross-origin
/// Referer with a path): those are failures, never a silently blank page.
bool countsAsPageLoadFailure(int errorCode, bool blockedByGuard = true);

/// The app's embedded web view, over QtWebEngine Quick (the WeChat sign-in page and the school's
/// cashier page): the school's pages are shown in it, and it decides nothing itself. Every navigation goes to its client's shouldAllowNavigation() (the
/// page's own, its frames', server redirects); address changes, load progress and load failures go
/// to the client's other callbacks, as the client is at the moment of the event.
///
/// A navigation that reaches the network without having been asked about (a web engine may skip
/// its navigation request for some links) is asked about there, by a request interceptor, and
/// blocked when refused; so the client answers every navigation exactly once. Without a client,
/// nothing loads.
///
/// The view creates its web engine view (an off-the-record profile of its own, JavaScript on) when
/// it is first shown (complete and in a window) and then loads `initialUrl` with a GET carrying
/// `initialHeaders`, or else `initialHtml` under `baseUrl`; later changes of these load nothing: a
/// page that needs another address builds a new view or calls loadWithHeaders(). Extra headers
/// (these, and those a client's answer names for a navigation of the page) go on the request
/// itself through the request guard (Qt 6.4's Quick view cannot load a request), so a posted
/// form keeps its body and a frame stays in its frame; a Referer goes in the longest form the
/// engine accepts (refererFor), which never cancels the load. The view's own HTML
/// reaches the engine as a data: address and passes without asking the client; every other
/// data: navigation is asked about like any. The engine opens no address of an unknown scheme by
/// itself, and the page's console messages are dropped (they may carry what the page was given).
/// Certificate errors are never overridden (the engine trusts the system's NSS database). New
/// windows are not opened. The page gets no dialog, credentials prompt, file or colour picker,
/// context menu or permission: each is refused at once and the page goes on. Presses on the page
/// reach the client as taps (onTap) before the page sees them.
///
/// The web engine itself (qihe_web_engine) is loaded when the first view is shown; a view that
/// cannot load it reports the page as unavailable to its client.
///
/// Needs prepareWebEngine() before the application object exists. Not final: QML derives from the
/// types it creates.
class AuthWebView : public QQuickItem, private WebEnginePageHost
{
    Q_OBJECT
    QML_ELEMENT
    Q_DISABLE_COPY_MOVE(AuthWebView)
    /// The address loaded when the view is first shown.
    Q_PROPERTY(QUrl initialUrl READ initialUrl WRITE setInitialUrl NOTIFY initialUrlChanged)
    /// The object that decides and hears about everything: a QObject implementing
    /// qihe::web::WebViewClient (such as the WeChat page's model).
    Q_PROPERTY(QObject *client READ client WRITE setClient NOTIFY clientChanged)
    /// The page's address as last reported.
    Q_PROPERTY(QString url READ url NOTIFY urlChanged)
    /// The load progress, 0..100.
    Q_PROPERTY(int progress READ progress NOTIFY progressChanged)
    /// Extra request headers (name to text) of the first load of `initialUrl`.
    Q_PROPERTY(QVariantMap initialHeaders READ initialHeaders WRITE setInitialHeaders NOTIFY initialUrlChanged)
    /// A document loaded, under `baseUrl`, when there is no `initialUrl`.
    Q_PROPERTY(QString initialHtml READ initialHtml WRITE setInitialHtml NOTIFY initialUrlChanged)
    Q_PROPERTY(QUrl baseUrl READ baseUrl WRITE setBaseUrl NOTIFY initialUrlChanged)

public:
    explicit AuthWebView(QQuickItem *parent = nullptr);
    ~AuthWebView() override;

    QUrl initialUrl() const { return m_initialUrl; }
    void setInitialUrl(const QUrl &url);
    QObject *client() const { return m_client; }
    void setClient(QObject *client);
    QString url() const { return m_url; }
    int progress() const { return m_progress; }
    QVariantMap initialHeaders() const { return m_initialHeaders; }
    void setInitialHeaders(const QVariantMap &headers);
    QString initialHtml() const { return m_initialHtml; }
    void setInitialHtml(const QString &html);
    QUrl baseUrl() const { return m_baseUrl; }
    void setBaseUrl(const QUrl &url);

    /// Loads `url` in the page with the extra request `headers` (name to text). The navigation
    /// is asked about like any other.
    Q_INVOKABLE void loadWithHeaders(const QUrl &url, const QVariantMap &headers);

    /// The web engine's view item, once created (tests run scripts in it).
    QQuickItem *engineView() const { return m_view; }

signals:
    void initialUrlChanged();
    void clientChanged();
    void urlChanged(const QString &url);
    void progressChanged(int progress);
    /// The page failed to load, with Chromium's error code (negative) or the HTTP status.
    void mainFrameError(int errorCode);

protected:
    void componentComplete() override;
    void itemChange(ItemChange change, const ItemChangeData &value) override;
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;
    bool childMouseEventFilter(QQuickItem *item, QEvent *event) override;

private slots:
    void engineUrlChanged();
    void engineProgressChanged();

private:
    // What the engine's page asks and tells.
    bool acceptNavigation(const QUrl &url, bool isMainFrame) override;
    std::optional<QList<std::pair<QByteArray, QByteArray>>> frameRequest(const QUrl &url, bool isMainFrame) override;
    void loadChanged(LoadStatus status, const QUrl &url, int errorCode) override;

    void ensureView();
    void loadInitialUrl();
    void loadUrl(const QUrl &url, const QVariantMap &headers);
    // Extra headers for the next request of the page to `url`.
    void keepHeaders(const QUrl &url, const QVariantMap &headers);
    // The guard's part for a request it lets through: the extra headers meant for it.
    QVariantMap takeHeaders(const QUrl &url);
    void noteBlocked(const QUrl &url);
    // The guard lets the network request of an accepted navigation through once.
    void allowOnce(const QUrl &url);
    web::WebViewClient *currentClient() const;
    web::NavigationAnswer decide(const QUrl &url, bool isMainFrame);
    // The guard's question for a request of the page or of a frame: allowed when the navigation
    // was allowed before (its headers kept), else the client's answer now.
    web::NavigationAnswer allowsRequest(const QUrl &url, bool isMainFrame);

    QUrl m_initialUrl;
    QPointer<QObject> m_client;
    QString m_url;
    int m_progress = 0;
    bool m_loaded = false;
    bool m_broken = false; // the web engine's view could not be created

    std::unique_ptr<WebEnginePage> m_page;
    QQuickItem *m_view = nullptr; // the page's view item
    // Navigations the client allowed whose network request the guard has not seen yet.
    QList<QUrl> m_allowed;
    // Requests the guard blocked, whose failed load is no page failure.
    QList<QUrl> m_blocked;
    // Extra headers of the view's own loads, by address, until their request goes out.
    QList<std::pair<QUrl, QVariantMap>> m_headers;
    QVariantMap m_initialHeaders;
    QString m_initialHtml;
    QUrl m_baseUrl;
    // The view's own HTML is being loaded: its data: navigation passes.
    bool m_ownHtml = false;
};

/// Readies the application for the web engine that the first web view loads: Chromium's flags for
/// a closed network (--disable-background-networking, added to QTWEBENGINE_CHROMIUM_FLAGS), OpenGL
/// contexts shared with the engine's (Qt::AA_ShareOpenGLContexts) and the scene graph on OpenGL,
/// as QtWebEngineQuick::initialize() sets them. Call it once, before the application object is
/// created.
void prepareWebEngine();

} // namespace qihe::auth
