#include "features/auth/webview/auth_web_view.h"

#include "features/auth/presentation/auth_web_view_client.h"
#include "features/auth/presentation/web_page_rules.h"

#include <QMetaMethod>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickWebEngineProfile>
#include <QEvent>
#include <QWebEngineLoadingInfo>
#include <QWebEngineNavigationRequest>
#include <QWebEngineUrlRequestInterceptor>
#include <QtWebEngineQuick/qtwebenginequickglobal.h>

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

// The engine's view, with every dialog, picker, menu and permission of the page refused at once
// (so the engine never shows its own): JavaScript dialogs answer as dismissed (a page that asks
// before it unloads is let go), HTTP credentials are not given, no file or colour is chosen, no
// context or selection menu opens, no feature (location, notifications, camera, microphone,
// screen) is granted, nothing is registered, no client certificate is sent, no full screen.
const QByteArray kEngineView = R"(import QtWebEngine
WebEngineView {
    onJavaScriptDialogRequested: (request) => {
        request.accepted = true;
        if (request.type === JavaScriptDialogRequest.DialogTypeBeforeUnload)
            request.dialogAccept();
        else
            request.dialogReject();
    }
    onAuthenticationDialogRequested: (request) => { request.accepted = true; request.dialogReject(); }
    onFileDialogRequested: (request) => { request.accepted = true; request.dialogReject(); }
    onColorDialogRequested: (request) => { request.accepted = true; request.dialogReject(); }
    onContextMenuRequested: (request) => { request.accepted = true; }
    onTouchSelectionMenuRequested: (request) => { request.accepted = true; }
    onFeaturePermissionRequested: (securityOrigin, feature) => grantFeaturePermission(securityOrigin, feature, false)
    onRegisterProtocolHandlerRequested: (request) => request.reject()
    onFileSystemAccessRequested: (request) => request.reject()
    onQuotaRequested: (request) => request.reject()
    onSelectClientCertificate: (selection) => selection.selectNone()
    onFullScreenRequested: (request) => request.reject()
}
)";

} // namespace

bool countsAsPageLoadFailure(int errorCode, bool blockedByGuard)
{
    return errorCode != kErrAborted && !(errorCode == kErrBlockedByClient && blockedByGuard);
}

/// Sees every request of the view's profile before it reaches the network, on the UI thread.
class NavigationGuard final : public QWebEngineUrlRequestInterceptor
{
public:
    explicit NavigationGuard(AuthWebView *view)
        : QWebEngineUrlRequestInterceptor(view)
        , m_view(view)
    { }

    void interceptRequest(QWebEngineUrlRequestInfo &info) override
    {
        const auto type = info.resourceType();
        if (type != QWebEngineUrlRequestInfo::ResourceTypeMainFrame
            && type != QWebEngineUrlRequestInfo::ResourceTypeSubFrame)
            return;
        const bool isMainFrame = type == QWebEngineUrlRequestInfo::ResourceTypeMainFrame;
        const AuthNavigationAnswer answer
            = m_view ? m_view->allowsRequest(info.requestUrl(), isMainFrame) : AuthNavigationAnswer {};
        if (!answer.allow) {
            if (m_view)
                m_view->noteBlocked(info.requestUrl());
            info.block(true);
            return;
        }
        if (!isMainFrame)
            return;
        QVariantMap headers = m_view->takeHeaders(info.requestUrl());
        headers.insert(answer.headers);
        for (auto it = headers.cbegin(); it != headers.cend(); ++it) {
            QString value = it.value().toString();
            // Set on the request itself, in the longest form the engine lets through: one that
            // says more than its referrer policy allows cancels the request.
            if (it.key().compare(u"Referer", Qt::CaseInsensitive) == 0) {
                const std::optional<QString> referer = refererFor(value, info.requestUrl());
                if (!referer)
                    continue;
                value = *referer;
            }
            info.setHttpHeader(it.key().toUtf8(), value.toUtf8());
        }
    }

private:
    QPointer<AuthWebView> m_view;
};

AuthWebView::AuthWebView(QQuickItem *parent)
    : QQuickItem(parent)
{
    setFlag(ItemHasContents, false);
    // Sees the presses on the page on their way to it: taps let the page open an outside app.
    setFiltersChildMouseEvents(true);
}

