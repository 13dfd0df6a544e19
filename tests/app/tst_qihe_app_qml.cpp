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
        qihe::testing::registerScenario<qihe::testing::AppScenario>("Qihe.AppTest", "AppScenario");
    }
};

} // namespace

QUICK_TEST_MAIN_WITH_SETUP(qihe_app, QiheAppSetup)

#include "tst_qihe_app_qml.moc"
