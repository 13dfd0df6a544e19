// The recharge sheet's view model over the real campus and payment controllers and a fake
// campus backend: the checks of "下一步", the keypads, what each outcome of "确认支付" leads
// to, one order per confirmation, the payment password's short life, the pending payment left
// by an earlier sheet and the lifecycle rules.

#include "campus_scenario.h"
#include "recharge_samples.h"
#include "support/test_main.h"

#include "core/platform/app_lifecycle.h"
#include "features/campus/application/campus_controller.h"
#include "features/campus/presentation/recharge/recharge_flow_model.h"
#include "support/fake_campus_repository.h"

#include <QSignalSpy>
#include <QtTest>

#include <memory>

using namespace qihe;
using namespace qihe::campus;
using namespace qihe::testing;
using namespace Qt::StringLiterals;

using Pad = RechargeFlowModel::Pad;
using Step = RechargeFlowModel::Step;

namespace {

// Converts the shared UTF-16 room constant once, because the model and the controller are given
// the room as a QString.
const QString kSampleRoomText = QString::fromUtf16(kSampleRoom);

// One opened sheet over a scenario that it refers to but does not own. Several Flows can be opened
// in turn on one scenario, and since the payment controller lives in the scenario, a later Flow
// meets whatever payment the earlier one left behind.
struct Flow
{
    CampusScenario &scenario;
    std::unique_ptr<RechargeFlowModel> model = std::make_unique<RechargeFlowModel>();

    // Opens the sheet the way the tests need it: ready for input, with the configuration loaded or
    // failed. A sheet without a room is a card top-up and one with a room is an electricity
    // payment, so the flag decides the kind by setting the room or leaving it out.
    Flow(CampusScenario &scenario, bool electric)
        : scenario(scenario)
    {
        model->setCampus(&scenario.campus());
        model->setLifecycle(&scenario.lifecycle());
        if (electric)
            model->setRoom(kSampleRoomText);
        // The campus, lifecycle and room are in place before start, and settle then lets the
        // configuration load finish; until it has, the form would still be a skeleton.
        model->start();
        scenario.settle();
    }

    // Sends one pressKey per character, refused characters included, so a test can count the
    // haptic signals against the number of keys.
    void type(Pad pad, const QString &keys)
    {
        for (const QChar key : keys)
            model->pressKey(pad, QString(key));
    }

    /// Types ¥10 and the password, and goes on to the confirmation.
    void fillInTen()
    {
        // The password is typed for a card top-up as well, although that kind needs none.
        // confirmOutcome relies on this to show that a card order goes out without a password.
        type(Pad::Amount, u"10"_s);
        type(Pad::Password, u"246810"_s);
        model->next();
    }

    /// Fills in ¥10, confirms it, and lets the payment run.
    void payTen()
    {
        // Runs the whole payment, including any reload that follows it, so on return the phase and
        // step are the final ones for the served reply.
        fillInTen();
        model->confirm();
        scenario.settle();
    }

    // Reads the controller in the scenario instead of the model, so it shows the payment itself
    // and not what this sheet makes of it.
    PaymentPhase phase() const { return scenario.campus().payments().phase(); }
};

} // namespace

// Each test serves a backend reply, opens a Flow on it, drives the model as a user would and then
// compares the model with the controller's phase and the calls the fake repository recorded.
// Nothing asynchronous finishes until settle or releaseCampus, so a check placed before that call
// covers what the model does at once, and a check after it covers the result of the reply.
class RechargeFlowModelTest : public QObject
{
    Q_OBJECT

private:
    // Held by the fixture instead of the test function, so that serve can hand out a reference and
    // cleanup can drop the scenario after the function's own Flows are gone.
    std::unique_ptr<CampusScenario> m_scenario;

    // Replaces the current scenario with a fresh one whose recharge calls answer with the given
    // reply. The reference is valid until the next serve or cleanup. The reply decides the outcome
    // of a payment: "balance_payment" completes it, "h5_url" sends it to the cashier and "network"
    // leaves it unknown.
    CampusScenario &serve(const QString &reply)
    {
        m_scenario = std::make_unique<CampusScenario>();
        serveRecharge(m_scenario->repository(), reply);
        return *m_scenario;
    }

private slots:
    // Qt Test calls this after each test function and after each data row, so no payment state or
    // stored preference carries over into the next row.
    void cleanup() { m_scenario.reset(); }

