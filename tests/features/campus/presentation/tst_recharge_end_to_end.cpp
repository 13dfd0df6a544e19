// The recharge sheet's model over the real campus stack against the local backend: room 6#312
// paid from the card balance with the sample password, a wrong password, and a broken reply to
// the payment that leaves the outcome open for the next sheet.

#include "core/network/platform_client.h"
#include "core/platform/app_lifecycle.h"
#include "core/platform/secure_storage.h"
#include "features/auth/auth/auth_factory.h"
#include "features/campus/campus/campus_controller.h"
#include "features/campus/campus/campus_factory.h"
#include "features/campus/presentation/recharge_flow_model.h"
#include "support/backend_fixture_client.h"
#include "support/memory_secure_storage.h"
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

// Pays for a room's electricity through RechargeFlowModel, with real controllers and the fixture
// backend. Each test opens a fresh sheet with openSheet() and types and confirms a payment with
// pay(), then checks where the sheet ended: Done, back on Form, or Pending. The campus controller
// and its payments() are shared by all the tests and outlive each sheet, so a payment's state
// carries over from one test to the next. The test with the broken reply comes last because it
// leaves a payment open.
const QString kStudent = u"2024010101"_s;
const QString kPassword = u"qihe-demo-2024"_s;
const QString kRoom = u"6#312"_s;

} // namespace

class RechargeEndToEndTest : public QObject
{
    Q_OBJECT

    BackendFixtureClient backend;
    std::shared_ptr<platform::SecureStorage> secure;
    std::unique_ptr<auth::AuthController> auth;
    std::unique_ptr<CampusController> campus;
    platform::AppLifecycle lifecycle;

    std::shared_ptr<network::HttpClient> client() const
    {
        return network::platformClient(network::HttpClientOptions {.baseUrl = backend.origin().toString(),
            .extraCaFile = backend.folder() + u"/certs/ca.pem"_s});
    }

    // Gives the sheet its campus, lifecycle and room before start(), then waits for the skeleton
    // to go. The wait's result is not checked here, since QVERIFY cannot be used in a function
    // that returns a value; a sheet still on the skeleton fails at the first check in pay().
    std::unique_ptr<RechargeFlowModel> openSheet()
    {
        auto flow = std::make_unique<RechargeFlowModel>();
        flow->setCampus(campus.get());
        flow->setLifecycle(&lifecycle);
        flow->setRoom(kRoom);
        flow->start();
        QTest::qWaitFor([&] { return flow->formView() != RechargeFlowModel::FormView::Skeleton; }, 20000);
        return flow;
    }

    // Ten yuan from the card balance with `password`, up to the end of "确认支付".
    void pay(RechargeFlowModel &flow, const QString &password)
    {
        QCOMPARE(flow.formView(), RechargeFlowModel::FormView::Ready);
        // Keys go in one at a time as on the pad, so "10.00" is five presses, the point included.
        for (const QChar key : u"10.00"_s)
            flow.pressKey(Pad::Amount, QString(key));
        for (const QChar key : password)
            flow.pressKey(Pad::Password, QString(key));
        flow.next();
        QCOMPARE(flow.step(), Step::Confirm);
        flow.confirm();
        // Checked before the event loop runs again, so the typed password must be cleared by
        // confirm() itself and not by the reply.
        QCOMPARE(flow.passwordCount(), 0);
        // Waits only for the payment to settle on some step other than Confirm; which step is
        // right is left to the caller.
        QTRY_VERIFY_WITH_TIMEOUT(!flow.submitting() && flow.step() != Step::Confirm, 20000);
    }

private slots:
    void initTestCase()
    {
        if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
            QSKIP("needs the private D-Bus session with a keyring that scripts/test starts");
        QVERIFY2(backend.isValid(), qPrintable(backend.errorString()));
        QVERIFY(backend.control(Json {{"scenario", "campus_reset"}}));
        secure = platform::platformSecureStorage();
        auth = auth::createAuthController(client(), std::make_shared<MemorySecureStorage>());
        QCoro::waitFor(auth->signIn(kStudent, kPassword));
        QCOMPARE(auth->state().phase(), auth::AuthPhase::authenticated);
        campus = createCampusController(auth.get(), client(), secure);
        // The reading the electricity sheet shows before it opens the payment.
        waitForFuture(campus->loadElectricity(kRoom));
        // paidFromTheCardBalance() dereferences this state's data, so the reading must be there
        // before any test runs.
        QCOMPARE(campus->electricity().state().phase, ResourcePhase::ready);
    }

