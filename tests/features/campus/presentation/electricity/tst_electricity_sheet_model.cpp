// The electricity sheet's model over the real campus controller and a fake campus backend: the
// view it opens on, the saved room that the restore brings in, the reading panel (title, figure,
// the low mark), a refresh that fails, the way back from the room entry, the recharge gate with
// payments journalled in an earlier run, and the room notice shown as soon as it is set.

#include "campus_scenario.h"
#include "support/test_main.h"

#include "features/campus/application/campus_controller.h"
#include "features/campus/domain/campus_failure.h"
#include "features/campus/presentation/electricity/electricity_sheet_model.h"
#include "features/ops/application/ops_controller.h"
#include "support/fake_campus_repository.h"

#include <QSignalSpy>
#include <QtTest>

#include <memory>
#include <stdexcept>

using namespace qihe;
using namespace qihe::campus;
using namespace qihe::testing;
using namespace Qt::StringLiterals;

using View = ElectricitySheetModel::View;
using Reading = ElectricitySheetModel::Reading;

namespace {

const QString kOff = u"宿舍电费充值功能暂时停用，请稍后再试"_s;

// The backend's readings: every room in "北区3号楼" / "512" with `value` 度, or a failure.
struct Readings
{
    QString value = u"35.5"_s;
    QString building = u"北区3号楼"_s;
    QString roomName = u"512"_s;
    QString failure;
};

struct Sheet
{
    CampusScenario &scenario;
    std::unique_ptr<ElectricitySheetModel> model = std::make_unique<ElectricitySheetModel>();
    QSignalSpy messages {model.get(), &ElectricitySheetModel::messageRequested};

    explicit Sheet(CampusScenario &scenario)
        : scenario(scenario)
    {
        model->setCampus(&scenario.campus());
        model->setAuth(&scenario.auth());
        model->setOps(&scenario.ops());
    }

    QString lastMessage() const { return messages.isEmpty() ? QString() : messages.last().at(0).toString(); }
};

} // namespace

class ElectricitySheetModelTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<CampusScenario> scenario;
    std::shared_ptr<Readings> readings;

    FakeCampusRepository &repo() { return scenario->repository(); }
    int readingCalls() const { return scenario->calls(u"electricity"_s); }

