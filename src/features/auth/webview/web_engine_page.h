#pragma once

// The seam between the embedded web view (auth_web_view.h) and the web engine. The engine is a
// library of its own (qihe_web_engine) that the view loads when it shows its first page, so a run
// that never opens a web page never loads QtWebEngine. Nothing here names a web-engine type.

#include <QByteArray>
#include <QList>
#include <QUrl>

#include <optional>
#include <utility>

class QQmlContext;
class QQuickItem;

namespace qihe::auth {

/// What the engine's page asks and tells the view that shows it, on the UI thread.
class WebEnginePageHost
{
public:
    virtual ~WebEnginePageHost() = default;

    /// A navigation of the page (`isMainFrame`) or of a frame in it: true lets it go on.
    virtual bool acceptNavigation(const QUrl &url, bool isMainFrame) = 0;
    /// The network request of the page or of a frame, before it goes out: none blocks it, else
    /// the headers to set on it (name, value).
    virtual std::optional<QList<std::pair<QByteArray, QByteArray>>> frameRequest(const QUrl &url, bool isMainFrame)
        = 0;

    enum class LoadStatus { Started, Stopped, Succeeded, Failed };
    /// A load of the page changed (Chromium's error code, negative, or the HTTP status when failed).
    virtual void loadChanged(LoadStatus status, const QUrl &url, int errorCode) = 0;
};

/// The engine's view of one page, in a profile of its own, and its request guard.
class WebEnginePage
{
public:
    virtual ~WebEnginePage() = default;
    /// The engine's view item (a WebEngineView); it lives as long as this page.
    virtual QQuickItem *view() const = 0;
};

/// The engine library's one entry, found by name (kCreateWebEnginePage): makes a page's view in
/// `context` that asks and tells `host`, or null when the engine's QML module is missing.
using CreateWebEnginePage = WebEnginePage *(*)(QQmlContext *context, WebEnginePageHost *host);
inline constexpr char kCreateWebEnginePage[] = "qiheCreateWebEnginePage";
/// The engine library's file, found along the view's library path.
inline constexpr char kWebEngineLibrary[] = "libqihe_web_engine.so";

} // namespace qihe::auth