    // Several rows break two rules at once to fix the order of the checks. With neither amount nor
    // student id, or with neither amount nor password, the expected message is the one about the
    // amount.
    void nextChecksInOrder_data()
    {
        QTest::addColumn<bool>("electric");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<bool>("forOther");
        QTest::addColumn<QString>("other");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("error"); // empty: on to the confirm step

        const QString amountMessage = u"请输入大于 0 的金额，最多两位小数"_s;
        QTest::addRow("no amount") << false << "" << false << "" << "" << amountMessage;
        // The keypad accepts "5." while typing, as keypadRules shows for "1.", so it is next that
        // has to refuse the unfinished number.
        QTest::addRow("a point with nothing after it") << false << "5." << false << "" << "" << amountMessage;
        QTest::addRow("zero") << false << "0" << false << "" << "" << amountMessage;
        QTest::addRow("the amount before the id") << false << "" << true << "" << "" << amountMessage;
        QTest::addRow("another student without an id") << false << "50" << true << "" << "" << u"请输入对方学号"_s;
        QTest::addRow("another student's card") << false << "50" << true << "2023999999" << "" << "";
        // A card top-up passes with an empty password, because the password is checked for the
        // card balance method of the electricity sheet.
        QTest::addRow("own card") << false << "50" << false << "" << "" << "";
        QTest::addRow("the amount before the password") << true << "" << false << "" << "" << amountMessage;
        QTest::addRow("no password") << true << "10" << false << "" << "" << u"请输入一卡通支付密码"_s;
        QTest::addRow("five digits") << true << "10" << false << "" << "24681" << u"请输入 6 位支付密码"_s;
        QTest::addRow("six digits") << true << "10" << false << "" << "246810" << "";
    }

    // Fills the form from the row, calls next once and checks that it either reaches the
    // confirmation or stays on the form with one message. It never confirms, so no payment is
    // sent.
    void nextChecksInOrder()
    {
        QFETCH(bool, electric);
        QFETCH(QString, amount);
        QFETCH(bool, forOther);
        QFETCH(QString, other);
        QFETCH(QString, password);
        QFETCH(QString, error);

        Flow flow(serve(u"h5_url"_s), electric);
        QCOMPARE(flow.model->formView(), RechargeFlowModel::FormView::Ready);
        flow.model->setForOther(forOther);
        flow.type(Pad::Amount, amount);
        flow.type(Pad::Other, other);
        flow.type(Pad::Password, password);
        // Opens a keypad so that the openPad check below has something to see closed; next closes
        // it whether the form passes or not.
        flow.model->togglePad(Pad::Amount);
        // Attached after the typing, so that only a signal from next is counted: one for a
        // refusal, none when the form passes.
        QSignalSpy medium(flow.model.get(), &RechargeFlowModel::mediumHaptic);

        flow.model->next();

        QCOMPARE(flow.model->openPad(), Pad::None);
        QCOMPARE(flow.model->errorText(), error);
        // The password field is marked for a password of the wrong length, but not for an empty
        // one, which has a message of its own.
        QCOMPARE(flow.model->passwordError(), error == u"请输入 6 位支付密码");
        QCOMPARE(medium.count(), error.isEmpty() ? 0 : 1);
        QCOMPARE(flow.model->step(), error.isEmpty() ? Step::Confirm : Step::Form);
        if (error.isEmpty()) {
            // tryAmount may give no value, so it is dereferenced only on the rows whose amount
            // next has accepted.
            QCOMPARE(flow.model->confirmAmount(), u"¥"_s + *tryAmount(amount));
            QCOMPARE(flow.model->confirmTarget(),
                electric ? u"学六公寓 · 312"_s : forOther ? u"学号 2023999999"_s : u"张三 · 2024010101"_s);
        }
        // Any accepted key clears the message.
        flow.model->pressKey(Pad::Amount, u"1"_s);
        // The extra "1" fits each amount in the table: an empty text or "0" becomes "1", "5."
        // becomes "5.1" and "50" becomes "501". On the rows that passed, the message was empty
        // already.
        QCOMPARE(flow.model->errorText(), QString());
    }

