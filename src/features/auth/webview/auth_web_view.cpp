#include "features/auth/webview/auth_web_view.h"

#include "features/auth/presentation/web_page_rules.h"
#include "shared/web/web_view_client.h"

#include <QCoreApplication>
#include <QQmlContext>
#include <QQmlEngine>
#include <QEvent>
#include <QQuickWindow>
#include <QSGRendererInterface>

#include <dlfcn.h>

#include <algorithm>

namespace qihe::auth {

namespace {

constexpr int kErrAborted = -3;
constexpr int kErrBlockedByClient = -20;
// Navigations allowed but never seen on the network (same-page jumps) are not kept for ever.
constexpr qsizetype kAllowedKept = 32;

QUrl withoutFragment(const QUrl &url)
{
    return url.adjusted(QUrl::RemoveFragment);
}

// Schemes the engine loads in the page; any other address it hands to the desktop.
bool loadsInView(const QUrl &url)
{
    static const QStringList schemes {QStringLiteral("https"), QStringLiteral("http"), QStringLiteral("about"),
        QStringLiteral("data"), QStringLiteral("blob")};
    return schemes.contains(url.scheme().toLower());
}

// The web engine's library, loaded with the first page and kept for the run; null when missing.
CreateWebEnginePage webEngine()
{
    static const CreateWebEnginePage create = []() -> CreateWebEnginePage {
        // Found along this library's own path (its run path names where the engine's is built).
        void *library = dlopen(kWebEngineLibrary, RTLD_NOW | RTLD_LOCAL);
        if (!library)
            return nullptr;
        return reinterpret_cast<CreateWebEnginePage>(dlsym(library, kCreateWebEnginePage));
    }();
    return create;
}

} // namespace

bool countsAsPageLoadFailure(int errorCode, bool blockedByGuard)
{
    return errorCode != kErrAborted && !(errorCode == kErrBlockedByClient && blockedByGuard);
}

AuthWebView::AuthWebView(QQuickItem *parent)
    : QQuickItem(parent)
{
    setFlag(ItemHasContents, false);
    // Sees the presses on the page on their way to it: taps let the page open an outside app.
    setFiltersChildMouseEvents(true);
}

AuthWebView::~AuthWebView()
{
    // The page (its view, then its profile) goes first: nothing of it calls back any more.
    if (m_view)
        m_view->disconnect(this);
    m_view = nullptr;
    m_page.reset();
}

void AuthWebView::setInitialUrl(const QUrl &url)
{
    if (url == m_initialUrl)
        return;
    m_initialUrl = url;
    emit initialUrlChanged();
    if (m_view && !m_loaded)
        loadInitialUrl();
}

void AuthWebView::setInitialHeaders(const QVariantMap &headers)
{
    if (headers == m_initialHeaders)
        return;
    m_initialHeaders = headers;
    emit initialUrlChanged();
}

void AuthWebView::setInitialHtml(const QString &html)
{
    if (html == m_initialHtml)
        return;
    m_initialHtml = html;
    emit initialUrlChanged();
    if (m_view && !m_loaded)
        loadInitialUrl();
}

void AuthWebView::setBaseUrl(const QUrl &url)
{
    if (url == m_baseUrl)
        return;
    m_baseUrl = url;
    emit initialUrlChanged();
}

void AuthWebView::loadWithHeaders(const QUrl &url, const QVariantMap &headers)
{
    if (!m_view || !url.isValid())
        return;
    loadUrl(url, headers);
}

void AuthWebView::loadUrl(const QUrl &url, const QVariantMap &headers)
{
    if (!headers.isEmpty())
        keepHeaders(url, headers);
    m_view->setProperty("url", url);
}

void AuthWebView::keepHeaders(const QUrl &url, const QVariantMap &headers)
{
    m_headers.append({withoutFragment(url), headers});
    if (m_headers.size() > kAllowedKept)
        m_headers.removeFirst();
}

QVariantMap AuthWebView::takeHeaders(const QUrl &url)
{
    const QUrl key = withoutFragment(url);
    for (qsizetype i = 0; i < m_headers.size(); ++i) {
        if (m_headers[i].first == key)
            return m_headers.takeAt(i).second;
    }
    return {};
}

void AuthWebView::noteBlocked(const QUrl &url)
{
    m_blocked.append(withoutFragment(url));
    if (m_blocked.size() > kAllowedKept)
        m_blocked.removeFirst();
}

void AuthWebView::setClient(QObject *client)
{
    if (client == m_client)
        return;
    m_client = client;
    emit clientChanged();
}

web::WebViewClient *AuthWebView::currentClient() const
{
    return qobject_cast<web::WebViewClient *>(m_client.data());
}

void AuthWebView::componentComplete()
{
    QQuickItem::componentComplete();
    ensureView();
}

void AuthWebView::itemChange(ItemChange change, const ItemChangeData &value)
{
    QQuickItem::itemChange(change, value);
    if (change == ItemSceneChange && value.window)
        ensureView();
}

bool AuthWebView::childMouseEventFilter(QQuickItem *item, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::TouchBegin) {
        if (web::WebViewClient *client = currentClient())
            client->onTap();
    }
    return QQuickItem::childMouseEventFilter(item, event);
}

void AuthWebView::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    if (m_view)
        m_view->setSize(newGeometry.size());
}

