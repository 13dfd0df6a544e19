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
        // One registration serves every engine; each engine gets its own scenario.
        static const int registered
            = qmlRegisterSingletonType<qihe::testing::ResetScenario>("Qihe.ResetTest", 1, 0, "ResetScenario",
                [](QQmlEngine *, QJSEngine *) -> QObject * { return new qihe::testing::ResetScenario; });
        Q_UNUSED(registered)
    }
};

} // namespace

QUICK_TEST_MAIN_WITH_SETUP(reset_pages, ResetPagesSetup)

#include "tst_password_reset_qml.moc"
