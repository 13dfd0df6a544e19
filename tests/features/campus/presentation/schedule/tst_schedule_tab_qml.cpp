// The timetable tab in Qt Quick, inside the home shell, over the real controllers and the fakes
// (the singleton TimetableScenario of Qihe.CampusTest).

#include "support/quick_test_setup.h"
#include "timetable_scenario.h"

#include <QQmlEngine>
#include <QtQuickTest>

namespace {

class ScheduleTabSetup : public qihe::testing::QuickTestSetup
{
    Q_OBJECT

public slots:
    void qmlEngineAvailable(QQmlEngine *engine)
    {
        qihe::testing::QuickTestSetup::qmlEngineAvailable(engine);
        qihe::testing::registerScenario<qihe::testing::TimetableScenario>("Qihe.CampusTest", "TimetableScenario");
    }
};

} // namespace

QUICK_TEST_MAIN_WITH_SETUP(schedule_tab, ScheduleTabSetup)

#include "tst_schedule_tab_qml.moc"