    void cleanupTestCase()
    {
        if (campus) {
            // The last test leaves a payment whose outcome is unknown. It is put aside while the
            // controller is still live, before dispose().
            campus->payments().beginNewPayment(true);
            campus->dispose();
        }
        if (auth && auth->state().phase() == auth::AuthPhase::authenticated)
            QCoro::waitFor(auth->signOut());
        if (auth)
            auth->dispose();
    }

    void paidFromTheCardBalance()
    {
        const auto flow = openSheet();
        // Copied before paying, because the refresh after the payment replaces the reading in the
        // shared state.
        const QString before = campus->electricity().state().data->remainingElectricity().value();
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
        // mid(5) drops "宿舍剩余 " with its space and chopped(2) drops " 度", so "宿舍剩余 12.5 度" gives
        // 12.5. Only a rise is required, not an exact figure.
        QVERIFY(flow->doneDetail().mid(5).chopped(2).toDouble() > before.toDouble());
    }

    void aWrongPasswordComesBackToTheForm()
    {
        const auto flow = openSheet();
        // Six digits like the right password, so the form still goes on to Confirm and the refusal
        // comes only after confirm().
        pay(*flow, u"111111"_s);

        QCOMPARE(flow->step(), Step::Form);
        QCOMPARE(campus->payments().phase(), PaymentPhase::failed);
        QVERIFY(!flow->errorText().isEmpty());
        // The sheet shows the controller's message as it is, without wording of its own.
        QCOMPARE(flow->errorText(), campus->payments().failureMessage());
        QCOMPARE(flow->passwordCount(), 0);
        QVERIFY(!flow->busy());
    }

    void aBrokenReplyLeavesTheOutcomeOpen()
    {
        // The wrong password before this left the shared payments in the failed phase, so a new
        // payment is begun first.
        campus->payments().beginNewPayment();
        // Set before the sheet pays, and limited to the pay path so that the sheet's other
        // requests still get proper replies.
        QVERIFY(backend.control(Json {{"scenario", "malformed"}, {"variant", "bad_tag"},
            {"path", "electricity/recharge/pay"}}));
        {
            // This sheet is destroyed at the end of the block, so the next one can learn of the
            // open payment only from the shared campus controller.
            const auto flow = openSheet();
            pay(*flow, u"246810"_s);
            QCOMPARE(flow->step(), Step::Pending);
            QCOMPARE(campus->payments().phase(), PaymentPhase::outcomeUnknown);
            QVERIFY(!flow->pendingMessage().isEmpty());
            QCOMPARE(flow->pendingMessage(), campus->payments().failureMessage());
            flow->close(); // "稍后再看": the payment stays open
        }

        const auto reopened = openSheet();
        // The new sheet opens on the form, not on Pending; the open payment shows as a strip while
        // the form is locked.
        QCOMPARE(reopened->step(), Step::Form);
        QVERIFY(reopened->busy());
        QCOMPARE(reopened->pendingStripTitle(), u"上一笔充值 ¥10.00 尚未确认到账"_s);
        QVERIFY(reopened->disabled());
        QVERIFY(!reopened->submitEnabled());
        reopened->pickAmount(0);
        reopened->pressKey(Pad::Amount, u"5"_s);
        reopened->togglePad(Pad::Password);
        // All three inputs above were ignored: neither the preset nor the key left an amount, and
        // no pad opened. This keeps a second payment from being started while the first is
        // unsettled.
        QCOMPARE(reopened->amountText(), QString());
        QCOMPARE(reopened->shownPad(), Pad::None);
    }
};

// No window is shown, so a core application without a GUI is enough.
QTEST_GUILESS_MAIN(RechargeEndToEndTest)

#include "tst_recharge_end_to_end.moc"
