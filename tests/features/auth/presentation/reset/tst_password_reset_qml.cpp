// The password-reset page in Qt Quick over its model, the model over the real controller and the
// fake repository on virtual time (the singleton ResetScenario of Qihe.ResetTest).

#include "reset_scenario.h"
#include "support/quick_test_setup.h"

#include <QQmlEngine>
#include <QtQuickTest>

namespace {

class ResetPagesSetup : public qihe::testing::QuickTestSetup
{
    Q_OBJECT

public slots:
    void qmlEngineAvailable(QQmlEngine *engine)
    {
        qihe::testing::QuickTestSetup::qmlEngineAvailable(engine);
        qihe::testing::registerScenario<qihe::testing::ResetScenario>("Qihe.ResetTest", "ResetScenario");
    }
};

} // namespace

QUICK_TEST_MAIN_WITH_SETUP(reset_pages, ResetPagesSetup)

#include "tst_password_reset_qml.moc"
