// The card page in Qt Quick over the real controllers and the fakes (the singleton CardScenario
// of Qihe.CampusTest).

#include "card_scenario.h"
#include "support/quick_test_setup.h"

#include <QQmlEngine>
#include <QtQuickTest>

namespace {

class CardPageSetup : public qihe::testing::QuickTestSetup
{
    Q_OBJECT

public slots:
    void qmlEngineAvailable(QQmlEngine *engine)
    {
        qihe::testing::QuickTestSetup::qmlEngineAvailable(engine);
        qihe::testing::registerScenario<qihe::testing::CardScenario>("Qihe.CampusTest", "CardScenario");
    }
};

} // namespace

QUICK_TEST_MAIN_WITH_SETUP(card_page, CardPageSetup)

#include "tst_card_page_qml.moc"
