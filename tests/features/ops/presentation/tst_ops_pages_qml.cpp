// The service-operations pages in Qt Quick: each page over its view model, the models over the
// real controller and the fake repository (the singleton OpsScenario of Qihe.OpsTest).

#include "ops_scenario.h"
#include "support/quick_test_setup.h"

#include <QQmlEngine>
#include <QtQuickTest>

namespace {

class OpsPagesSetup : public qihe::testing::QuickTestSetup
{
    Q_OBJECT

public slots:
    void qmlEngineAvailable(QQmlEngine *engine)
    {
        qihe::testing::QuickTestSetup::qmlEngineAvailable(engine);
        // One registration serves every engine; each engine gets its own scenario.
        static const int registered
            = qmlRegisterSingletonType<qihe::testing::OpsScenario>("Qihe.OpsTest", 1, 0, "OpsScenario",
                [](QQmlEngine *, QJSEngine *) -> QObject * { return new qihe::testing::OpsScenario; });
        Q_UNUSED(registered)
    }
};

} // namespace

QUICK_TEST_MAIN_WITH_SETUP(ops_pages, OpsPagesSetup)

#include "tst_ops_pages_qml.moc"
