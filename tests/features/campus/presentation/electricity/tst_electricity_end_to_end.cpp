// The electricity sheet over the real campus stack against the local backend: a room typed on
// the room keypad shows its reading and is remembered for the next sign-in, ten yuan paid
// inside the sheet raise the reading, a room running low, and a room the school does not know.

#include "local_backend_session.h"
#include "support/test_main.h"

#include "core/platform/app_lifecycle.h"
#include "features/campus/data/campus_store.h"
#include "features/campus/presentation/electricity/electricity_sheet_model.h"
#include "features/campus/presentation/electricity/room_keypad_model.h"
#include "features/campus/presentation/recharge/recharge_flow_model.h"
#include "support/memory_secure_storage.h"
#include "support/wait_for_future.h"

#include <QSignalSpy>
#include <QTest>

using namespace qihe;
using namespace qihe::campus;
using namespace qihe::testing;
using namespace Qt::StringLiterals;

using View = ElectricitySheetModel::View;
using Reading = ElectricitySheetModel::Reading;

// The tests share one signed-in session and one store, and Qt Test runs them in the order they are
// declared. That order matters: the first test types the room that the later ones find remembered,
// and they wait for the reading view at once instead of typing a room first.
class ElectricityEndToEndTest : public QObject
{
    Q_OBJECT

    // The campus side's store: the remembered room lives here across sign-ins.
    std::shared_ptr<MemorySecureStorage> store = std::make_shared<MemorySecureStorage>();
    LocalBackendSession session;
    platform::AppLifecycle lifecycle;

    // Each call gives a new sheet with no state of its own, so whatever it shows comes from the
    // shared session. The campus and auth sides are set before start().
    std::unique_ptr<ElectricitySheetModel> openSheet()
    {
        auto sheet = std::make_unique<ElectricitySheetModel>();
        sheet->setCampus(session.campus());
        sheet->setAuth(session.auth());
        sheet->start();
        return sheet;
    }

    // Types `keys` on the sheet's room keypad and presses "查询电量".
    static void typeRoom(ElectricitySheetModel &sheet, const QString &keys)
    {
        // The sheet must already be on the room view, so a caller whose sheet shows a reading has
        // to call changeRoom() first.
        QCOMPARE(sheet.view(), View::Room);
        RoomKeypadModel keypad;
        keypad.setInitial(sheet.currentRoom());
        // The current room is set as the initial entry and then cleared, so that the keys start
        // from an empty entry: 3#105 must not be added behind 6#312.
        keypad.clear();
        // Connected before submit(), which emits the signal. The sheet takes the room within that
        // call, and so the reading view is checked below without waiting.
        QObject::connect(&keypad, &RoomKeypadModel::submitted, &sheet, &ElectricitySheetModel::submitRoom);
        for (const QChar key : keys)
            keypad.type(QString(key));
        keypad.submit();
        QCOMPARE(keypad.error(), QString());
        QCOMPARE(sheet.view(), View::Reading);
    }

    // A failure counts as settled too, so callers that need a value check for Reading::Data or the
    // value itself. The refreshing part matters because an older reading can be on show while a
    // new one loads.
    static bool settled(const ElectricitySheetModel &sheet)
    {
        return sheet.reading() != Reading::Skeleton && !sheet.refreshing();
    }

private slots:
    void initTestCase() { session.start(store); }

    void cleanupTestCase() { session.signOut(LocalBackendSession::OpenPayment::closed); }

    void roomTypedOnTheKeypad()
    {
        const auto sheet = openSheet();
        QTRY_COMPARE(sheet->view(), View::Room);
        // The title tells a first room from a change: with no room known it is this one, and after
        // changeRoom() it is "更换宿舍", as the last test checks.
        QCOMPARE(sheet->roomTitle(), u"设置宿舍"_s);
        typeRoom(*sheet, u"6#312"_s);
        QTRY_VERIFY_WITH_TIMEOUT(settled(*sheet), 20000);
        QCOMPARE(sheet->reading(), Reading::Data);
        QCOMPARE(sheet->panelTitle(), u"学六公寓 · 312"_s);
        QCOMPARE(sheet->valueText(), u"23.56"_s);
        QVERIFY(!sheet->low());
        // The campus controller remembers the room once its reading is in.
        const QString roomItem = campusItemName(
            u"pref.room"_s, session.client()->baseUrl() + u'|' + LocalBackendSession::student());
        // The item name holds the backend's address and the student, so a room is remembered for
        // each pair of them. Comparing the whole list of written values also shows that the room
        // was written exactly once.
        QTRY_COMPARE_WITH_TIMEOUT(store->writtenValues(roomItem), QStringList {u"6#312"_s}, 20000);
    }

