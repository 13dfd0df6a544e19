#pragma once

#include <QQuickItem>
#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <functional>
#include <memory>

class QQmlEngine;
class QQuickWindow;

namespace qihe::auth {
class AuthWebView;
}

namespace qihe::testing {

/// Runs the script in the web engine view `engineView` and returns its result (invalid when none
/// came within 10 s). Waits in a spy's event loop, not QTest::qWaitFor: that one sleeps between
/// passes, which starves the web engine's work on this thread.
QVariant runPageScript(QQmlEngine &engine, QQuickItem *engineView, const QString &script);

/// Clicks the window at `point`, the page coordinates [x, y] a script gave; false without them.
bool clickAtPagePoint(QQuickWindow *window, const QVariant &point);

/// An app web view made with `properties` (client, initial address, ...), filling `window`. Null
/// (with a test failure) when it cannot be made.
std::unique_ptr<auth::AuthWebView> showWebView(QQmlEngine &engine, QQuickWindow *window, const QVariantMap &properties);

/// Runs a web-engine test's test objects (`run` calls QTest::qExec for each) in a throw-away home
/// that holds an NSS database trusting the backend fixture's CA (the web engine checks
/// certificates through NSS, not through Qt), with the engine prepared before the application
/// exists and the view registered for QML as Qihe.Auth.WebView.
int runWebEngineTest(int argc, char **argv, const std::function<int()> &run);

} // namespace qihe::testing