void AuthWebView::ensureView()
{
    // Created when first shown: complete, in a window and with a QML engine to create it in.
    if (m_view || m_broken || !isComponentComplete() || !window())
        return;
    if (!qmlEngine(this))
        return;
    const CreateWebEnginePage create = webEngine();
    m_page.reset(create ? create(qmlContext(this), this) : nullptr);
    if (!m_page) {
        // The web engine or its QML module is missing: the page cannot load, and the client hears so.
        m_broken = true;
        if (web::WebViewClient *client = currentClient())
            client->onViewUnavailable();
        return;
    }
    m_view = m_page->view();
    m_view->setParentItem(this);
    m_view->setSize(size());

    connect(m_view, SIGNAL(urlChanged()), this, SLOT(engineUrlChanged()));
    connect(m_view, SIGNAL(loadProgressChanged()), this, SLOT(engineProgressChanged()));
    loadInitialUrl();
}

void AuthWebView::loadInitialUrl()
{
    if (m_loaded)
        return;
    if (!m_initialUrl.isEmpty()) {
        m_loaded = true;
        loadUrl(m_initialUrl, m_initialHeaders);
    } else if (!m_initialHtml.isEmpty()) {
        m_loaded = true;
        m_ownHtml = true;
        QMetaObject::invokeMethod(m_view, "loadHtml", Q_ARG(QString, m_initialHtml), Q_ARG(QUrl, m_baseUrl));
    }
}

web::NavigationAnswer AuthWebView::decide(const QUrl &url, bool isMainFrame)
{
    web::WebViewClient *client = currentClient();
    if (!client)
        return {};
    web::NavigationAnswer answer = client->answerNavigation({url.toString(QUrl::FullyEncoded), isMainFrame});
    if (!isMainFrame)
        answer.headers.clear();
    return answer;
}

bool AuthWebView::acceptNavigation(const QUrl &url, bool isMainFrame)
{
    // The view's own document arrives as a data: address once; it is no navigation of the page.
    if (m_ownHtml && isMainFrame && url.scheme() == u"data") {
        m_ownHtml = false;
        allowOnce(url);
        return true;
    }
    // The client opens what leaves the app itself: an address the engine would hand to the
    // desktop is refused even when the client lets it through.
    const web::NavigationAnswer answer = decide(url, isMainFrame);
    if (!answer.allow || !loadsInView(url))
        return false;
    allowOnce(url);
    if (!answer.headers.isEmpty())
        keepHeaders(url, answer.headers);
    return true;
}

std::optional<QList<std::pair<QByteArray, QByteArray>>> AuthWebView::frameRequest(const QUrl &url, bool isMainFrame)
{
    const web::NavigationAnswer answer = allowsRequest(url, isMainFrame);
    if (!answer.allow) {
        noteBlocked(url);
        return std::nullopt;
    }
    QList<std::pair<QByteArray, QByteArray>> headers;
    if (!isMainFrame)
        return headers;
    QVariantMap extra = takeHeaders(url);
    extra.insert(answer.headers);
    for (auto it = extra.cbegin(); it != extra.cend(); ++it) {
        QString value = it.value().toString();
        // Set on the request itself, in the longest form the engine lets through: one that says
        // more than its referrer policy allows cancels the request.
        if (it.key().compare(u"Referer", Qt::CaseInsensitive) == 0) {
            const std::optional<QString> referer = refererFor(value, url);
            if (!referer)
                continue;
            value = *referer;
        }
        headers.append({it.key().toUtf8(), value.toUtf8()});
    }
    return headers;
}

void AuthWebView::allowOnce(const QUrl &url)
{
    m_allowed.append(withoutFragment(url));
    if (m_allowed.size() > kAllowedKept)
        m_allowed.removeFirst();
}

web::NavigationAnswer AuthWebView::allowsRequest(const QUrl &url, bool isMainFrame)
{
    if (m_allowed.removeOne(withoutFragment(url)))
        return {true};
    return decide(url, isMainFrame);
}

void AuthWebView::loadChanged(LoadStatus status, const QUrl &url, int errorCode)
{
    web::WebViewClient *current = currentClient();
    if (status == LoadStatus::Started) {
        // A refused address of another scheme may still be reported as started: no page loads.
        if (current && loadsInView(url))
            current->onLoadStarted();
        return;
    }
    if (status == LoadStatus::Succeeded) {
        if (current)
            current->onLoadFinished();
        return;
    }
    if (status != LoadStatus::Failed)
        return;
    const bool blockedByGuard = m_blocked.removeOne(withoutFragment(url));
    if (!countsAsPageLoadFailure(errorCode, blockedByGuard))
        return;
    emit mainFrameError(errorCode);
    if (web::WebViewClient *client = currentClient())
        client->onMainFrameError();
}

void AuthWebView::engineUrlChanged()
{
    const QUrl url = m_view->property("url").toUrl();
    if (url.isEmpty())
        return;
    m_url = url.toString(QUrl::FullyEncoded);
    emit urlChanged(m_url);
    if (web::WebViewClient *client = currentClient())
        client->onUrlChanged(m_url);
}

void AuthWebView::engineProgressChanged()
{
    const int progress = std::clamp(m_view->property("loadProgress").toInt(), 0, 100);
    if (progress == m_progress)
        return;
    m_progress = progress;
    emit progressChanged(progress);
    if (web::WebViewClient *client = currentClient())
        client->onProgress(progress);
}

void prepareWebEngine()
{
    QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
    if (!flags.contains("--disable-background-networking")) {
        flags = (flags.trimmed() + " --disable-background-networking").trimmed();
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS", flags);
    }
    // What QtWebEngineQuick::initialize() would set, without loading the engine now.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGLRhi);
}

} // namespace qihe::auth