    // The next sign-in opens on the remembered room's reading.
    void rememberedForTheNextSignIn()
    {
        // Only the session is renewed; the store stays the same object, so the room found below
        // can come from nowhere but what the first test saved.
        session.signOut(LocalBackendSession::OpenPayment::closed);
        session.signIn();
        const auto sheet = openSheet();
        QCOMPARE(sheet->view(), View::Room); // nothing known until the restore
        QTRY_COMPARE_WITH_TIMEOUT(sheet->view(), View::Reading, 20000);
        QTRY_VERIFY_WITH_TIMEOUT(settled(*sheet), 20000);
        QCOMPARE(sheet->currentRoom(), u"6#312"_s);
        QCOMPARE(sheet->reading(), Reading::Data);
    }

    void paidInsideTheSheet()
    {
        const auto sheet = openSheet();
        QTRY_VERIFY_WITH_TIMEOUT(sheet->view() == View::Reading && settled(*sheet), 20000);
        // Taken only after the sheet has settled, since the rise at the end is measured against
        // it.
        const double before = sheet->value();
        sheet->recharge();
        QTRY_COMPARE(sheet->view(), View::Recharge);

        RechargeFlowModel flow;
        flow.setCampus(session.campus());
        flow.setLifecycle(&lifecycle);
        // The sheet and the flow are not connected to each other. The room is handed over here,
        // and the new reading reaches the sheet through the campus controller they share.
        flow.setRoom(sheet->rechargeRoom());
        flow.start();
        QTRY_VERIFY_WITH_TIMEOUT(flow.formView() == RechargeFlowModel::FormView::Ready, 20000);
        // The pads take one key at a time, the decimal point included, so "10.00" is five presses.
        for (const QChar key : u"10.00"_s)
            flow.pressKey(RechargeFlowModel::Pad::Amount, QString(key));
        for (const QChar key : u"246810"_s)
            flow.pressKey(RechargeFlowModel::Pad::Password, QString(key));
        flow.next();
        flow.confirm();
        QTRY_COMPARE_WITH_TIMEOUT(flow.step(), RechargeFlowModel::Step::Done, 20000);
        QCOMPARE(flow.doneTitle(), u"电费充值成功"_s);
        // The flow's refresh brings the new reading to the sheet behind it.
        QTRY_VERIFY_WITH_TIMEOUT(sheet->value() > before && !sheet->refreshing(), 20000);
    }

    void aRoomRunningLow()
    {
        const auto sheet = openSheet();
        QTRY_VERIFY_WITH_TIMEOUT(sheet->view() == View::Reading && settled(*sheet), 20000);
        sheet->changeRoom();
        typeRoom(*sheet, u"3#105"_s);
        QTRY_VERIFY_WITH_TIMEOUT(settled(*sheet), 20000);
        QCOMPARE(sheet->panelTitle(), u"学三公寓 · 105"_s);
        // With 23.56 not low in the first test and 6.80 low here, the two rooms lie on either side
        // of the warning limit.
        QCOMPARE(sheet->valueText(), u"6.80"_s);
        QVERIFY(sheet->low());
    }

    void aRoomTheSchoolDoesNotKnow()
    {
        const auto sheet = openSheet();
        QTRY_VERIFY_WITH_TIMEOUT(sheet->view() == View::Reading && settled(*sheet), 20000);
        sheet->changeRoom();
        typeRoom(*sheet, u"99#999"_s);
        QTRY_COMPARE_WITH_TIMEOUT(sheet->reading(), Reading::Failure, 20000);
        QCOMPARE(sheet->failureMessage(), u"未找到该宿舍，请核对楼栋和房间号"_s);
        sheet->retry();
        QTRY_COMPARE_WITH_TIMEOUT(sheet->reading(), Reading::Failure, 20000);
        sheet->changeRoom();
        QCOMPARE(sheet->view(), View::Room);
        QCOMPARE(sheet->roomTitle(), u"更换宿舍"_s);
        // A room that failed stays the current one, so the keypad can open on it for correction.
        QCOMPARE(keypadRoom(sheet->currentRoom()), u"99#999"_s);
    }
};

QIHE_TEST_GUILESS_MAIN(ElectricityEndToEndTest)

#include "tst_electricity_end_to_end.moc"
