// The web engine's side of the embedded web view: the engine's view item in a profile of its own,
// with a request guard, reporting to the view through WebEnginePageHost. Built as its own library
// (qihe_web_engine), loaded with the first web page.
#include "features/auth/webview/web_engine_page.h"

#include <QMetaMethod>
#include <QPointer>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWebEngineProfile>
#include <QWebEngineLoadingInfo>
#include <QWebEngineNavigationRequest>
#include <QWebEngineUrlRequestInterceptor>

#include <memory>

namespace qihe::auth {

namespace {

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

/// Sees every request of the page's profile before it reaches the network, on the UI thread.
class NavigationGuard final : public QWebEngineUrlRequestInterceptor
{
public:
    NavigationGuard(WebEnginePageHost *host, QObject *parent)
        : QWebEngineUrlRequestInterceptor(parent)
        , m_host(host)
    { }

    void interceptRequest(QWebEngineUrlRequestInfo &info) override
    {
        const auto type = info.resourceType();
        if (type != QWebEngineUrlRequestInfo::ResourceTypeMainFrame
            && type != QWebEngineUrlRequestInfo::ResourceTypeSubFrame)
            return;
        const auto headers = m_host->frameRequest(
            info.requestUrl(), type == QWebEngineUrlRequestInfo::ResourceTypeMainFrame);
        if (!headers) {
            info.block(true);
            return;
        }
        for (const auto &[name, value] : *headers)
            info.setHttpHeader(name, value);
    }

private:
    WebEnginePageHost *m_host;
};

class EnginePage final : public QObject, public WebEnginePage
{
    Q_OBJECT

public:
    explicit EnginePage(WebEnginePageHost *host)
        : m_host(host)
    { }

    ~EnginePage() override
    {
        // The page goes before the profile it runs in.
        if (m_view) {
            m_view->disconnect(this);
            delete m_view;
        }
        if (m_profile)
            m_profile->setUrlRequestInterceptor(nullptr);
        delete m_profile;
    }

    Q_DISABLE_COPY_MOVE(EnginePage)

    QQuickItem *view() const override { return m_view; }

    bool create(QQmlContext *context)
    {
        m_profile = new QQuickWebEngineProfile();
        m_profile->setOffTheRecord(true); // nothing of the school's pages stays on the device
        m_profile->setUrlRequestInterceptor(new NavigationGuard(m_host, this));

        QQmlComponent component(context->engine());
        component.setData(kEngineView, QUrl());
        QObject *object = component.beginCreate(context);
        auto *view = qobject_cast<QQuickItem *>(object);
        if (!view) {
            // The web engine's QML module is missing: the page cannot load.
            delete object;
            return false;
        }
        view->setProperty("profile", QVariant::fromValue(m_profile));
        if (auto *settings = view->property("settings").value<QObject *>()) {
            settings->setProperty("javascriptEnabled", true);
            // Every navigation to an address of a scheme the engine does not load itself (a payment
            // app's, WeChat's) reaches the host, whether a tap or the page's script started it; the
            // host never lets the engine hand one to the desktop.
            settings->setProperty("unknownUrlSchemePolicy", 3); // AllowAllUnknownUrlSchemes
        }
        component.completeCreate();
        m_view = view;

        connect(m_view, SIGNAL(navigationRequested(QWebEngineNavigationRequest *)), this,
            SLOT(navigationRequested(QWebEngineNavigationRequest *)));
        connect(m_view, SIGNAL(loadingChanged(QWebEngineLoadingInfo)), this,
            SLOT(loadingChanged(QWebEngineLoadingInfo)));
        // With a receiver the engine no longer writes the page's console to the app's log. The
        // signal is found by name: its parameter type is spelled differently across Qt's private
        // headers.
        const QMetaObject *engineType = m_view->metaObject();
        for (int i = 0; i < engineType->methodCount(); ++i) {
            const QMetaMethod signal = engineType->method(i);
            if (signal.methodType() == QMetaMethod::Signal && signal.name() == "javaScriptConsoleMessage") {
                connect(m_view, signal, this, metaObject()->method(metaObject()->indexOfSlot("dropConsoleMessage()")));
                break;
            }
        }
        return true;
    }

private slots:
    void navigationRequested(QWebEngineNavigationRequest *request)
    {
        if (m_host->acceptNavigation(request->url(), request->isMainFrame()))
            request->accept();
        else
            request->reject();
    }

    void loadingChanged(const QWebEngineLoadingInfo &info)
    {
        using Status = WebEnginePageHost::LoadStatus;
        Status status = Status::Stopped;
        switch (info.status()) {
        case QWebEngineLoadingInfo::LoadStartedStatus:
            status = Status::Started;
            break;
        case QWebEngineLoadingInfo::LoadSucceededStatus:
            status = Status::Succeeded;
            break;
        case QWebEngineLoadingInfo::LoadFailedStatus:
            status = Status::Failed;
            break;
        case QWebEngineLoadingInfo::LoadStoppedStatus:
            break;
        }
        m_host->loadChanged(status, info.url(), info.errorCode());
    }

    void dropConsoleMessage() { }

private:
    WebEnginePageHost *m_host;
    QQuickWebEngineProfile *m_profile = nullptr;
    QPointer<QQuickItem> m_view;
};

} // namespace

} // namespace qihe::auth

extern "C" Q_DECL_EXPORT qihe::auth::WebEnginePage *qiheCreateWebEnginePage(
    QQmlContext *context, qihe::auth::WebEnginePageHost *host)
{
    auto page = std::make_unique<qihe::auth::EnginePage>(host);
    if (!context || !page->create(context))
        return nullptr;
    return page.release();
}

#include "web_engine_page.moc"
