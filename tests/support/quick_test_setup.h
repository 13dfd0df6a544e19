#pragma once

#include <QObject>
#include <QQmlEngine>

namespace qihe::testing {

/// Setup of every Qt Quick Test binary: the app's QML modules are found in the resources.
class QuickTestSetup : public QObject
{
    Q_OBJECT

public Q_SLOTS:
    void qmlEngineAvailable(QQmlEngine *engine) { engine->addImportPath(QStringLiteral("qrc:/qt/qml")); }
};

} // namespace qihe::testing
