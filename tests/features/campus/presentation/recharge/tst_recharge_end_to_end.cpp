// The recharge sheet's model over the real campus stack against the local backend: room 6#312
// paid from the card balance with the sample password, a wrong password, and a broken reply to
// the payment that leaves the outcome open for the next sheet.

#include "local_backend_session.h"
#include "support/test_main.h"

#include "core/platform/app_lifecycle.h"
#include "core/platform/secure_storage.h"
#include "features/campus/presentation/recharge/recharge_flow_model.h"
#include "support/wait_for_future.h"

#include <QSignalSpy>
#include <QTest>

using namespace qihe;
using namespace qihe::campus;
using namespace qihe::testing;
using namespace Qt::StringLiterals;

using Pad = RechargeFlowModel::Pad;
using Step = RechargeFlowModel::Step;

namespace {

const QString kRoom = u"6#312"_s;

} // namespace

class RechargeEndToEndTest : public QObject
{
    Q_OBJECT

    LocalBackendSession session;
    platform::AppLifecycle lifecycle;

    std::unique_ptr<RechargeFlowModel> openSheet()
    {
        auto flow = std::make_unique<RechargeFlowModel>();
        flow->setCampus(session.campus());
        flow->setLifecycle(&lifecycle);
        flow->setRoom(kRoom);
        flow->start();
        // The callers check the form that came.
        static_cast<void>(
            QTest::qWaitFor([&] { return flow->formView() != RechargeFlowModel::FormView::Skeleton; }, 20000));
        return flow;
    }

    // Ten yuan from the card balance with `password`, up to the end of "确认支付".
    void pay(RechargeFlowModel &flow, const QString &password)
    {
        QCOMPARE(flow.formView(), RechargeFlowModel::FormView::Ready);
        for (const QChar key : u"10.00"_s)
            flow.pressKey(Pad::Amount, QString(key));
        for (const QChar key : password)
            flow.pressKey(Pad::Password, QString(key));
        flow.next();
        QCOMPARE(flow.step(), Step::Confirm);
        flow.confirm();
        QCOMPARE(flow.passwordCount(), 0);
        QTRY_VERIFY_WITH_TIMEOUT(!flow.submitting() && flow.step() != Step::Confirm, 20000);
    }

private slots:
    void initTestCase()
    {
        session.start(platform::platformSecureStorage());
        if (!session.campus())
            return; // skipped, or failed on the way
        // The reading the electricity sheet shows before it opens the payment.
        waitForFuture(session.campus()->loadElectricity(kRoom));
        QCOMPARE(session.campus()->electricity().state().phase, ResourcePhase::ready);
    }

    void cleanupTestCase() { session.signOut(LocalBackendSession::OpenPayment::closed); }

    void paidFromTheCardBalance()
    {
        const auto flow = openSheet();
        const QString before = session.campus()->electricity().state().data->remainingElectricity().value();
        QCOMPARE(flow->needsPassword(), true);
        pay(*flow, u"246810"_s);

        QCOMPARE(flow->step(), Step::Done);
        QCOMPARE(flow->doneTitle(), u"电费充值成功"_s);
        QCOMPARE(flow->donePrefix(), u"¥"_s);
        QCOMPARE(flow->doneAmount(), 10.0);
        // The refresh brings the room's new reading into the detail.
        QTRY_VERIFY_WITH_TIMEOUT(flow->doneDetail() != u"宿舍剩余 "_s + before + u" 度"_s, 20000);
        QVERIFY2(flow->doneDetail().startsWith(u"宿舍剩余 "_s) && flow->doneDetail().endsWith(u" 度"_s),
            qPrintable(flow->doneDetail()));
        QVERIFY(flow->doneDetail().mid(5).chopped(2).toDouble() > before.toDouble());
    }

    void aWrongPasswordComesBackToTheForm()
    {
        const auto flow = openSheet();
        pay(*flow, u"111111"_s);

        QCOMPARE(flow->step(), Step::Form);
        QCOMPARE(session.campus()->payments().phase(), PaymentPhase::failed);
        QVERIFY(!flow->errorText().isEmpty());
        QCOMPARE(flow->errorText(), session.campus()->payments().failureMessage());
        QCOMPARE(flow->passwordCount(), 0);
        QVERIFY(!flow->busy());
    }

    void aBrokenReplyLeavesTheOutcomeOpen()
    {
        session.campus()->payments().beginNewPayment();
        QVERIFY(session.backend().control(
            Json {{"scenario", "malformed"}, {"variant", "bad_tag"}, {"path", "electricity/recharge/pay"}}));
        {
            const auto flow = openSheet();
            pay(*flow, u"246810"_s);
            QCOMPARE(flow->step(), Step::Pending);
            QCOMPARE(session.campus()->payments().phase(), PaymentPhase::outcomeUnknown);
            QVERIFY(!flow->pendingMessage().isEmpty());
            QCOMPARE(flow->pendingMessage(), session.campus()->payments().failureMessage());
            flow->close(); // "稍后再看": the payment stays open
        }

        const auto reopened = openSheet();
        QCOMPARE(reopened->step(), Step::Form);
        QVERIFY(reopened->busy());
        QCOMPARE(reopened->pendingStripTitle(), u"上一笔充值 ¥10.00 尚未确认到账"_s);
        QVERIFY(reopened->disabled());
        QVERIFY(!reopened->submitEnabled());
        reopened->pickAmount(0);
        reopened->pressKey(Pad::Amount, u"5"_s);
        reopened->togglePad(Pad::Password);
        QCOMPARE(reopened->amountText(), QString());
        QCOMPARE(reopened->shownPad(), Pad::None);
    }
};

QIHE_TEST_GUILESS_MAIN(RechargeEndToEndTest)

#include "tst_recharge_end_to_end.moc"
