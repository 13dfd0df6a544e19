// The root screen in Qt Quick: the gate, the blocking overlay and the prompts over the real root
// (the singleton AppScenario of Qihe.AppTest).

#include "app_scenario.h"
#include "support/quick_test_setup.h"

#include <QQmlEngine>
#include <QtQuickTest>

namespace {

class QiheAppSetup : public qihe::testing::QuickTestSetup
{
    Q_OBJECT

public slots:
    void qmlEngineAvailable(QQmlEngine *engine)
    {
        qihe::testing::QuickTestSetup::qmlEngineAvailable(engine);
        // One registration serves every engine; each engine gets its own scenario.
        static const int registered
            = qmlRegisterSingletonType<qihe::testing::AppScenario>("Qihe.AppTest", 1, 0, "AppScenario",
                [](QQmlEngine *, QJSEngine *) -> QObject * { return new qihe::testing::AppScenario; });
        Q_UNUSED(registered)
    }
};

} // namespace

QUICK_TEST_MAIN_WITH_SETUP(qihe_app, QiheAppSetup)

#include "tst_qihe_app_qml.moc"
