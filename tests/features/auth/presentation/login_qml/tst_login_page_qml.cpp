// The login page in Qt Quick over its model, the model over the real sign-in and
// service-operations controllers and their fakes on virtual time (the singleton LoginScenario of
// Qihe.LoginTest).

#include "login_scenario.h"
#include "support/quick_test_setup.h"

#include <QQmlEngine>
#include <QtQuickTest>

namespace {

class LoginPageSetup : public qihe::testing::QuickTestSetup
{
    Q_OBJECT

public slots:
    void qmlEngineAvailable(QQmlEngine *engine)
    {
        qihe::testing::QuickTestSetup::qmlEngineAvailable(engine);
        qihe::testing::registerScenario<qihe::testing::LoginScenario>("Qihe.LoginTest", "LoginScenario");
    }
};

} // namespace

QUICK_TEST_MAIN_WITH_SETUP(login_page, LoginPageSetup)

#include "tst_login_page_qml.moc"