AuthWebView::~AuthWebView()
{
    // The page goes before the profile it runs in.
    if (m_view) {
        m_view->disconnect(this);
        delete m_view;
        m_view = nullptr;
    }
    if (m_profile)
        m_profile->setUrlRequestInterceptor(nullptr);
    delete m_profile;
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

AuthWebViewClient *AuthWebView::currentClient() const
{
    return qobject_cast<AuthWebViewClient *>(m_client.data());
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
        if (AuthWebViewClient *client = currentClient())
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
    QQmlEngine *engine = qmlEngine(this);
    if (!engine)
        return;
    m_profile = new QQuickWebEngineProfile();
    m_profile->setOffTheRecord(true); // nothing of the school's pages stays on the device
    m_guard = new NavigationGuard(this);
    m_profile->setUrlRequestInterceptor(m_guard);

    QQmlComponent component(engine);
    component.setData(kEngineView, QUrl());
    QObject *object = component.beginCreate(qmlContext(this));
    auto *view = qobject_cast<QQuickItem *>(object);
    if (!view) {
        // The web engine's QML module is missing: the page cannot load, and the client hears so.
        delete object;
        m_profile->setUrlRequestInterceptor(nullptr);
        delete m_profile;
        m_profile = nullptr;
        m_broken = true;
        if (AuthWebViewClient *client = currentClient())
            client->onViewUnavailable();
        return;
    }
    view->setProperty("profile", QVariant::fromValue(m_profile));
    if (auto *settings = view->property("settings").value<QObject *>()) {
        settings->setProperty("javascriptEnabled", true);
        // Every navigation to an address of a scheme the engine does not load itself (a payment
        // app's, WeChat's) reaches the client's policy, whether a tap or the page's script started
        // it; navigationRequested() never lets the engine hand one to the desktop.
        settings->setProperty("unknownUrlSchemePolicy", 3); // AllowAllUnknownUrlSchemes
    }
    component.completeCreate();
    m_view = view;
    m_view->setParentItem(this);
    m_view->setSize(size());

    connect(m_view, SIGNAL(navigationRequested(QWebEngineNavigationRequest *)), this,
        SLOT(navigationRequested(QWebEngineNavigationRequest *)));
    connect(m_view, SIGNAL(loadingChanged(QWebEngineLoadingInfo)), this,
        SLOT(loadingChanged(QWebEngineLoadingInfo)));
    connect(m_view, SIGNAL(urlChanged()), this, SLOT(engineUrlChanged()));
    connect(m_view, SIGNAL(loadProgressChanged()), this, SLOT(engineProgressChanged()));
    // With a receiver the engine no longer writes the page's console to the app's log. The signal
    // is found by name: its parameter type is spelled differently across Qt's private headers.
    const QMetaObject *engineType = m_view->metaObject();
    for (int i = 0; i < engineType->methodCount(); ++i) {
        const QMetaMethod signal = engineType->method(i);
        if (signal.methodType() == QMetaMethod::Signal && signal.name() == "javaScriptConsoleMessage") {
            connect(m_view, signal, this, metaObject()->method(metaObject()->indexOfSlot("dropConsoleMessage()")));
            break;
        }
    }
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

void AuthWebView::dropConsoleMessage() { }

AuthNavigationAnswer AuthWebView::decide(const QUrl &url, bool isMainFrame)
{
    AuthWebViewClient *client = currentClient();
    if (!client)
        return {};
    AuthNavigationAnswer answer = client->answerNavigation({url.toString(QUrl::FullyEncoded), isMainFrame});
    if (!isMainFrame)
        answer.headers.clear();
    return answer;
}

void AuthWebView::navigationRequested(QWebEngineNavigationRequest *request)
{
    const QUrl url = request->url();
    // The view's own document arrives as a data: address once; it is no navigation of the page.
    if (m_ownHtml && request->isMainFrame() && url.scheme() == u"data") {
        m_ownHtml = false;
        allowOnce(url);
        request->accept();
        return;
    }
    // The client opens what leaves the app itself: an address the engine would hand to the
    // desktop is refused even when the client lets it through.
    const AuthNavigationAnswer answer = decide(url, request->isMainFrame());
    if (!answer.allow || !loadsInView(url)) {
        request->reject();
        return;
    }
    allowOnce(url);
    if (!answer.headers.isEmpty())
        keepHeaders(url, answer.headers);
    request->accept();
}

void AuthWebView::allowOnce(const QUrl &url)
{
    m_allowed.append(withoutFragment(url));
    if (m_allowed.size() > kAllowedKept)
        m_allowed.removeFirst();
}

AuthNavigationAnswer AuthWebView::allowsRequest(const QUrl &url, bool isMainFrame)
{
    if (m_allowed.removeOne(withoutFragment(url)))
        return {true};
    return decide(url, isMainFrame);
}

void AuthWebView::loadingChanged(const QWebEngineLoadingInfo &info)
{
    AuthWebViewClient *current = currentClient();
    if (info.status() == QWebEngineLoadingInfo::LoadStartedStatus) {
        // A refused address of another scheme may still be reported as started: no page loads.
        if (current && loadsInView(info.url()))
            current->onLoadStarted();
        return;
    }
    if (info.status() == QWebEngineLoadingInfo::LoadSucceededStatus) {
        if (current)
            current->onLoadFinished();
        return;
    }
    if (info.status() != QWebEngineLoadingInfo::LoadFailedStatus)
        return;
    const bool blockedByGuard = m_blocked.removeOne(withoutFragment(info.url()));
    if (!countsAsPageLoadFailure(info.errorCode(), blockedByGuard))
        return;
    emit mainFrameError(info.errorCode());
    if (AuthWebViewClient *client = currentClient())
        client->onMainFrameError();
}

void AuthWebView::engineUrlChanged()
{
    const QUrl url = m_view->property("url").toUrl();
    if (url.isEmpty())
        return;
    m_url = url.toString(QUrl::FullyEncoded);
    emit urlChanged(m_url);
    if (AuthWebViewClient *client = currentClient())
        client->onUrlChanged(m_url);
}

void AuthWebView::engineProgressChanged()
{
    const int progress = std::clamp(m_view->property("loadProgress").toInt(), 0, 100);
    if (progress == m_progress)
        return;
    m_progress = progress;
    emit progressChanged(progress);
    if (AuthWebViewClient *client = currentClient())
        client->onProgress(progress);
}

void prepareWebEngine()
{
    QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
    if (!flags.contains("--disable-background-networking")) {
        flags = (flags.trimmed() + " --disable-background-networking").trimmed();
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS", flags);
    }
    QtWebEngineQuick::initialize();
}

} // namespace qihe::auth