private slots:
    void init()
    {
        scenario = std::make_unique<CampusScenario>();
        readings = std::make_shared<Readings>();
        repo().onElectricity = [readings = readings](const QString &room) {
            if (!readings->failure.isEmpty())
                throw CampusFailure(CampusFailureKind::server, readings->failure);
            return ElectricityAccount(DormRoom(room, readings->building, readings->roomName),
                Quantity(readings->value, u"度"_s));
        };
    }
    void cleanup() { scenario.reset(); }

    // No saved room: the room entry without a way back; the submitted room shows the skeleton,
    // then its reading, and is saved for the next sign-in.
    void firstUse()
    {
        Sheet sheet(*scenario);
        QCOMPARE(sheet.model->view(), View::Room);
        QCOMPARE(sheet.model->roomTitle(), u"设置宿舍"_s);
        QVERIFY(!sheet.model->roomBack());
        sheet.model->start();
        scenario->settle();
        QCOMPARE(sheet.model->view(), View::Room);
        QCOMPARE(readingCalls(), 0);

        scenario->holdCampus();
        sheet.model->submitRoom(u"9#312"_s);
        scenario->settle();
        QCOMPARE(sheet.model->view(), View::Reading);
        QCOMPARE(sheet.model->direction(), 1);
        QCOMPARE(sheet.model->reading(), Reading::Skeleton);
        scenario->releaseCampus();
        QCOMPARE(sheet.model->reading(), Reading::Data);
        QCOMPARE(sheet.model->valueText(), u"35.5"_s);
        QCOMPARE(repo().preferences.value(u"room"_s), u"9#312"_s);
        QCOMPARE(sheet.model->roomTitle(), u"更换宿舍"_s);
        QVERIFY(sheet.model->roomBack());
    }

    // A room already current opens the reading; its load is not forced, so a fresh reading is
    // not asked for again.
    void knownRoomOpensTheReading()
    {
        scenario->campus().loadElectricity(u"6#312"_s);
        scenario->settle();
        QCOMPARE(readingCalls(), 1);
        Sheet sheet(*scenario);
        QCOMPARE(sheet.model->view(), View::Reading);
        sheet.model->start();
        scenario->settle();
        QCOMPARE(sheet.model->reading(), Reading::Data);
        QCOMPARE(readingCalls(), 1);
    }

    // The saved room arrives while the room entry shows: the reading shows once, unless the
    // student submitted a room meanwhile (then the restore loads nothing and the sheet stays
    // where the student went).
    void restoredRoom_data()
    {
        QTest::addColumn<bool>("submitFirst");
        QTest::addColumn<View>("view");
        QTest::addColumn<QString>("room");
        QTest::addRow("restored") << false << View::Reading << u"6#312"_s;
        QTest::addRow("submitted, then back to the entry") << true << View::Room << u"3#105"_s;
    }
    void restoredRoom()
    {
        QFETCH(bool, submitFirst);
        QFETCH(View, view);
        QFETCH(QString, room);
        repo().preferences.insert(u"room"_s, u"6#312"_s);
        Sheet sheet(*scenario);
        QCOMPARE(sheet.model->view(), View::Room);
        scenario->holdCampus();
        sheet.model->start();
        scenario->settle();
        if (submitFirst) {
            sheet.model->submitRoom(u"3#105"_s);
            sheet.model->changeRoom();
        }
        scenario->releaseCampus();
        scenario->settle();
        QCOMPARE(sheet.model->view(), view);
        QCOMPARE(sheet.model->currentRoom(), room);
        QCOMPARE(scenario->campus().electricity().state().data->room().query(), room);
        QCOMPARE(readingCalls(), 1);
    }

    void readingPanel_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("building");
        QTest::addColumn<QString>("roomName");
        QTest::addColumn<bool>("hasValue");
        QTest::addColumn<bool>("low");
        QTest::addColumn<QString>("title");
        QTest::addRow("just below the mark") << u"9.99"_s << u"北区3号楼"_s << u"512"_s << true << true
                                             << u"北区3号楼 · 512"_s;
        QTest::addRow("negative") << u"-0.5"_s << u"北区3号楼"_s << u"512"_s << true << true
                                  << u"北区3号楼 · 512"_s;
        QTest::addRow("at the mark") << u"10"_s << u"北区3号楼"_s << u"512"_s << true << false
                                     << u"北区3号楼 · 512"_s;
        QTest::addRow("unparsable") << u"未知"_s << u"北区3号楼"_s << u"512"_s << false << false
                                    << u"北区3号楼 · 512"_s;
        QTest::addRow("not a number") << u"nan"_s << u"北区3号楼"_s << u"512"_s << false << false
                                      << u"北区3号楼 · 512"_s;
        QTest::addRow("names empty") << u"35.5"_s << QString() << QString() << true << false << u"6#312"_s;
        QTest::addRow("building only") << u"35.5"_s << u"北区3号楼"_s << QString() << true << false
                                       << u"北区3号楼"_s;
        QTest::addRow("room only") << u"35.5"_s << QString() << u"512"_s << true << false << u"512"_s;
    }
    void readingPanel()
    {
        QFETCH(QString, value);
        QFETCH(QString, building);
        QFETCH(QString, roomName);
        QFETCH(bool, hasValue);
        QFETCH(bool, low);
        QFETCH(QString, title);
        *readings = Readings {value, building, roomName, QString()};
        Sheet sheet(*scenario);
        sheet.model->submitRoom(u"6#312"_s);
        scenario->settle();
        QCOMPARE(sheet.model->reading(), Reading::Data);
        QCOMPARE(sheet.model->panelTitle(), title);
        QCOMPARE(sheet.model->valueText(), value);
        QCOMPARE(sheet.model->unitSuffix(), u" 度"_s);
        QCOMPARE(sheet.model->hasValue(), hasValue);
        QCOMPARE(sheet.model->low(), low);
        QCOMPARE(sheet.model->rechargeRoom(), u"6#312"_s);
        QVERIFY(sheet.model->staleText().isEmpty());
    }

    // Without data a failure shows the message and a retry of the current room (forced); with
    // data the figure stays and the stale note tells when it was read.
    void failures()
    {
        readings->failure = u"宿舍不存在"_s;
        Sheet sheet(*scenario);
        sheet.model->retry();
        QCOMPARE(readingCalls(), 0); // no room yet: nothing to retry
        sheet.model->submitRoom(u"88#1"_s);
        scenario->settle();
        QCOMPARE(sheet.model->reading(), Reading::Failure);
        QCOMPARE(sheet.model->failureMessage(), u"宿舍不存在"_s);
        QCOMPARE(sheet.model->rechargeRoom(), u"88#1"_s);

        readings->failure.clear();
        scenario->holdCampus();
        sheet.model->retry();
        scenario->settle();
        QCOMPARE(sheet.model->reading(), Reading::Skeleton);
        scenario->releaseCampus();
        QCOMPARE(readingCalls(), 2);
        QCOMPARE(sheet.model->reading(), Reading::Data);
        QCOMPARE(sheet.model->valueText(), u"35.5"_s);

        scenario->advanceSeconds(120);
        readings->failure = u"网络不可用"_s;
        scenario->holdCampus();
        sheet.model->retry();
        scenario->settle();
        QVERIFY(sheet.model->refreshing());
        scenario->releaseCampus();
        QVERIFY(!sheet.model->refreshing());
        QCOMPARE(sheet.model->reading(), Reading::Data);
        QCOMPARE(sheet.model->valueText(), u"35.5"_s);
        QVERIFY2(sheet.model->staleText().startsWith(u"更新于 "_s), qPrintable(sheet.model->staleText()));
        QVERIFY2(sheet.model->staleText().endsWith(u" · 电量刷新失败"_s), qPrintable(sheet.model->staleText()));
    }

    // "更换宿舍" and back: the reading of the room before, nothing loaded.
    void backFromTheRoomEntry()
    {
        scenario->campus().loadElectricity(u"6#312"_s);
        scenario->settle();
        Sheet sheet(*scenario);
        sheet.model->start();
        scenario->settle();
        const int calls = readingCalls();
        sheet.model->changeRoom();
        QCOMPARE(sheet.model->view(), View::Room);
        QCOMPARE(sheet.model->direction(), 1);
        QCOMPARE(sheet.model->roomTitle(), u"更换宿舍"_s);
        QCOMPARE(sheet.model->currentRoom(), u"6#312"_s);
        sheet.model->back();
        scenario->settle();
        QCOMPARE(sheet.model->view(), View::Reading);
        QCOMPARE(sheet.model->direction(), -1);
        QCOMPARE(readingCalls(), calls);
        QCOMPARE(sheet.model->reading(), Reading::Data);
    }

    // "充值电费" opens the payment while the switch is on, or while a payment waits to be
    // resumed or checked (also one journalled in an earlier run, read before the gate decides);
    // otherwise the switch's notice (trimmed, or the default) shows for 4 s.
    void rechargeGate_data()
    {
        QTest::addColumn<QVariant>("enabled");
        QTest::addColumn<QString>("notice");
        QTest::addColumn<QString>("journal");
        QTest::addColumn<View>("view");
        QTest::addColumn<QString>("message");
        const QString cardLeftOpen = uR"({"operation":"cardRecharge","operationId":"op-1","amount":"50"})"_s;
        const QString electricityLeftOpen
            = uR"({"operation":"electricityRecharge","operationId":"op-2","amount":"10","room":"6#312"})"_s;
        const QString certainlyNotPaid
            = uR"({"operation":"cardRecharge","operationId":"op-3","amount":"50","retryable":true})"_s;
        QTest::addRow("switch not sent") << QVariant() << QString() << QString() << View::Recharge << QString();
        QTest::addRow("switch on") << QVariant(true) << QString() << QString() << View::Recharge << QString();
        QTest::addRow("off, idle") << QVariant(false) << QString() << QString() << View::Reading << kOff;
        QTest::addRow("off, notice trimmed") << QVariant(false) << u"  电费系统升级中 \n"_s << QString()
                                             << View::Reading << u"电费系统升级中"_s;
        QTest::addRow("off, blank notice") << QVariant(false) << u" \u3000 "_s << QString() << View::Reading << kOff;
        QTest::addRow("off, card payment left open") << QVariant(false) << QString() << cardLeftOpen
                                                     << View::Recharge << QString();
        QTest::addRow("off, electricity payment left open") << QVariant(false) << QString()
                                                            << electricityLeftOpen << View::Recharge << QString();
        QTest::addRow("off, failed payment") << QVariant(false) << QString() << certainlyNotPaid << View::Reading
                                             << kOff;
    }
    void rechargeGate()
    {
        QFETCH(QVariant, enabled);
        QFETCH(QString, notice);
        QFETCH(QString, journal);
        QFETCH(View, view);
        QFETCH(QString, message);
        if (enabled.isValid()) {
            scenario->serveOps({}, {{u"campus.electricityRecharge"_s,
                                       QVariantMap {{u"enabled"_s, enabled}, {u"notice"_s, notice}}}});
        }
        if (!journal.isEmpty())
            repo().preferences.insert(u"pendingPayment"_s, journal);
        scenario->campus().loadElectricity(u"6#312"_s);
        scenario->settle();

        // The journal is still being read when the student taps: the gate waits for it.
        scenario->holdCampus();
        Sheet sheet(*scenario);
        sheet.model->start();
        sheet.model->recharge();
        scenario->settle();
        QCOMPARE(sheet.model->view(), View::Reading);
        QCOMPARE(sheet.messages.size(), 0);
        scenario->releaseCampus();
        scenario->settle();
        QCOMPARE(sheet.model->view(), view);
        QCOMPARE(sheet.lastMessage(), message);
        if (!message.isEmpty())
            QCOMPARE(sheet.messages.last().at(1).toInt(), 4000);
        if (view == View::Recharge) {
            QCOMPARE(sheet.model->rechargeRoom(), u"6#312"_s);
            sheet.model->back();
            QCOMPARE(sheet.model->view(), View::Reading);
            QCOMPARE(sheet.model->direction(), -1);
        }
    }

    // The notice that the room was not saved shows as soon as the campus controller sets it,
    // and goes with the next successful save.
    void roomNoticeShowsAtOnce()
    {
        repo().onWritePreference = [](const QString &, const std::optional<QString> &) {
            throw std::runtime_error("keychain locked");
        };
        Sheet sheet(*scenario);
        sheet.model->submitRoom(u"6#312"_s);
        scenario->settle();
        QCOMPARE(sheet.model->roomNotice(), QString::fromUtf16(kRoomNotSavedMessage));
        repo().onWritePreference = nullptr;
        sheet.model->retry();
        scenario->settle();
        QCOMPARE(sheet.model->roomNotice(), QString());
    }

    // During a sign-out the controllers are emptied, but the sheet keeps its last reading.
    void signOutKeepsTheLastReading()
    {
        Sheet sheet(*scenario);
        sheet.model->submitRoom(u"6#312"_s);
        scenario->settle();
        QCOMPARE(sheet.model->reading(), Reading::Data);
        scenario->holdSignOut();
        QVERIFY(scenario->signingOut());
        QVERIFY(!scenario->campus().electricity().state().data);
        QCOMPARE(sheet.model->reading(), Reading::Data);
        QCOMPARE(sheet.model->valueText(), u"35.5"_s);
    }
};

QIHE_TEST_GUILESS_MAIN(ElectricitySheetModelTest)
#include "tst_electricity_sheet_model.moc"