    // The last column is the number of keys that must be refused. A refused key leaves the text as
    // it was, and the keys before it stay.
    void keypadRules_data()
    {
        QTest::addColumn<Pad>("pad");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("refused");

        QTest::addRow("a point first") << Pad::Amount << "." << "0." << 0;
        // The zero is accepted first and then replaced by the 5, so both keys count as accepted
        // although one character remains.
        QTest::addRow("a digit replaces a lone zero") << Pad::Amount << "05" << "5" << 0;
        QTest::addRow("five whole digits") << Pad::Amount << "123456" << "12345" << 1;
        QTest::addRow("two decimals") << Pad::Amount << "1.555" << "1.55" << 1;
        QTest::addRow("one point") << Pad::Amount << "1.." << "1." << 1;
        // Seventeen keys are typed; sixteen are kept and the last is refused.
        QTest::addRow("sixteen digits of a student id") << Pad::Other << "12345678901234567" << "1234567890123456" << 1;
        QTest::addRow("six password digits") << Pad::Password << "1234567" << "******" << 1;
    }

    void keypadRules()
    {
        QFETCH(Pad, pad);
        QFETCH(QString, keys);
        QFETCH(QString, text);
        QFETCH(int, refused);

        // Each keypad needs a sheet that has its field: the password needs the electricity sheet,
        // and the student id needs a card top-up for another student.
        Flow flow(serve(u"h5_url"_s), pad == Pad::Password);
        flow.model->setForOther(pad == Pad::Other);
        QSignalSpy medium(flow.model.get(), &RechargeFlowModel::mediumHaptic);
        QSignalSpy selection(flow.model.get(), &RechargeFlowModel::selectionHaptic);

        flow.type(pad, keys);

        // The model is asked for the number of password digits and not for the digits, so the
        // password is compared as that many stars.
        const QString shown = pad == Pad::Amount ? flow.model->amountText()
            : pad == Pad::Other                  ? flow.model->otherText()
                                                 : QString(flow.model->passwordCount(), u'*');
        QCOMPARE(shown, text);
        QCOMPARE(medium.count(), refused);
        // Each key gives exactly one of the two signals. The count goes by keys and not by text
        // length: "." is one accepted key that shows two characters, "0.", and "1.555" is four
        // accepted keys and one refused.
        QCOMPARE(selection.count(), keys.size() - refused);
    }

    void passwordKeypadClosesOnTheSixthDigit()
    {
        Flow flow(serve(u"balance_payment"_s), true);
        flow.model->togglePad(Pad::Password);
        flow.type(Pad::Password, u"24681"_s);
        // Five digits leave the keypad open; the sixth closes it without another toggle.
        QCOMPARE(flow.model->openPad(), Pad::Password);
        flow.type(Pad::Password, u"0"_s);
        QCOMPARE(flow.model->openPad(), Pad::None);
        QCOMPARE(flow.model->passwordCount(), 6);

        // Backspace takes one digit, its long press all of them.
        flow.model->backspace(Pad::Password);
        QCOMPARE(flow.model->passwordCount(), 5);
        flow.model->backspace(Pad::Password, true);
        QCOMPARE(flow.model->passwordCount(), 0);
        // Backspace on an empty password must do nothing, so the count stays at 0 and does not go
        // below it.
        flow.model->backspace(Pad::Password);
        QCOMPARE(flow.model->passwordCount(), 0);
    }

    void oneKeypadAtATime()
    {
        Flow flow(serve(u"h5_url"_s), false);
        flow.model->togglePad(Pad::Amount);
        QCOMPARE(flow.model->shownPad(), Pad::Amount);
        // Toggling a second keypad replaces the first, while toggling the one that is shown closes
        // it.
        flow.model->togglePad(Pad::Other);
        QCOMPARE(flow.model->shownPad(), Pad::Other);
        flow.model->togglePad(Pad::Other);
        QCOMPARE(flow.model->shownPad(), Pad::None);

        // Picking an offered amount closes the keypad; the tile of 50 is selected for "50.00".
        flow.model->togglePad(Pad::Amount);
        flow.model->pickAmount(0);
        QCOMPARE(flow.model->shownPad(), Pad::None);
        QCOMPARE(flow.model->amountText(), u"50"_s);
        // The keys continue the picked text, so "50" becomes "50.00". The tile stays selected
        // because the amounts are equal as values, although the texts differ.
        flow.type(Pad::Amount, u".00"_s);
        QCOMPARE(flow.model->amountOptions().first().toMap().value(u"selected"_s).toBool(), true);
        QCOMPARE(flow.model->submitLabel(), u"下一步 · ¥50.00"_s);
    }

