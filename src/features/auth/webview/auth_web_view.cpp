#include "features/auth/webview/auth_web_view.h"

#include "features/auth/presentation/auth_web_view_client.h"

#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickWebEngineProfile>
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

} // namespace

bool countsAsPageLoadFailure(int errorCode)
{
    return errorCode != kErrAborted && errorCode != kErrBlockedByClient;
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
        if (!m_view
            || !m_view->allowsRequest(
                info.requestUrl(), type == QWebEngineUrlRequestInfo::ResourceTypeMainFrame))
            info.block(true);
    }

private:
    QPointer<AuthWebView> m_view;
};

AuthWebView::AuthWebView(QQuickItem *parent)
    : QQuickItem(parent)
{
    setFlag(ItemHasContents, false);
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
    component.setData("import QtWebEngine\nWebEngineView {}", QUrl());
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
            client->onMainFrameError();
        return;
    }
    view->setProperty("profile", QVariant::fromValue(m_profile));
    if (auto *settings = view->property("settings").value<QObject *>())
        settings->setProperty("javascriptEnabled", true);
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
    loadInitialUrl();
}

void AuthWebView::loadInitialUrl()
{
    if (m_loaded || m_initialUrl.isEmpty())
        return;
    m_loaded = true;
    m_view->setProperty("url", m_initialUrl);
}

bool AuthWebView::decide(const QUrl &url, bool isMainFrame)
{
    AuthWebViewClient *client = currentClient();
    return client && client->shouldAllowNavigation({url.toString(QUrl::FullyEncoded), isMainFrame});
}

void AuthWebView::navigationRequested(QWebEngineNavigationRequest *request)
{
    const QUrl url = request->url();
    if (!decide(url, request->isMainFrame())) {
        request->reject();
        return;
    }
    m_allowed.append(withoutFragment(url));
    if (m_allowed.size() > kAllowedKept)
        m_allowed.removeFirst();
    request->accept();
}

bool AuthWebView::allowsRequest(const QUrl &url, bool isMainFrame)
{
    if (m_allowed.removeOne(withoutFragment(url)))
        return true;
    return decide(url, isMainFrame);
}

void AuthWebView::loadingChanged(const QWebEngineLoadingInfo &info)
{
    if (info.status() != QWebEngineLoadingInfo::LoadFailedStatus
        || !countsAsPageLoadFailure(info.errorCode()))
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
