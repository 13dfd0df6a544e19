#pragma once

#include "support/accessibility_probe.h"
#include "support/request_listener.h"

#include <QObject>
#include <QQmlEngine>

namespace qihe::testing {

/// Setup of every Qt Quick Test binary: the app's QML modules are found in the resources, and
/// the singleton Accessibility of Qihe.Testing reads items as assistive technology does, and the
/// singleton RequestListener is a host that must see no request from the screens.
class QuickTestSetup : public QObject
{
    Q_OBJECT

public Q_SLOTS:
    void qmlEngineAvailable(QQmlEngine *engine)
    {
        engine->addImportPath(QStringLiteral("qrc:/qt/qml"));
        static const int registered = qmlRegisterSingletonType<AccessibilityProbe>(
            "Qihe.Testing", 1, 0, "Accessibility", [](QQmlEngine *, QJSEngine *) -> QObject * {
                return new AccessibilityProbe;
            });
        Q_UNUSED(registered)
        static const int listener = qmlRegisterSingletonType<RequestListener>(
            "Qihe.Testing", 1, 0, "RequestListener", [](QQmlEngine *, QJSEngine *) -> QObject * {
                return new RequestListener;
            });
        Q_UNUSED(listener)
    }
};

/// Makes `T` the singleton `name` of the module `uri` 1.0 for the tests' QML: one registration
/// serves every engine, and each engine (one per test file) gets its own object.
template <typename T> void registerScenario(const char *uri, const char *name)
{
    static const int registered = qmlRegisterSingletonType<T>(
        uri, 1, 0, name, [](QQmlEngine *, QJSEngine *) -> QObject * { return new T; });
    Q_UNUSED(registered)
}

} // namespace qihe::testing