    // The cashier column counts the requests to open the payment page, and the refreshes column
    // counts the balance loads that follow the confirmation. A completed or unknown payment
    // reloads the balance, since money may have moved; a refused one does not.
    void confirmOutcome_data()
    {
        QTest::addColumn<bool>("electric");
        QTest::addColumn<QString>("reply");
        QTest::addColumn<Step>("step");
        QTest::addColumn<PaymentPhase>("phase");
        QTest::addColumn<QString>("error");
        QTest::addColumn<int>("cashier");
        QTest::addColumn<int>("refreshes");

        const QString school = u"学校暂时无法处理"_s;
        QTest::addRow("paid from the card balance") << true << "balance_payment" << Step::Done
                                                    << PaymentPhase::completed << "" << 0 << 1;
        QTest::addRow("wrong password") << true << "rejected:payment_rejected" << Step::Form << PaymentPhase::failed
                                        << school << 0 << 0;
        QTest::addRow("electricity, outcome unknown")
            << true << "network" << Step::Pending << PaymentPhase::outcomeUnknown << "" << 0 << 1;
        // No reload yet, because the payment has still to be made at the cashier.
        // returningToTheForeground covers the reload that comes when the user is back.
        QTest::addRow("card at the cashier") << false << "h5_url" << Step::Pending
                                             << PaymentPhase::awaitingExternalPayment << "" << 1 << 0;
        QTest::addRow("card, outcome unknown")
            << false << "network" << Step::Pending << PaymentPhase::outcomeUnknown << "" << 0 << 1;
        QTest::addRow("card refused") << false << "server" << Step::Form << PaymentPhase::failed << school << 0 << 0;
    }

    void confirmOutcome()
    {
        QFETCH(bool, electric);
        QFETCH(QString, reply);
        QFETCH(Step, step);
        QFETCH(PaymentPhase, phase);
        QFETCH(QString, error);
        QFETCH(int, cashier);
        QFETCH(int, refreshes);

        Flow flow(serve(reply), electric);
        flow.fillInTen();
        QCOMPARE(flow.model->step(), Step::Confirm);
        QSignalSpy cashierRequests(flow.model.get(), &RechargeFlowModel::paymentPageRequested);
        // Opening the sheet may have loaded the balance too, so the refreshes are counted as the
        // difference from this number.
        const int balanceLoads = flow.scenario.calls(u"balance"_s);

        flow.model->confirm();
        // Checked before settle, so the password must be gone from the model while the request is
        // still unanswered, not just after the reply.
        QCOMPARE(flow.model->passwordCount(), 0); // taken at once
        flow.scenario.settle();

        QCOMPARE(flow.phase(), phase);
        QCOMPARE(flow.model->step(), step);
        // The direction is that of the step change: -1 for going back to the form after a failure,
        // 1 for going on to Pending or Done.
        QCOMPARE(flow.model->direction(), step == Step::Form ? -1 : 1);
        QCOMPARE(flow.model->errorText(), error);
        QCOMPARE(flow.model->passwordCount(), 0);
        QCOMPARE(cashierRequests.count(), cashier);
        QCOMPARE(flow.scenario.calls(u"balance"_s) - balanceLoads, refreshes);
        if (step == Step::Done) {
            QCOMPARE(flow.model->doneTitle(), u"电费充值成功"_s);
            QCOMPARE(flow.model->donePrefix(), u"¥"_s);
            QCOMPARE(flow.model->doneAmount(), 10.0);
        }
        if (step == Step::Pending) {
            QCOMPARE(flow.model->pendingMessage(),
                phase == PaymentPhase::outcomeUnknown ? u"学校暂时无法处理"_s
                                                      : u"付款完成后余额会自动更新，到账以校园卡余额为准。"_s);
            // An order is there to return to only when the cashier was opened; a payment whose
            // outcome is unknown has none.
            QCOMPARE(flow.model->hasOrder(), cashier > 0);
        }
        // The password went out with the one request, and nowhere else.
        const FakeCampusRepository &repository = flow.scenario.repository();
        // The repository records calls and arguments side by side, so the index of the payment
        // call also finds what was sent with it. If the call is missing the index is -1, which has
        // to be caught before it is used.
        const qsizetype payment = repository.calls.lastIndexOf(electric ? u"payElectricity"_s : u"createCardOrder"_s);
        QVERIFY(payment >= 0);
        const Json &sent = repository.arguments[payment];
        // fillInTen typed a password on the card sheet too, so this also proves that a card order
        // leaves it out.
        QVERIFY(sent.contains("paymentPassword") == electric);
        if (electric)
            QVERIFY(sent["paymentPassword"] == Json("246810"));
        // The pending payment is stored so that it outlasts the sheet, and the password must not
        // be stored with it. A row that leaves no entry passes as well.
        QVERIFY(!repository.preferences.value(u"pendingPayment"_s).contains(u"246810"_s));
    }

