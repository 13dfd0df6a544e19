// The shared campus page parts and the home shell's pages in Qt Quick, over the real controllers
// and the fakes (the singleton CampusScenario of Qihe.CampusTest).

#include "campus_scenario.h"
#include "support/quick_test_setup.h"

#include <QQmlEngine>
#include <QtQuickTest>

namespace {

class CampusPagesSetup : public qihe::testing::QuickTestSetup
{
    Q_OBJECT

public slots:
    void qmlEngineAvailable(QQmlEngine *engine)
    {
        qihe::testing::QuickTestSetup::qmlEngineAvailable(engine);
        qihe::testing::registerScenario<qihe::testing::CampusScenario>("Qihe.CampusTest", "CampusScenario");
    }
};

} // namespace

QUICK_TEST_MAIN_WITH_SETUP(campus_pages, CampusPagesSetup)

#include "tst_campus_pages_qml.moc"
