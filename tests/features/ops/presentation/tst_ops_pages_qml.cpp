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
        qihe::testing::registerScenario<qihe::testing::OpsScenario>("Qihe.OpsTest", "OpsScenario");
    }
};

} // namespace

QUICK_TEST_MAIN_WITH_SETUP(ops_pages, OpsPagesSetup)

#include "tst_ops_pages_qml.moc"