    // A failed payment stays failed in the payment controller after its sheet has gone; the
    // next sheet of the same kind shows why, a sheet of the other kind does not.
    void aFailureShowsOnlyInAFlowOfItsKind_data()
    {
        QTest::addColumn<bool>("failedElectric");
        QTest::addColumn<QString>("reply");
        QTest::addColumn<bool>("nextElectric");
        QTest::addColumn<QString>("error");

        const QString school = u"学校暂时无法处理"_s;
        QTest::addRow("electricity, then electricity") << true << "rejected:payment_rejected" << true << school;
        QTest::addRow("electricity, then a card top-up") << true << "rejected:payment_rejected" << false << "";
        QTest::addRow("card, then a card top-up") << false << "server" << false << school;
        QTest::addRow("card, then electricity") << false << "server" << true << "";
    }

    void aFailureShowsOnlyInAFlowOfItsKind()
    {
        QFETCH(bool, failedElectric);
        QFETCH(QString, reply);
        QFETCH(bool, nextElectric);
        QFETCH(QString, error);

        // Both sheets must share this scenario, because the failure is kept in its payment
        // controller and not in the model.
        CampusScenario &scenario = serve(reply);
        {
            Flow failed(scenario, failedElectric);
            failed.payTen();
            QCOMPARE(failed.phase(), PaymentPhase::failed);
        }
        Flow next(scenario, nextElectric);
        // Opening a sheet leaves a failed payment failed, whichever kind it was; only what the
        // model shows depends on the kind.
        QCOMPARE(next.phase(), PaymentPhase::failed);
        QCOMPARE(next.model->errorText(), error);
        QVERIFY(!next.model->busy());
        // A check of the form's own still shows first, and a key clears it.
        next.model->next();
        QCOMPARE(next.model->errorText(), u"请输入大于 0 的金额，最多两位小数"_s);
        next.type(Pad::Amount, u"1"_s);
        // The key removes the form's own message, and the controller's failure, which was covered
        // by it, shows again. So errorText is not empty here on the rows of the same kind.
        QCOMPARE(next.model->errorText(), error);
    }

    void doneDetailFollowsTheRoomsReading()
    {
        Flow flow(serve(u"balance_payment"_s), true);
        // The room's reading has to be loaded before the payment, since without one the detail
        // falls back to the target, as the next test shows.
        flow.scenario.campus().loadElectricity(kSampleRoomText);
        flow.scenario.settle();
        flow.fillInTen();
        flow.model->confirm();
        // Not settled yet, so this is still the reading from before the payment.
        QCOMPARE(flow.model->doneDetail(), u"宿舍剩余 23.56 度"_s);
        flow.scenario.settle();
        QCOMPARE(flow.model->step(), Step::Done);
        // The refresh brought the new reading: 10.00 at 0.5 is 20 more units.
        QCOMPARE(flow.model->doneDetail(), u"宿舍剩余 43.56 度"_s);
    }

