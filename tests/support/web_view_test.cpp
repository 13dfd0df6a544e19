/*
 * Drives an app web view inside a Qt Quick window for tests and sets up the process it needs.
 * runWebEngineTest() prepares the home folder, engine, application and QML type in that order,
 * then calls the test; showWebView() relies on that type registration. runPageScript() and
 * clickAtPagePoint() then work on the view: a script can find coordinates and a click goes there.
 */
#include "support/web_view_test.h"

#include "features/auth/webview/auth_web_view.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QJSEngine>
#include <QProcess>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace qihe::testing {

namespace {

/// Receives the result of a script run in the page.
class ScriptResult final : public QObject
{
    Q_OBJECT

public:
    QVariant value;
    Q_INVOKABLE void take(const QVariant &result)
    {
        value = result;
        emit taken();
    }

signals:
    void taken();
};

// Creates the NSS database under `home` and adds the fixture's CA as trusted to sign server
// certificates (the C flag). False when the CA file is absent or either certutil run fails, a
// missing certutil included.
bool trustFixtureCa(const QString &home)
{
    const QString database = QDir(home).filePath(QStringLiteral(".pki/nssdb"));
    const QString ca = qEnvironmentVariable("QIHE_BACKEND_DIR") + QStringLiteral("/certs/ca.pem");
    if (!QDir().mkpath(database) || !QFile::exists(ca))
        return false;
    const QString sql = QStringLiteral("sql:") + database;
    return QProcess::execute(QStringLiteral("certutil"), {"-d", sql, "-N", "--empty-password"}) == 0
        && QProcess::execute(
               QStringLiteral("certutil"), {"-d", sql, "-A", "-t", "C,,", "-n", "qihe-test-ca", "-i", ca})
        == 0;
}

// QVERIFY returns from the function it stands in without a value, so this one is void and hands
// the view out through `view`, left null on failure.
void makeWebView(QQmlEngine &engine, QQuickWindow *window, const QVariantMap &properties,
    std::unique_ptr<auth::AuthWebView> &view)
{
    QQmlComponent component(&engine);
    component.setData("import Qihe.Auth.WebView\nAuthWebView {}", QUrl());
    QObject *object = component.createWithInitialProperties(properties);
    QVERIFY2(object, qPrintable(component.errorString()));
    view.reset(qobject_cast<auth::AuthWebView *>(object));
    QVERIFY(view);
    // The unique_ptr owns the view, so the QML engine must not collect it; the parent item set
    // below is only a visual parent.
    QQmlEngine::setObjectOwnership(view.get(), QQmlEngine::CppOwnership);
    view->setSize(window->size());
    view->setParentItem(window->contentItem());
}

} // namespace

QVariant runPageScript(QQmlEngine &engine, QQuickItem *engineView, const QString &script)
{
    ScriptResult result;
    // `result` lives on this stack, so the script engine must not delete it when it collects the
    // wrapper.
    QQmlEngine::setObjectOwnership(&result, QQmlEngine::CppOwnership);
    const QJSValue callback
        = engine.evaluate(QStringLiteral("(function (holder) { return function (r) { holder.take(r); }; })"))
              .call({engine.newQObject(&result)});
    QMetaObject::invokeMethod(engineView, "runJavaScript", Q_ARG(QString, script), Q_ARG(QJSValue, callback));
    QSignalSpy taken(&result, &ScriptResult::taken);
    if (!taken.wait(10000))
        return {};
    return result.value;
}

bool clickAtPagePoint(QQuickWindow *window, const QVariant &point)
{
    const QVariantList xy = point.toList();
    if (xy.size() != 2)
        return false;
    QTest::mouseClick(window, Qt::LeftButton, {}, QPoint(xy[0].toInt(), xy[1].toInt()));
    return true;
}

std::unique_ptr<auth::AuthWebView> showWebView(QQmlEngine &engine, QQuickWindow *window, const QVariantMap &properties)
{
    std::unique_ptr<auth::AuthWebView> view;
    makeWebView(engine, window, properties, view);
    return view;
}

int runWebEngineTest(int argc, char **argv, const std::function<int()> &run)
{
    // A home of its own, set before the web engine starts: it reads the NSS database from there.
    QTemporaryDir home;
    if (!home.isValid())
        return 1;
    qputenv("HOME", QFile::encodeName(home.path()));
    auth::prepareWebEngine();
    QGuiApplication app(argc, argv);
    if (!trustFixtureCa(home.path())) {
        qCritical("cannot make the NSS database (certutil from libnss3-tools, and QIHE_BACKEND_DIR)");
        return 1;
    }
    qmlRegisterType<auth::AuthWebView>("Qihe.Auth.WebView", 1, 0, "AuthWebView");
    return run();
}

} // namespace qihe::testing

#include "web_view_test.moc"