    void doneDetailWithoutTheRoomsReadingIsTheTarget()
    {
        Flow flow(serve(u"balance_payment"_s), true);
        flow.payTen();
        QCOMPARE(flow.model->doneDetail(), u"学六公寓 · 312"_s);
        // The refresh after a payment does not fetch a reading that was never loaded, so the count
        // stays at 0.
        QCOMPARE(flow.scenario.calls(u"electricity"_s), 0);
    }

    void oneOrderPerConfirmation()
    {
        Flow flow(serve(u"balance_payment"_s), true);
        flow.fillInTen();
        // Holds the backend's reply back, so the payment is still under way after settle and the
        // submitting state can be examined.
        flow.scenario.holdCampus();

        flow.model->confirm();
        // The second confirmation comes before any reply and must be ignored; the single
        // payElectricity call below proves it.
        flow.model->confirm();
        flow.scenario.settle();
        QVERIFY(flow.model->submitting());
        QVERIFY(!flow.model->popAllowed());
        flow.model->back(); // no way back while submitting
        QCOMPARE(flow.model->step(), Step::Confirm);

        // The step is Done straight after the release, with no settle in between.
        flow.scenario.releaseCampus();
        QCOMPARE(flow.scenario.calls(u"payElectricity"_s), 1);
        QVERIFY(flow.model->popAllowed());
        QCOMPARE(flow.model->step(), Step::Done);

        // Done: a further confirmation has no open form to act on.
        flow.model->confirm();
        flow.scenario.settle();
        QCOMPARE(flow.scenario.calls(u"payElectricity"_s), 1);
    }

    // Without a next that passed, confirm has nothing to act on: it sends no request and stays on
    // the form.
    void confirmNeedsACheckedForm()
    {
        Flow flow(serve(u"balance_payment"_s), true);
        flow.model->confirm();
        flow.scenario.settle();
        QCOMPARE(flow.scenario.calls(u"payElectricity"_s), 0);
        QCOMPARE(flow.model->step(), Step::Form);
    }

    void methodChangeEmptiesThePassword()
    {
        CampusScenario &scenario = serve(u"balance_payment"_s);
        // A copy of the served handler, taken before it is replaced and captured by value, so the
        // new handler can build on the old answer without calling itself.
        const auto served = scenario.repository().onElectricityRechargeConfig;
        scenario.repository().onElectricityRechargeConfig = [served](const QString &room) {
            ElectricityRechargeConfig base = served(room);
            // The values go in by position, so they must keep the order of Fields. Everything up
            // to the amounts comes from the served configuration; the methods are replaced by two,
            // of which the first needs a password and the second does not.
            ElectricityRechargeConfig::Fields fields {base.room(), base.remainingElectricity(), base.cardBalance(),
                base.price(), base.amountOptions(),
                {PayMethod(u"06"_s, u"校园卡余额"_s, std::nullopt), PayMethod(u"02"_s, u"微信支付"_s, std::nullopt)},
                true, false, QString(), TextMap(), QStringList()};
            return ElectricityRechargeConfig(fields);
        };
        Flow flow(scenario, true);
        QVERIFY(flow.model->needsPassword());
        flow.type(Pad::Password, u"246"_s);

        flow.model->chooseMethod(0); // the chosen one: nothing changes
        QCOMPARE(flow.model->passwordCount(), 3);
        flow.model->chooseMethod(1);
        // The three digits typed for the first method are dropped, not kept for a later change
        // back.
        QCOMPARE(flow.model->passwordCount(), 0);
        QVERIFY(!flow.model->needsPassword());
        QCOMPARE(flow.model->confirmNote(), u"将打开学校收银台付款，到账以校园卡余额为准。"_s);
    }

    void leavingTheForegroundEmptiesThePassword_data()
    {
        QTest::addColumn<Qt::ApplicationState>("state");
        QTest::addRow("inactive") << Qt::ApplicationInactive;
        QTest::addRow("hidden") << Qt::ApplicationHidden;
        QTest::addRow("suspended") << Qt::ApplicationSuspended;
    }

    void leavingTheForegroundEmptiesThePassword()
    {
        QFETCH(Qt::ApplicationState, state);
        Flow flow(serve(u"balance_payment"_s), true);
        flow.type(Pad::Password, u"2468"_s);
        flow.scenario.lifecycle().setState(state);
        // There is no settle before this check: the password must be gone as soon as the state
        // changes, before the system may suspend the app.
        QCOMPARE(flow.model->passwordCount(), 0);
    }

    void returningToTheForeground()
    {
        // Awaiting the cashier: balance and transactions reload whatever the step.
        Flow flow(serve(u"h5_url"_s), false);
        flow.type(Pad::Amount, u"50"_s);
        flow.model->next();
        flow.model->confirm();
        flow.scenario.settle();
        QCOMPARE(flow.phase(), PaymentPhase::awaitingExternalPayment);
        // The app has to leave the foreground first, so that becoming active again is a change of
        // state.
        flow.scenario.lifecycle().setState(Qt::ApplicationInactive);
        // Counted after leaving, so the differences below belong to the return alone.
        const int balance = flow.scenario.calls(u"balance"_s);
        const int transactions = flow.scenario.calls(u"transactions"_s);
        const int configs = flow.scenario.calls(u"cardRechargeConfig"_s);
        flow.scenario.lifecycle().setState(Qt::ApplicationActive);
        flow.scenario.settle();
        QCOMPARE(flow.scenario.calls(u"balance"_s), balance + 1);
        QCOMPARE(flow.scenario.calls(u"transactions"_s), transactions + 1);
        // While a payment waits at the cashier, the return reloads the money figures but not the
        // configuration of the form.
        QCOMPARE(flow.scenario.calls(u"cardRechargeConfig"_s), configs);

        // Idle on the form: the configuration loads again; on another step it does not.
        Flow fresh(serve(u"h5_url"_s), true);
        const int loaded = fresh.scenario.calls(u"electricityRechargeConfig"_s);
        fresh.scenario.lifecycle().setState(Qt::ApplicationInactive);
        fresh.scenario.lifecycle().setState(Qt::ApplicationActive);
        fresh.scenario.settle();
        QCOMPARE(fresh.scenario.calls(u"electricityRechargeConfig"_s), loaded + 1);
        // This moves the sheet to the confirmation, where a reload could change the form that was
        // just checked. The count therefore stays at the one reload made above.
        fresh.fillInTen();
        fresh.scenario.lifecycle().setState(Qt::ApplicationInactive);
        fresh.scenario.lifecycle().setState(Qt::ApplicationActive);
        fresh.scenario.settle();
        QCOMPARE(fresh.scenario.calls(u"electricityRechargeConfig"_s), loaded + 1);
    }

    void aPendingPaymentHoldsTheNextSheet()
    {
        CampusScenario &scenario = serve(u"network"_s);
        {
            Flow first(scenario, false);
            first.type(Pad::Amount, u"10"_s);
            first.model->next();
            first.model->confirm();
            scenario.settle();
            QCOMPARE(first.model->step(), Step::Pending);
            first.model->close();
        }
        // Closing the sheet left the payment open.
        QCOMPARE(scenario.campus().payments().phase(), PaymentPhase::outcomeUnknown);
        // The open payment is also written to the preferences, so it does not depend on the sheet
        // that started it.
        QVERIFY(scenario.repository().preferences.contains(u"pendingPayment"_s));

        Flow next(scenario, false);
        // The new sheet does not jump to the Pending step. It stays on a disabled form, with a
        // strip that names the earlier amount and the reason.
        QCOMPARE(next.model->step(), Step::Form);
        QVERIFY(next.model->busy());
        QVERIFY(next.model->disabled());
        QVERIFY(!next.model->submitEnabled());
        QCOMPARE(next.model->pendingStripTitle(), u"上一笔充值 ¥10.00 尚未确认到账"_s);
        QCOMPARE(next.model->pendingStripMessage(), u"学校暂时无法处理"_s);
        // The reason belongs to the strip, so it must not appear a second time as an error of the
        // form.
        QCOMPARE(next.model->errorText(), QString());
        // Every input is inert.
        next.model->pickAmount(1);
        next.type(Pad::Amount, u"5"_s);
        next.model->togglePad(Pad::Amount);
        next.model->setForOther(true);
        QCOMPARE(next.model->amountText(), QString());
        QCOMPARE(next.model->shownPad(), Pad::None);
        QVERIFY(!next.model->forOther());

        // Gives up following the earlier payment: the controller returns to idle, the form is free
        // again and the stored entry is removed, which is checked after settle.
        next.model->newPayment();
        scenario.settle();
        QCOMPARE(scenario.campus().payments().phase(), PaymentPhase::idle);
        QVERIFY(!next.model->busy());
        QVERIFY(!scenario.repository().preferences.contains(u"pendingPayment"_s));
    }

    void arrivedEndsThePendingPayment()
    {
        Flow flow(serve(u"h5_url"_s), false);
        flow.type(Pad::Amount, u"50"_s);
        flow.model->next();
        flow.model->confirm();
        flow.scenario.settle();
        QCOMPARE(flow.model->step(), Step::Pending);
        QCOMPARE(flow.model->liveBalance(), u"当前余额 ¥56.78"_s);

        // Takes the user's word that the money has come. No reply is awaited and the balance is
        // still 56.78 as before, yet the step is Done and the controller idle at once.
        flow.model->confirmArrived();
        QCOMPARE(flow.model->step(), Step::Done);
        QCOMPARE(flow.model->doneTitle(), u"充值完成"_s);
        QCOMPARE(flow.model->donePrefix(), u"+¥"_s);
        QCOMPARE(flow.model->doneDetail(), u"余额 ¥56.78"_s);
        QCOMPARE(flow.phase(), PaymentPhase::idle);
    }

    void anotherStudentsTopUpShowsNoLiveBalance()
    {
        Flow flow(serve(u"h5_url"_s), false);
        flow.model->setForOther(true);
        flow.type(Pad::Other, u"2023999999"_s);
        flow.type(Pad::Amount, u"50"_s);
        flow.model->next();
        flow.model->confirm();
        flow.scenario.settle();
        // The order is the last recorded call because a payment at the cashier triggers no reload
        // after it.
        QVERIFY(flow.scenario.repository().arguments.last()["otherStudentId"] == Json("2023999999"));
        // The balance known here is that of the user's own card, which would say nothing about
        // money sent to another student.
        QCOMPARE(flow.model->liveBalance(), QString());
    }

    void aCompletedPaymentIsClearedOnOpening()
    {
        CampusScenario &scenario = serve(u"balance_payment"_s);
        {
            Flow first(scenario, true);
            first.payTen();
        }
        QCOMPARE(scenario.campus().payments().phase(), PaymentPhase::completed);
        Flow next(scenario, true);
        // Opening a sheet clears a completed payment, unlike a failed or unknown one, so the old
        // success does not block or colour the new form.
        QCOMPARE(scenario.campus().payments().phase(), PaymentPhase::idle);
        QCOMPARE(next.model->formView(), RechargeFlowModel::FormView::Ready);
        QVERIFY(!next.model->busy());
    }

    void configurationFailure()
    {
        CampusScenario &scenario = serve(u"h5_url"_s);
        // Set before the Flow is built, because its constructor already starts and settles the
        // load.
        scenario.repository().onCardRechargeConfig
            = []() -> CardRechargeConfig { throw CampusFailure(CampusFailureKind::server, u"系统维护中"_s); };
        Flow flow(scenario, false);
        QCOMPARE(flow.model->formView(), RechargeFlowModel::FormView::Failure);
        QCOMPARE(flow.model->loadFailure(), u"系统维护中"_s);
        // Puts the working handlers back in place of the throwing one, so the retry can succeed.
        serveRecharge(scenario.repository(), u"h5_url"_s);
        flow.model->load();
        // A retry drops the failure and shows the skeleton at once, before the new answer has
        // come.
        QCOMPARE(flow.model->formView(), RechargeFlowModel::FormView::Skeleton);
        scenario.settle();
        QCOMPARE(flow.model->formView(), RechargeFlowModel::FormView::Ready);
    }
};

QIHE_TEST_GUILESS_MAIN(RechargeFlowModelTest)

#include "tst_recharge_flow_model.moc"
