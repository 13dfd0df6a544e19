/*
 * Drives PaymentController through card and electricity top-ups against a fake repository and
 * checks that state, repository calls and stored journal agree at each step. A submission waits
 * for the journal to be read, writes its own entry, runs the checks, sends the order and then
 * keeps, rewrites or deletes the entry. The fake logs the calls in order and holds the
 * preferences, which a later controller on the same repository reads back. Replies arrive
 * asynchronously, so a test has to run the event loop, mostly through settle(), before it compares
 * results.
 */
#include "core/async/virtual_timer_source.h"
#include "features/campus/application/payment_controller.h"
#include "features/campus/domain/campus_fixtures.h"
#include "support/event_loop.h"
#include "support/fake_campus_repository.h"
#include "support/test_main.h"

#include <QSignalSpy>
#include <QTest>
#include <QUuid>

#include <stdexcept>

using namespace qihe;
using namespace qihe::campus;
using namespace qihe::testing;
using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// The preference under which the controller stores its journal. It has to match the controller's
// own name, or hasJournal() and journalWrites() would look at nothing.
const QString kJournal = u"pendingPayment"_s;
const QString kRoom = u"B3-0512"_s;
// This message and the two below are spelled out here, unlike the others, which come from the
// controller's constants through msg(). A change of wording in the controller has to be repeated
// here.
const QString kCheckMessage = u"上次充值结果尚未核对，请先查看余额和交易记录"_s;
const QString kRetryMessage = u"上次充值尚未提交，可修改后重试"_s;
const QString kUnreadableMessage = u"无法读取上次充值状态，请核对交易记录后继续"_s;

// Table texts write JSON with single quotes, which become double quotes.
QString q(const char *text)
{
    // Each single quote is replaced, so {'a':'b'} becomes {"a":"b"}. A table text therefore cannot
    // contain an apostrophe.
    return QString::fromUtf8(text).replace(u'\'', u'"');
}

QString msg(const char16_t *text)
{
    // Given no length, fromUtf16() reads up to the terminating zero, so the text has to be
    // null-terminated.
    return QString::fromUtf16(text);
}

CardRechargeConfig sampleCardConfig(const QString &patch = {})
{
    Json json = fixtures::load("card_recharge_config.json");
    // Without a patch the sample is used as it stands. The file is loaded anew on each call, so
    // one case's patch cannot leak into the next.
    if (!patch.isEmpty())
        json = fixtures::patched(std::move(json), patch);
    return CardRechargeConfig::fromJson(json);
}

// The sample offers the card balance ("06") only, preset amounts only (20.00), asks for the payment
// password and requires the custom field "roomCode".
ElectricityRechargeConfig sampleElectricityConfig(const QString &patch = {})
{
    Json json = fixtures::load("electricity_recharge_config.json");
    if (!patch.isEmpty())
        json = fixtures::patched(std::move(json), patch);
    return ElectricityRechargeConfig::fromJson(json);
}

// Adds the pay code "02" beside the card balance "06". The plain sample would turn "02" down in
// the method check, and no cashier order could be reached.
const char *const kWithCashier
    = "{'payMethods':[{'code':'06','name':'校园卡余额'},{'code':'02','name':'微信支付'}]}";

PayMethod method(const QString &code, std::optional<QString> tradeType = std::nullopt)
{
    // The name differs from the configuration's: only code and trade type select a method.
    return PayMethod(code, u"所选方式"_s, std::move(tradeType));
}

QString text(const Json &value)
{
    // Anything but a string, null included, gives a null QString. That equals an empty one in a
    // comparison, so tests that need to tell them apart look at is_null() as well.
    return value.is_string() ? fromUtf8(value.get<std::string>()) : QString();
}

// The order the school sends back for what was asked, to be paid as `type` says.
PaymentOrder orderFor(const Json &args, const QString &type)
{
    // The pay code and the amount are echoed from the request, so only the result type decides how
    // the controller goes on.
    const QString code = text(args["method"]["code"]);
    PaymentResult::Fields result;
    result.type = type;
    result.payCode = code;
    return PaymentOrder(
        text(args["amount"]), PayMethod(code, u"方式"_s, std::nullopt), PaymentResult(result));
}

CampusFailureKind kindNamed(const QString &name)
{
    // The search ends at outcomeUnknown, so that has to remain the last kind and the values have
    // to run on from zero without gaps. A kind added behind it would not be found.
    for (int i = 0; i <= int(CampusFailureKind::outcomeUnknown); ++i) {
        if (nameOf(CampusFailureKind(i)) == name)
            return CampusFailureKind(i);
    }
    // Ends the program, so a misspelt kind in a table cannot pass for another failure. It also
    // explains why no return follows.
    qFatal("unknown failure kind");
}

bool isOrderReply(const QString &reply)
{
    // The controller's own reading of result types draws the line: "h5_url" is known to it and
    // means an order, "network" is not and is taken for a failure kind.
    return paymentResultTypeOf(reply) != PaymentResultType::unsupported;
}

// "html_post", "h5_url", "balance_payment": the order comes back; "kind" or "kind:code": the
// call fails so.
std::function<PaymentOrder(const Json &)> replyWith(const QString &reply)
{
    // Captures the reply by value, because the function is stored in the repository and runs long
    // after this call has returned.
    return [reply](const Json &args) -> PaymentOrder {
        if (isOrderReply(reply))
            return orderFor(args, reply);
        // "network:payment_rejected" splits into the kind "network" and the code
        // "payment_rejected"; plain "network" leaves the code at its default.
        const QStringList parts = reply.split(u':');
        CampusFailure::Details details;
        if (parts.size() > 1)
            details.code = parts[1];
        throw CampusFailure(kindNamed(parts[0]), u"学校暂时无法处理"_s, details);
    };
}

// Runs the event loop until `completion` has happened, then lets the same turn's listeners run.
[[nodiscard]] bool settle(const Completion &completion)
{
    // The limit turns a completion that never comes into a failed check instead of a hang. These
    // passes do not wait for time to go by, so replies that depend on a virtual timer need that
    // timer advanced as well.
    for (int i = 0; i < 1000 && !completion.isFinished(); ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    drainEvents();
    return completion.isFinished();
}

// A password with its own buffer: once nobody holds a copy, it is detached again.
QString heldPassword()
{
    // Built at run time as "pw-7731". A u""_s literal points to static data without a reference
    // count, so isDetached() could not tell whether a copy is still held.
    return QString::fromUtf8("pw-") + QString::number(7731);
}

// What a check case submits and against which configuration.
struct CheckCase
{
    // With ready the configuration loads with the patch applied, with none it is never asked for,
    // and with fails the repository throws, so the resource has a failure and no data.
    enum class Load { ready, none, fails };

    PaymentOperation operation = PaymentOperation::cardRecharge;
    // JSON laid over the sample configuration; empty leaves the sample as it is.
    QString patch;
    Load load = Load::ready;
    // Kept apart from roomText, so that a case can load the configuration for one room and submit
    // for another.
    QString loadedRoom = kRoom;
    QString amountText;
    QString code;
    // Part of what selects a method: the same code with another trade type, or with none, is a
    // different choice.
    std::optional<QString> tradeType;
    /// The other student's id (card) or the payment password (electricity).
    std::optional<QString> extraText;
    QString roomText = kRoom;

    // A card top-up that passes every check, so a case built from it fails only for what it
    // changes. No other student is named, which means paying for oneself.
    static CheckCase card()
    {
        CheckCase c;
        c.amountText = u"50"_s;
        c.code = u"01"_s;
        c.tradeType = u"NATIVE"_s;
        return c;
    }
    // The electricity counterpart: 20 equals the sample's preset amount of 20.00, "06" is its only
    // method, and the password it asks for is supplied.
    static CheckCase electricity()
    {
        CheckCase c;
        c.operation = PaymentOperation::electricity;
        c.amountText = u"20"_s;
        c.code = u"06"_s;
        c.extraText = u"123456"_s;
        return c;
    }
    // Like the functions below, returns a changed copy and leaves the original alone. Calls can be
    // chained, and all rows can share one starting case.
    CheckCase config(const char *jsonPatch) const
    {
        CheckCase c = *this;
        c.patch = q(jsonPatch);
        return c;
    }
    CheckCase loading(Load how) const
    {
        CheckCase c = *this;
        c.load = how;
        return c;
    }
    CheckCase loadedFor(const QString &room) const
    {
        CheckCase c = *this;
        c.loadedRoom = room;
        return c;
    }
    CheckCase amount(const QString &typed) const
    {
        CheckCase c = *this;
        c.amountText = typed;
        return c;
    }
    // Leaving out the trade type clears the one in the starting case. So paidWith("01") on a card
    // case keeps the code but loses "NATIVE", and the method no longer matches.
    CheckCase paidWith(const QString &payCode, std::optional<QString> trade = std::nullopt) const
    {
        CheckCase c = *this;
        c.code = payCode;
        c.tradeType = std::move(trade);
        return c;
    }
    // No value and an empty string are separate inputs here: the first means nothing was given,
    // the second that an empty text was.
    CheckCase extra(std::optional<QString> value) const
    {
        CheckCase c = *this;
        c.extraText = std::move(value);
        return c;
    }
    CheckCase room(const QString &typed) const
    {
        CheckCase c = *this;
        c.roomText = typed;
        return c;
    }
};

} // namespace

// Allows the type to be a column of a test table. The macro has to stand at global scope and ahead
// of its first use in addColumn() or QFETCH().
Q_DECLARE_METATYPE(CheckCase)
Q_DECLARE_METATYPE(qihe::campus::CampusFailureKind)

class TestPaymentController : public QObject
{
    Q_OBJECT

    async::ManualClock clock;
    // Shared with each controller created, so the stored journal outlives a controller and the
    // next one can read it.
    std::shared_ptr<FakeCampusRepository> repo;
    // Held by pointer because interruptedPayment() destroys it in the middle of a payment and then
    // starts another.
    std::unique_ptr<PaymentController> controller;

    // Called a second time within a test, it plays the account's next session: the repository and
    // its preferences are the same, but the journal has not been read yet.
    std::unique_ptr<PaymentController> newController()
    {
        return std::make_unique<PaymentController>(repo, clock);
    }

    // Refers to the current controller's state, so it must not be used between controller.reset()
    // and the creation of the next controller.
    const PaymentState &state() const { return controller->state(); }

    bool hasJournal() const { return repo->preferences.contains(kJournal); }
    // Gives a null string when nothing is stored; hasJournal() is what tells a missing journal
    // from an empty one.
    QString journal() const { return repo->preferences.value(kJournal); }

    // The values written to the journal since call number `from` ("(deleted)" for a deletion).
    QStringList journalWrites(qsizetype from = 0) const
    {
        QStringList writes;
        // The calls and their arguments are parallel lists, so one index serves both.
        for (qsizetype i = from; i < repo->calls.size(); ++i) {
            if (repo->calls[i] == u"writePreference" && text(repo->arguments[i]["name"]) == kJournal) {
                const Json &value = repo->arguments[i]["value"];
                // The repository is handed null to delete a preference, and the log shows that as
                // a marker so that deletions can be compared in sequence with writes.
                writes.append(value.is_null() ? u"(deleted)"_s : text(value));
            }
        }
        return writes;
    }

    Json lastArguments(const QString &call) const
    {
        const qsizetype at = repo->calls.lastIndexOf(call);
        // Null if the call was never made, otherwise the arguments of its most recent occurrence,
        // which after a retry are those of the retry.
        return at < 0 ? Json() : repo->arguments[at];
    }

    // Loads one configuration and reports whether it is usable. The completion also finishes when
    // loading fails, so the phase is checked separately. The first load makes the controller read
    // its journal, which keeps that read out of the calls counted afterwards.
    bool ready(PaymentOperation operation, const QString &room = kRoom)
    {
        const Completion loading = operation == PaymentOperation::cardRecharge
            ? controller->loadCardConfig()
            : controller->loadElectricityConfig(room);
        if (!settle(loading))
            return false;
        return operation == PaymentOperation::cardRecharge
            ? controller->cardConfig().state().phase == ResourcePhase::ready
            : controller->electricityConfig().state().phase == ResourcePhase::ready;
    }

    // The blanks in the defaults are there to be handled: the amount " 50" stays as typed in the
    // journal and goes out as "50.00", while the other student's id is trimmed to "2023011234" for
    // both.
    Completion payCard(const QString &amount = u" 50"_s, std::optional<QString> other = u"  2023011234 "_s)
    {
        return controller->submitCard(amount, method(u"01"_s, u"NATIVE"_s), std::move(other),
            QUrl(u"https://app.example.edu/recharge/back"_s));
    }

    Completion payElectricity(
        std::optional<QString> password, const QString &code = u"06"_s, const QString &amount = u"20"_s)
    {
        // The room is typed with blanks around it and is expected as "B3-0512" in the journal, the
        // state and the order.
        return controller->submitElectricity(amount, method(code), std::move(password), u"  B3-0512 "_s);
    }

    // The journal a submission writes first, with the typed inputs of payCard() and payElectricity().
    static QString writtenJournal(PaymentOperation operation, const QString &operationId)
    {
        // Compared as text, so the order of the keys matters as well as their values. The amount
        // is the default one, so an entry for any other amount cannot be compared with this. A
        // payment password has no place in it.
        return (operation == PaymentOperation::cardRecharge
                ? q("{'operation':'cardRecharge','operationId':'%1','amount':' 50','otherStudentId':"
                    "'2023011234'}")
                : q("{'operation':'electricity','operationId':'%1','amount':'20','room':'B3-0512'}"))
            .arg(operationId);
    }

    static QString retryableJournal(const QString &written)
    {
        // Takes off the closing brace and appends the flag as the last key, so {"a":"b"} becomes
        // {"a":"b","retryable":true}.
        return written.chopped(1) + q(",'retryable':true}");
    }

private slots:
    // Sets up replies that all succeed; a test replaces what it wants to fail. Creating the
    // controller does not read the journal yet, so a test can still put an entry into the
    // preferences afterwards.
    void init()
    {
        repo = std::make_shared<FakeCampusRepository>();
        repo->onCardRechargeConfig = [] { return sampleCardConfig(); };
        repo->onElectricityRechargeConfig = [](const QString &) { return sampleElectricityConfig(); };
        repo->onCardOrder = replyWith(u"html_post"_s);
        // The pay code decides the answer: "06" is paid from the balance at once, anything else
        // leads to a cashier page.
        repo->onPayElectricity = [](const Json &args) {
            return orderFor(args, text(args["method"]["code"]) == u"06" ? u"balance_payment"_s : u"h5_url"_s);
        };
        controller = newController();
    }

    void cleanup()
    {
        // A test may end with replies still held, as the submitting case of beginNewPayment()
        // does. They are let through while the controller and the repository both exist, and only
        // then is the controller destroyed.
        repo->releaseReplies();
        drainEvents();
        controller.reset();
        drainEvents();
        repo.reset();
    }

    // Every outcome of the order call: the phase it leads to, what happens to the journal, and
    // whether the next submission is taken and under which operation id. The journal is always
    // written (and its write awaited) before the order goes out, and listeners hear of the outcome
    // only once the journal says the same.
    void orderOutcome_data()
    {
        QTest::addColumn<PaymentOperation>("operation");
        // Given to replyWith(): a result type for an order that comes back, or a failure kind with
        // an optional code.
        QTest::addColumn<QString>("reply");
        QTest::addColumn<PaymentPhase>("phase");
        // "kept" means the entry written before the order is left as it was, "retryable" that it
        // is rewritten with the flag, and "deleted" that it is removed.
        QTest::addColumn<QString>("journalAfter");
        // "ignored" means that submitting again sends nothing, "same id" that the retry is the
        // same operation to the school, and "new id" that it is a fresh one.
        QTest::addColumn<QString>("next");

        const auto card = PaymentOperation::cardRecharge;
        const auto electricity = PaymentOperation::electricity;
        const auto awaiting = PaymentPhase::awaitingExternalPayment;
        const auto unknown = PaymentPhase::outcomeUnknown;
        const auto failed = PaymentPhase::failed;

        // The order exists but has not been paid, so the journal has to stay and a second order
        // must not go out.
        QTest::addRow("card: cashier order") << card << "html_post" << awaiting << "kept"
                                             << "ignored";
        // The one reply that completes the payment at once. The journal has done its work, yet
        // another top-up needs beginNewPayment() first.
        QTest::addRow("electricity: paid from the balance")
            << electricity << "balance_payment" << PaymentPhase::completed << "deleted"
            << "ignored";
        QTest::addRow("electricity: cashier order") << electricity << "h5_url" << awaiting << "kept"
                                                    << "ignored";
        // A lost connection does not show whether the order arrived. Sending it again could pay
        // twice, so it is blocked.
        QTest::addRow("card: network") << card << "network" << unknown << "kept"
                                       << "ignored";
        // The rejection code counts only with a kind that means a definite answer. With a network
        // failure it proves nothing, and the outcome stays unknown.
        QTest::addRow("card: network, code payment_rejected")
            << card << "network:payment_rejected" << unknown << "kept"
            << "ignored";
        QTest::addRow("electricity: unreadable answer")
            << electricity << "outcomeUnknown" << unknown << "kept"
            << "ignored";
        QTest::addRow("card: signed out meanwhile") << card << "unauthenticated" << unknown << "kept"
                                                    << "ignored";
        QTest::addRow("electricity: forbidden") << electricity << "forbidden" << unknown << "kept"
                                                << "ignored";
        QTest::addRow("card: cancelled") << card << "cancelled" << unknown << "kept"
                                         << "ignored";
        QTest::addRow("card: invalid response") << card << "invalidResponse" << unknown << "kept"
                                                << "ignored";
        // A definite failure: the entry is marked retryable and the id is kept, so that the retry
        // counts as the same operation.
        QTest::addRow("card: server busy") << card << "server" << failed << "retryable"
                                           << "same id";
        QTest::addRow("electricity: refused") << electricity << "rejected:limit" << failed << "retryable"
                                              << "same id";
        QTest::addRow("card: backend refused the input")
            << card << "validation:invalid_input" << failed << "retryable"
            << "same id";
        // This code finishes the operation for good, so its id is given up and a further
        // submission starts with a new one.
        QTest::addRow("electricity: payment_rejected")
            << electricity << "rejected:payment_rejected" << failed << "deleted"
            << "new id";
        QTest::addRow("card: server payment_rejected")
            << card << "server:payment_rejected" << failed << "deleted"
            << "new id";
    }

    void orderOutcome()
    {
        QFETCH(PaymentOperation, operation);
        QFETCH(QString, reply);
        QFETCH(PaymentPhase, phase);
        QFETCH(QString, journalAfter);
        QFETCH(QString, next);

        const bool isCard = operation == PaymentOperation::cardRecharge;
        const QString orderCall = isCard ? u"createCardOrder"_s : u"payElectricity"_s;
        const QString operationKey = isCard ? u"newcard.recharge.create_order"_s : u"newcard.electricity.recharge.pay"_s;
        // Only the cashier reply needs "02"; the other electricity cases pay from the balance. The
        // code has no effect on card cases.
        const QString payCode = reply == u"h5_url" ? u"02"_s : u"06"_s;
        repo->onElectricityRechargeConfig
            = [](const QString &) { return sampleElectricityConfig(q(kWithCashier)); };
        (isCard ? repo->onCardOrder : repo->onPayElectricity) = replyWith(reply);
        // The order call comes after the checks, and without a loaded configuration those would
        // refuse the top-up.
        QVERIFY(ready(operation));

        // The journal is sampled inside the notification itself, since a look after the fact could
        // not show that it had been updated before listeners were told.
        struct Seen
        {
            PaymentPhase phase;
            std::optional<QString> journal;
        };
        QList<Seen> seen;
        connect(controller.get(), &PaymentController::changed, controller.get(), [&] {
            seen.append({controller->phase(), hasJournal() ? std::optional(journal()) : std::nullopt});
        });

        QString password = heldPassword();
        auto submit = [&](const QString &amount) {
            return isCard ? payCard(amount) : payElectricity(password, payCode, amount);
        };
        // Marks the place in the log after the journal read and the configuration load, so that
        // only the submission's own calls are compared.
        const qsizetype from = repo->calls.size();
        const Completion first = submit(isCard ? u" 50"_s : u"20"_s);

        // Submitting: the operation and its new id only; nothing is written before a later turn.
        QCOMPARE(state().phase(), PaymentPhase::submitting);
        QCOMPARE(state().operation(), operation);
        QVERIFY(state().operationId() && !state().operationId()->isEmpty());
        // The typed inputs do not appear in the state until the outcome is known; they are checked
        // further down.
        QVERIFY(!state().amount() && !state().room() && !state().otherStudentId());
        QCOMPARE(repo->calls.size(), from);
        const QString operationId = *state().operationId();
        // The id is a random UUID. fromString() accepts it with or without braces, so the missing
        // braces are checked on their own.
        QCOMPARE(QUuid::fromString(operationId).version(), QUuid::Random);
        QVERIFY(!operationId.startsWith(u'{'));

        // A second submission while one runs gets the first one.
        const Completion second = submit(u"99"_s);
        // The amount of 99 is dropped: the id is unchanged, and the order checked below still
        // carries the first amount.
        QCOMPARE(state().operationId(), operationId);
        QVERIFY(!state().amount());

        QVERIFY(settle(first));
        // The second completion finishes too, so a caller that pressed twice is not left waiting.
        QVERIFY(settle(second));

        // The whole sequence is compared, which shows that the journal comes before the order and
        // that a kept journal is not written again.
        QStringList expectedCalls {u"writePreference"_s, orderCall};
        if (journalAfter != u"kept")
            expectedCalls.append(u"writePreference"_s);
        QCOMPARE(repo->calls.mid(from), expectedCalls);
        const QString written = writtenJournal(operation, operationId);
        QCOMPARE(journalWrites(from).value(0), written);

        const Json order = lastArguments(orderCall);
        QCOMPARE(text(order["operationId"]), operationId);
        // The order carries the amount in normal form, " 50" as "50.00" and "20" as "20.00",
        // whereas the journal keeps what was typed.
        QCOMPARE(text(order["amount"]), isCard ? u"50.00"_s : u"20.00"_s);
        if (isCard) {
            QCOMPARE(text(order["otherStudentId"]), u"2023011234"_s);
            QCOMPARE(text(order["method"]["tradeType"]), u"NATIVE"_s);
        } else {
            QCOMPARE(text(order["room"]), kRoom);
            QCOMPARE(text(order["paymentPassword"]), password);
        }

        QCOMPARE(state().phase(), phase);
        QCOMPARE(state().operation(), operation);
        // Now the inputs are in the state, the amount as typed and the room or student id trimmed,
        // and the field of the other operation stays empty.
        QCOMPARE(state().amount(), isCard ? u" 50"_s : u"20"_s);
        QCOMPARE(state().room(), isCard ? std::nullopt : std::optional(kRoom));
        QCOMPARE(state().otherStudentId(), isCard ? std::optional(u"2023011234"_s) : std::nullopt);
        const bool succeeded = isOrderReply(reply);
        QCOMPARE(state().order().has_value(), succeeded);
        QCOMPARE(state().failure().has_value(), !succeeded);
        if (succeeded) {
            QCOMPARE(controller->paymentResultType(), reply);
        } else {
            // The part before the first colon is the kind, so "rejected:limit" gives "rejected".
            QCOMPARE(state().failure()->kind(), kindNamed(reply.section(u':', 0, 0)));
            QCOMPARE(state().failure()->message(), u"学校暂时无法处理"_s);
            // The thrown failure names no operation; the controller adds the key of the one that
            // ran.
            QCOMPARE(state().failure()->operation(), operationKey);
        }
        // A deleted journal alone does not drop the id: a completed payment deletes its entry and
        // still shows the id. Only the definite rejection loses both.
        const bool idDropped = !succeeded && journalAfter == u"deleted";
        QCOMPARE(state().operationId(), idDropped ? std::nullopt : std::optional(operationId));

        const std::optional<QString> finalJournal = journalAfter == u"kept" ? std::optional(written)
            : journalAfter == u"retryable" ? std::optional(retryableJournal(written))
                                           : std::nullopt;
        QCOMPARE(hasJournal() ? std::optional(journal()) : std::nullopt, finalJournal);

        // Listeners heard two states: submitting, then the outcome with the journal already in place.
        QCOMPARE(seen.size(), 2);
        QCOMPARE(seen[0].phase, PaymentPhase::submitting);
        QCOMPARE(seen[1].phase, phase);
        QCOMPARE(seen[1].journal, finalJournal);

        // The password went out with the one call and is held nowhere now.
        for (const QString &write : journalWrites())
            QVERIFY(!write.contains(password));
        QVERIFY(password.isDetached());

        // The next submission.
        (isCard ? repo->onCardOrder : repo->onPayElectricity) = replyWith(u"html_post"_s);
        const qsizetype before = repo->calls.size();
        // The reply is now a success, so a submission that sends nothing was stopped by the state
        // that the first one left behind.
        QVERIFY(settle(submit(isCard ? u" 50"_s : u"20"_s)));
        if (next == u"ignored") {
            QCOMPARE(repo->calls.size(), before);
            QCOMPARE(state().phase(), phase);
            return;
        }
        // Counts over the whole test: the first order and the retry.
        QCOMPARE(repo->count(orderCall), 2);
        const QString nextId = text(lastArguments(orderCall)["operationId"]);
        // The retry writes its entry afresh, without the retryable flag, before it sends anything.
        // An interruption from here on is again an open outcome.
        QCOMPARE(journalWrites(before).value(0), writtenJournal(operation, nextId));
        if (next == u"same id")
            QCOMPARE(nextId, operationId);
        else
            QVERIFY(!nextId.isEmpty() && nextId != operationId);
    }

    // The checks that run once the journal is written, in their order: a refused top-up sends
    // nothing and leaves a retryable journal behind. An empty message means the top-up goes out.
    void requestChecks_data()
    {
        QTest::addColumn<CheckCase>("input");
        QTest::addColumn<QString>("message");

        using Load = CheckCase::Load;
        // All card rows start from this accepted case, so the message names the one thing changed,
        // or the earlier of two checks where a row breaks two.
        const CheckCase card = CheckCase::card();
        const QString loadConfig = msg(kLoadCardConfigMessage);
        const QString payOther = msg(kPayOtherUnsupportedMessage);
        const QString badAmount = msg(kInvalidAmountMessage);
        const QString methodChanged = msg(kPayMethodChangedMessage);

        QTest::addRow("card: accepted") << card << "";
        QTest::addRow("card: configuration not loaded") << card.loading(Load::none) << loadConfig;
        QTest::addRow("card: configuration failed to load") << card.loading(Load::fails) << loadConfig;
        QTest::addRow("card: other student not allowed")
            << card.config("{'canPayOther':false}").extra(u" 2023011234 "_s) << payOther;
        QTest::addRow("card: other student allowed") << card.extra(u"2023011234"_s) << "";
        // U+3000, the full-width space, counts as blank too. The id is treated as not given, so
        // the ban on paying for others does not apply.
        QTest::addRow("card: blank other student id pays for oneself")
            << card.config("{'canPayOther':false}").extra(u" \u3000"_s) << "";
        // Rows of this form break two rules at once and expect the message of the check that runs
        // first. Reordering the checks in the controller shows up here.
        QTest::addRow("card: other student checked before the amount")
            << card.config("{'canPayOther':false}").extra(u"2023011234"_s).amount(u"abc"_s) << payOther;
        QTest::addRow("card: three decimals") << card.amount(u"12.345"_s) << badAmount;
        QTest::addRow("card: zero") << card.amount(u"0.00"_s) << badAmount;
        QTest::addRow("card: amount checked before the method")
            << card.amount(u"x"_s).paidWith(u"09"_s) << badAmount;
        QTest::addRow("card: unknown pay code") << card.paidWith(u"09"_s) << methodChanged;
        // The code "01" exists, but the sample's method has the trade type "NATIVE" and this
        // choice has none.
        QTest::addRow("card: trade type differs") << card.paidWith(u"01"_s) << methodChanged;
        QTest::addRow("card: no trade type on either side") << card.paidWith(u"02"_s) << "";

        const CheckCase electricity = CheckCase::electricity();
        const QString loadRoom = msg(kLoadRoomConfigMessage);
        const QString password = msg(kPaymentPasswordMessage);
        const QString offered = msg(kOfferedAmountMessage);
        const QString fields = msg(kRequiredFieldsMessage);

        QTest::addRow("electricity: accepted") << electricity << "";
        QTest::addRow("electricity: configuration not loaded") << electricity.loading(Load::none) << loadRoom;
        QTest::addRow("electricity: configuration failed to load")
            << electricity.loading(Load::fails) << loadRoom;
        // The configuration belongs to B3-0512, so for B3-0513 it counts as not loaded and its
        // amounts and fields are not used.
        QTest::addRow("electricity: loaded for another room") << electricity.room(u"B3-0513"_s) << loadRoom;
        // Both sides are trimmed before they are compared, including the tab and the full-width
        // space.
        QTest::addRow("electricity: same room with blanks around")
            << electricity.loadedFor(u" B3-0512\t"_s).room(u"\u3000B3-0512 "_s) << "";
        // The plain sample does not offer "02", so the method is refused before the unreadable
        // amount is looked at.
        QTest::addRow("electricity: method checked before the amount")
            << electricity.paidWith(u"02"_s).amount(u"x"_s) << methodChanged;
        QTest::addRow("electricity: bad amount") << electricity.amount(u"-5"_s) << badAmount;
        QTest::addRow("electricity: amount checked before the password")
            << electricity.amount(u"x"_s).extra(std::nullopt) << badAmount;
        QTest::addRow("electricity: no password") << electricity.extra(std::nullopt) << password;
        QTest::addRow("electricity: empty password") << electricity.extra(QString()) << password;
        // Unlike a room or a student id, a password is not trimmed: a single blank is a value and
        // goes out unchanged.
        QTest::addRow("electricity: blank password is sent as given") << electricity.extra(u" "_s) << "";
        QTest::addRow("electricity: password not asked for")
            << electricity.config("{'needPaymentPassword':false}").extra(std::nullopt) << "";
        // The configuration still asks for a password, but only for payment from the balance, so
        // the cashier method goes through without one.
        QTest::addRow("electricity: cashier needs no password")
            << electricity.config(kWithCashier).paidWith(u"02"_s).extra(std::nullopt) << "";
        QTest::addRow("electricity: password checked before the offer")
            << electricity.extra(std::nullopt).amount(u"25"_s) << password;
        // Typed and offered amounts are compared in normal form: "020.0" becomes 20.00 and equals
        // the preset.
        QTest::addRow("electricity: amount matches the offer once normalised")
            << electricity.amount(u"020.0"_s) << "";
        QTest::addRow("electricity: amount not offered") << electricity.amount(u"25"_s) << offered;
        // The search stops at the unreadable "abc" and does not reach the matching 20 behind it,
        // so the amount counts as not offered.
        QTest::addRow("electricity: unreadable offer ends the search")
            << electricity.config("{'amountOptions':[{'amount':'abc'},{'amount':'20'}]}") << offered;
        QTest::addRow("electricity: later offer matches")
            << electricity.config("{'amountOptions':[{'amount':'10'},{'amount':'20'}]}") << "";
        // With amtInputDisabled false the presets do not bind, and 25 goes out although it is not
        // among them.
        QTest::addRow("electricity: free amount")
            << electricity.config("{'amtInputDisabled':false}").amount(u"25"_s) << "";
        QTest::addRow("electricity: offer checked before the fields")
            << electricity.config("{'requiredCustomFields':['roomCode','meter']}").amount(u"25"_s) << offered;
        // The configuration requires "meter" but supplies no value for it. The values come from
        // the configuration, so the student cannot fill the gap by typing.
        QTest::addRow("electricity: required field missing")
            << electricity.config("{'requiredCustomFields':['roomCode','meter']}") << fields;
        // A required field that holds only blanks is as good as missing.
        QTest::addRow("electricity: required field blank")
            << electricity.config("{'customFields':{'roomCode':' '}}") << fields;
    }

    void requestChecks()
    {
        QFETCH(CheckCase, input);
        QFETCH(QString, message);

        const bool isCard = input.operation == PaymentOperation::cardRecharge;
        const QString orderCall = isCard ? u"createCardOrder"_s : u"payElectricity"_s;
        const QString patch = input.patch;
        // Both hooks are set although a case uses one of them, which saves telling the operations
        // apart here.
        if (input.load == CheckCase::Load::fails) {
            repo->onCardRechargeConfig = []() -> CardRechargeConfig {
                throw CampusFailure(CampusFailureKind::network, u"网络不可用"_s);
            };
            repo->onElectricityRechargeConfig = [](const QString &) -> ElectricityRechargeConfig {
                throw CampusFailure(CampusFailureKind::network, u"网络不可用"_s);
            };
        } else {
            repo->onCardRechargeConfig = [patch] { return sampleCardConfig(patch); };
            repo->onElectricityRechargeConfig
                = [patch](const QString &) { return sampleElectricityConfig(patch); };
        }
        // Reads the journal before the log position is taken. A case that loads no configuration
        // would otherwise have the read among the submission's calls.
        QVERIFY(settle(controller->restorePending()));
        if (input.load != CheckCase::Load::none) {
            QVERIFY(settle(
                isCard ? controller->loadCardConfig() : controller->loadElectricityConfig(input.loadedRoom)));
        }

        const qsizetype from = repo->calls.size();
        const PayMethod chosen = method(input.code, input.tradeType);
        QVERIFY(settle(isCard
                ? controller->submitCard(input.amountText, chosen, input.extraText, std::nullopt)
                : controller->submitElectricity(input.amountText, chosen, input.extraText, input.roomText)));

        const QString written = journalWrites(from).value(0);
        // The entry carries the id that the state shows, whatever the checks decide afterwards.
        QVERIFY(written.contains(*state().operationId()));
        if (message.isEmpty()) {
            QVERIFY2(
                !state().failure(), qPrintable(state().failure() ? state().failure()->message() : QString()));
            // Only the first two calls are compared, because what follows depends on the reply: a
            // payment from the balance goes on to delete the journal, a cashier order does not.
            QCOMPARE(repo->calls.mid(from, 2), (QStringList {u"writePreference"_s, orderCall}));
            const Json sent = lastArguments(orderCall);
            QCOMPARE(text(sent["operationId"]), *state().operationId());
            if (!isCard) {
                QCOMPARE(text(sent["room"]), kRoom);
                QCOMPARE(state().room(), kRoom);
                // A password that was not given goes out as null and not as an empty text, which
                // text() alone would not show.
                QCOMPARE(sent["paymentPassword"].is_null(), !input.extraText.has_value());
                QCOMPARE(text(sent["paymentPassword"]), input.extraText.value_or(QString()));
                // The custom fields of the configuration are sent back in full, with the same
                // names and values, and not just the required ones.
                const TextMap customFields = sampleElectricityConfig(patch).customFields();
                QCOMPARE(qsizetype(sent["customFields"].size()), customFields.size());
                for (const auto &[name, value] : customFields)
                    QCOMPARE(text(sent["customFields"][toUtf8(name)]), value);
            }
            return;
        }
        QCOMPARE(state().phase(), PaymentPhase::failed);
        QVERIFY(state().failure());
        // The refusal comes from the controller itself, so its kind is always validation and the
        // message tells which check failed.
        QCOMPARE(state().failure()->kind(), CampusFailureKind::validation);
        QCOMPARE(state().failure()->message(), message);
        QCOMPARE(state().failure()->operation(),
            isCard ? u"newcard.recharge.create_order"_s : u"newcard.electricity.recharge.pay"_s);
        QCOMPARE(repo->count(orderCall), 0);
        // Exactly two writes: the entry made before the checks, then the same entry with the
        // retryable flag. Nothing was sent, so a retry under the same id is possible.
        QCOMPARE(journalWrites(from), (QStringList {written, retryableJournal(written)}));
        QCOMPARE(journal(), retryableJournal(written));
    }

    // A journal that cannot be stored (nobody signed in, storage trouble) stops the top-up before
    // anything is sent; once storing works again, the retry keeps the operation id.
    void journalWriteFailure_data()
    {
        QTest::addColumn<int>("failure");
        // The number selects which exception the write hook throws.
        QTest::addRow("nobody signed in") << 0;
        QTest::addRow("storage error") << 1;
        QTest::addRow("storage reports a campus failure") << 2;
    }

    void journalWriteFailure()
    {
        QFETCH(int, failure);

        QVERIFY(ready(PaymentOperation::cardRecharge));
        // Only the journal is affected; a write to any other preference goes through.
        repo->onWritePreference = [failure](const QString &name, const std::optional<QString> &) {
            if (name != u"pendingPayment")
                return;
            if (failure == 0)
                throw CampusStateError(msg(kJournalUnsavedMessage));
            if (failure == 1)
                throw std::runtime_error("disk full");
            throw CampusFailure(CampusFailureKind::network, u"网络不可用"_s);
        };
        const qsizetype from = repo->calls.size();
        QVERIFY(settle(payCard()));

        QCOMPARE(state().phase(), PaymentPhase::failed);
        // Whatever was thrown, the student sees one kind and one message. The "network" of the
        // third case must not show through, as it would suggest that the order might have left.
        QCOMPARE(state().failure()->kind(), CampusFailureKind::rejected);
        QCOMPARE(state().failure()->message(), msg(kJournalWriteFailedMessage));
        QCOMPARE(state().failure()->operation(), u"newcard.recharge.create_order"_s);
        QCOMPARE(repo->count(u"createCardOrder"_s), 0);
        // The second write is the attempt to mark the entry retryable. It fails as well, and this
        // second failure must not change the reported outcome.
        QCOMPARE(repo->calls.mid(from), (QStringList {u"writePreference"_s, u"writePreference"_s}));
        QVERIFY(!hasJournal());
        // Nothing was stored, so the id lives on only in the controller's state, and the retry
        // below has to take it from there.
        const QString operationId = state().operationId().value_or(QString());
        QVERIFY(!operationId.isEmpty());

        repo->onWritePreference = nullptr;
        QVERIFY(settle(payCard()));
        QCOMPARE(state().phase(), PaymentPhase::awaitingExternalPayment);
        QCOMPARE(text(lastArguments(u"createCardOrder"_s)["operationId"]), operationId);
        QCOMPARE(journal(), writtenJournal(PaymentOperation::cardRecharge, operationId));
    }

    // The next session finds the journal: an open outcome asks for a check, a certain failure
    // invites a retry, anything unreadable is treated as open.
    void restoresJournal_data()
    {
        // A null string means that no entry is stored at all, which restoresJournal() tells apart
        // with isNull().
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("readFails");
        QTest::addColumn<PaymentPhase>("phase");
        QTest::addColumn<CampusFailureKind>("kind");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("operationId");

        const auto unknown = PaymentPhase::outcomeUnknown;
        // The kind in this row is only a filler; it is compared only when a message is expected.
        QTest::addRow("nothing stored")
            << QString() << false << PaymentPhase::idle << CampusFailureKind::validation << ""
            << "";
        // The entry has no retryable flag, so a new session cannot know whether the student paid
        // and has to ask for a check.
        QTest::addRow("cashier left open")
            << q("{'operation':'cardRecharge','operationId':'op-1','amount':'50','otherStudentId':''}")
            << false << unknown << CampusFailureKind::outcomeUnknown << kCheckMessage << "op-1";
        QTest::addRow("certain failure")
            << q("{'operation':'electricity','operationId':'op-2','amount':'20','room':'B3-0512','retryable':"
                 "true}")
            << false << PaymentPhase::failed << CampusFailureKind::rejected << kRetryMessage << "op-2";
        // Without an id a retry could not be recognised as the same operation. The phase therefore
        // stays unknown and blocks, although the kind and the message are those of a retryable
        // failure.
        QTest::addRow("retryable without an operation id")
            << q("{'operation':'electricity','amount':'20','room':'B3-0512','retryable':true}") << false
            << unknown << CampusFailureKind::rejected << kRetryMessage << "";
        // The amount has to be a string. One field of the wrong type makes the whole entry
        // unreadable, so not even "op-3" is taken over.
        QTest::addRow("amount as a number")
            << q("{'operation':'cardRecharge','operationId':'op-3','amount':50}") << false << unknown
            << CampusFailureKind::outcomeUnknown << kUnreadableMessage << "";
        QTest::addRow("not JSON") << u"{oops"_s << false << unknown << CampusFailureKind::outcomeUnknown
                                  << kUnreadableMessage << "";
        QTest::addRow("read fails") << QString() << true << unknown << CampusFailureKind::outcomeUnknown
                                    << kUnreadableMessage << "";
    }

    void restoresJournal()
    {
        QFETCH(QString, stored);
        QFETCH(bool, readFails);
        QFETCH(PaymentPhase, phase);
        QFETCH(CampusFailureKind, kind);
        QFETCH(QString, message);
        QFETCH(QString, operationId);

        if (!stored.isNull())
            repo->preferences.insert(kJournal, stored);
        if (readFails)
            repo->onReadPreference = [](const QString &) { throw std::runtime_error("keychain locked"); };
        QSignalSpy changed(controller.get(), &PaymentController::changed);

        // Not awaited on purpose of the check below: loading a configuration and restoring again
        // join this read, so the log shows a single one.
        const Completion restore = controller->restorePending();
        QVERIFY(settle(controller->loadCardConfig()));
        QVERIFY(settle(controller->restorePending()));
        QVERIFY(restore.isFinished());
        QCOMPARE(repo->count(u"readPreference"_s), 1);
        QCOMPARE(repo->calls.first(), u"readPreference"_s);

        // A restored entry is announced once, and finding none is not announced at all.
        QCOMPARE(changed.size(), phase == PaymentPhase::idle ? 0 : 1);
        QCOMPARE(state().phase(), phase);
        QCOMPARE(controller->failureMessage(), message);
        if (!message.isEmpty())
            QCOMPARE(state().failure()->kind(), kind);
        QCOMPARE(state().operationId().value_or(QString()), operationId);
        QVERIFY(!state().order());
        if (message == kUnreadableMessage)
            QVERIFY(
                !state().operation() && !state().amount() && !state().room() && !state().otherStudentId());
        // The journal is left alone until the student has dealt with it.
        QCOMPARE(hasJournal(), !stored.isNull());
        QCOMPARE(repo->count(u"writePreference"_s), 0);
    }

    // A submission made before the session's journal is read waits for it, and then follows what
    // the journal says: an unfinished retryable top-up keeps its id, an open one blocks.
    void submitBeforeRestore_data()
    {
        // Null when no entry is stored.
        QTest::addColumn<QString>("stored");
        // True when the submission is taken up and writes its own entry, false when the stored one
        // blocks it.
        QTest::addColumn<bool>("sent");
        // The id expected afterwards; where the submission is taken up, an empty text means a
        // newly made one.
        QTest::addColumn<QString>("operationId");

        QTest::addRow("no journal: new id") << QString() << true << "";
        QTest::addRow("retryable journal: its id again") << q(
            "{'operation':'electricity','operationId':'op-7','amount':'30','room':'B3-0512','retryable':"
            "true}") << true << "op-7";
        // The stored id belongs to a card top-up. Reusing it for electricity would give two
        // different operations one id.
        QTest::addRow("retryable card journal: new id for electricity")
            << q("{'operation':'cardRecharge','operationId':'op-7','amount':'30','retryable':true}") << true
            << "";
        QTest::addRow("open outcome: nothing is sent")
            << q("{'operation':'electricity','operationId':'op-7','amount':'30','room':'B3-0512'}") << false
            << "op-7";
    }

    void submitBeforeRestore()
    {
        QFETCH(QString, stored);
        QFETCH(bool, sent);
        QFETCH(QString, operationId);

        if (!stored.isNull())
            repo->preferences.insert(kJournal, stored);
        QString password = heldPassword();
        const Completion submitted = payElectricity(password);
        // While the journal is unread the submission only waits; it does not show as submitting,
        // because the entry may still block it.
        QCOMPARE(state().phase(), PaymentPhase::idle);
        QVERIFY(settle(submitted));

        QCOMPARE(repo->calls.first(), u"readPreference"_s);
        // Holds on both paths: a submission that the journal blocks lets go of the password too.
        QVERIFY(password.isDetached());
        if (!sent) {
            QCOMPARE(repo->calls, QStringList {u"readPreference"_s});
            QCOMPARE(state().phase(), PaymentPhase::outcomeUnknown);
            QCOMPARE(state().operationId(), operationId);
            return;
        }
        // No configuration was loaded in this session, so the checks refuse it after the journal.
        QCOMPARE(state().failure()->message(), msg(kLoadRoomConfigMessage));
        const QString id = *state().operationId();
        if (operationId.isEmpty())
            QVERIFY(id != u"op-7");
        else
            QCOMPARE(id, operationId);
        // The new entry replaces the stored one and takes the amount from this submission, 20, and
        // not the 30 of the earlier entry, even where the id is reused.
        QCOMPARE(journalWrites().value(0), writtenJournal(PaymentOperation::electricity, id));
    }

    // A retry of the same operation sends the same id; switching operation takes a new one.
    void operationIdFollowsTheOperation()
    {
        QVERIFY(ready(PaymentOperation::electricity));
        QVERIFY(ready(PaymentOperation::cardRecharge));

        // The amount cannot be read, so this fails in the checks and leaves an id that can be
        // retried.
        QVERIFY(settle(payElectricity(u"123456"_s, u"06"_s, u"abc"_s)));
        QCOMPARE(state().phase(), PaymentPhase::failed);
        const QString electricityId = *state().operationId();

        // 25 can be read but is not offered, so it fails at a later check. The id is the same,
        // even though the amount was changed between the tries.
        QVERIFY(settle(payElectricity(u"123456"_s, u"06"_s, u"25"_s)));
        QCOMPARE(state().failure()->message(), msg(kOfferedAmountMessage));
        QCOMPARE(state().operationId(), electricityId);

        QVERIFY(settle(payCard(u"abc"_s)));
        QCOMPARE(state().failure()->message(), msg(kInvalidAmountMessage));
        const QString cardId = *state().operationId();
        QVERIFY(cardId != electricityId);
        // Only the beginning is compared, because this entry holds the amount "abc" and
        // writtenJournal() is made for the default amount.
        QVERIFY(journal().startsWith(q("{'operation':'cardRecharge','operationId':'%1'").arg(cardId)));

        QVERIFY(settle(payCard()));
        QCOMPARE(state().phase(), PaymentPhase::awaitingExternalPayment);
        QCOMPARE(text(lastArguments(u"createCardOrder"_s)["operationId"]), cardId);
        // The successful retry has replaced the retryable entry with a plain one under the same
        // id.
        QCOMPARE(journal(), writtenJournal(PaymentOperation::cardRecharge, cardId));
        QCOMPARE(repo->count(u"payElectricity"_s), 0);
    }

    // Clearing a top-up for a new one: never before the journal is read, never while submitting,
    // and a top-up whose money may be moving only once the student has checked.
    void beginNewPayment_data()
    {
        QTest::addColumn<QString>("situation");
        // Passed to beginNewPayment(): whether the student says the earlier top-up has been
        // checked.
        QTest::addColumn<bool>("checked");
        QTest::addColumn<bool>("cleared");

        // Even a confirmed check does not help here: nobody can have checked an entry that has not
        // been read and shown yet.
        QTest::addRow("before the restore, checked") << "before restore" << true << false;
        QTest::addRow("submitting, checked") << "submitting" << true << false;
        QTest::addRow("cashier open") << "awaiting" << false << false;
        QTest::addRow("cashier open, checked") << "awaiting" << true << true;
        QTest::addRow("outcome unknown") << "unknown" << false << false;
        QTest::addRow("outcome unknown, checked") << "unknown" << true << true;
        QTest::addRow("completed") << "completed" << false << true;
        QTest::addRow("failed") << "failed" << false << true;
        QTest::addRow("idle") << "idle" << false << true;
    }

    void beginNewPayment()
    {
        QFETCH(QString, situation);
        QFETCH(bool, checked);
        QFETCH(bool, cleared);

        if (situation == u"before restore") {
            // No configuration is loaded in this case, since loading one would read the journal
            // and end the situation under test.
            repo->preferences.insert(kJournal, writtenJournal(PaymentOperation::cardRecharge, u"op-1"_s));
        } else {
            QVERIFY(ready(PaymentOperation::cardRecharge));
            QVERIFY(ready(PaymentOperation::electricity));
        }
        if (situation == u"submitting") {
            // Replies are held only after the configurations have loaded, which would otherwise
            // never finish. The payment then stops at its journal write.
            repo->holdReplies();
            (void)payCard();
            drainEvents();
        } else if (situation == u"awaiting") {
            QVERIFY(settle(payCard()));
        } else if (situation == u"unknown") {
            repo->onCardOrder = replyWith(u"network"_s);
            QVERIFY(settle(payCard()));
        } else if (situation == u"completed") {
            // The default reply for "06" is a payment from the balance, which completes at once.
            QVERIFY(settle(payElectricity(u"123456"_s)));
        } else if (situation == u"failed") {
            QVERIFY(settle(payCard(u"abc"_s)));
        }
        // Confirms that a payment was really started, so that a case cannot pass on an idle
        // controller.
        if (situation != u"before restore" && situation != u"idle")
            QVERIFY(state().operationId());

        const PaymentPhase phaseBefore = state().phase();
        const auto idBefore = state().operationId();
        const auto journalBefore = repo->preferences.value(kJournal);
        const qsizetype callsBefore = repo->calls.size();
        QSignalSpy changed(controller.get(), &PaymentController::changed);

        controller->beginNewPayment(checked);
        // The journal is deleted asynchronously, so the log is complete only after the queue has
        // run.
        drainEvents();

        if (!cleared) {
            QCOMPARE(changed.size(), 0);
            QCOMPARE(state().phase(), phaseBefore);
            QCOMPARE(state().operationId(), idBefore);
            QCOMPARE(repo->preferences.value(kJournal), journalBefore);
            // A refused call leaves the repository alone as well: no write and no deletion.
            QCOMPARE(repo->calls.size(), callsBefore);
            if (situation == u"before restore") {
                // The refusal must not spoil the restore that is still to come; the open top-up is
                // found and shown as usual.
                QVERIFY(settle(controller->restorePending()));
                QCOMPARE(state().phase(), PaymentPhase::outcomeUnknown);
                QCOMPARE(controller->failureMessage(), kCheckMessage);
            }
            return;
        }
        QCOMPARE(changed.size(), 1);
        QCOMPARE(state().phase(), PaymentPhase::idle);
        QVERIFY(!state().operation() && !state().operationId() && !state().order() && !state().failure());
        QVERIFY(!state().amount() && !state().room() && !state().otherStudentId());
        // The deletion is sent in every cleared case, also from idle, where nothing was stored.
        QCOMPARE(journalWrites(callsBefore), QStringList {u"(deleted)"_s});
        QVERIFY(!hasJournal());
        // Both configurations are emptied too, so the next top-up has to load its own before it
        // can pass the checks.
        QCOMPARE(controller->cardConfig().state().phase, ResourcePhase::idle);
        QCOMPARE(controller->electricityConfig().state().phase, ResourcePhase::idle);
    }

    // Both configurations wait for the journal, are always fetched afresh, and the electricity one
    // is asked for the trimmed room. Their failures stay in the resource.
    void configurationsLoad()
    {
        // Both loads are requested before the journal has been read, which makes them wait for it.
        const Completion electricity = controller->loadElectricityConfig(u"\t B3-0512 "_s);
        const Completion card = controller->loadCardConfig();
        QVERIFY(settle(electricity));
        QVERIFY(settle(card));
        // One read serves both loads, and they then go out in the order in which they were
        // requested.
        QCOMPARE(repo->calls,
            (QStringList {u"readPreference"_s, u"electricityRechargeConfig"_s, u"cardRechargeConfig"_s}));
        QCOMPARE(text(repo->arguments[1]["room"]), kRoom);
        // The resource is keyed by the trimmed room, which is what a submission's room is later
        // compared with.
        QVERIFY(controller->electricityConfig().state().key == ResourceKey {RoomCacheQuery {kRoom}});
        QCOMPARE(controller->cardConfig().state().phase, ResourcePhase::ready);
        QCOMPARE(controller->cardConfig().operation(), u"newcard.recharge.config"_s);
        QCOMPARE(controller->electricityConfig().operation(), u"newcard.electricity.recharge.config"_s);

        QSignalSpy changed(controller.get(), &PaymentController::changed);
        repo->onCardRechargeConfig
            = []() -> CardRechargeConfig { throw CampusFailure(CampusFailureKind::server, u"系统维护中"_s); };
        // The same room once more: data that has just been loaded is not reused, so the count
        // rises to two.
        QVERIFY(settle(controller->loadElectricityConfig(kRoom)));
        QVERIFY(settle(controller->loadCardConfig()));
        QCOMPARE(repo->count(u"electricityRechargeConfig"_s), 2);
        QCOMPARE(repo->count(u"cardRechargeConfig"_s), 2);
        QCOMPARE(repo->count(u"readPreference"_s), 1);
        QCOMPARE(controller->cardConfig().state().phase, ResourcePhase::failure);
        QCOMPARE(controller->cardConfig().state().failure->operation(), u"newcard.recharge.config"_s);
        // A failed reload keeps the earlier data beside the failure.
        QVERIFY(controller->cardConfig().state().data);
        // Changes in the configurations are not reported through the controller's own signal, so a
        // listener that needs them has to watch the resources.
        QCOMPARE(changed.size(), 0);
        QCOMPARE(state().phase(), PaymentPhase::idle);
    }

    // The session ends (dispose, sign-in change, the controller destroyed) while the payment waits
    // at one of its steps. No listener hears of an outcome, the journal stays until the outcome is
    // known, the password is dropped, and the account's next restore shows what is open.
    void interruptedPayment_data()
    {
        QTest::addColumn<QString>("stage");
        QTest::addColumn<QString>("action");

        // Four stages by three ways of ending give twelve rows, and each stage is a repository
        // call that has not been answered yet.
        for (const char *stage : {"journal write", "order", "journal rewrite", "journal delete"}) {
            for (const char *action : {"dispose", "reset session", "destroy"})
                QTest::addRow("%s, %s", stage, action)
                    << QString::fromLatin1(stage) << QString::fromLatin1(action);
        }
    }

    void interruptedPayment()
    {
        QFETCH(QString, stage);
        QFETCH(QString, action);

        async::VirtualTimerSource timers(clock);
        repo->timers = &timers;
        // Each repository call now takes one virtual second, so the test can stop between any two
        // steps of the payment.
        repo->delay = 1s;
        // Does here what settle() does elsewhere, which would never finish because the replies
        // wait for virtual time. Twenty seconds is the limit.
        const auto run = [&](const Completion &completion) {
            for (int i = 0; i < 20 && !completion.isFinished(); ++i) {
                timers.advance(1s);
                drainEvents();
            }
            return completion.isFinished();
        };
        // Answers the one call in progress and lets the controller start the next.
        const auto step = [&] {
            timers.advance(1s);
            drainEvents();
        };

        // A definite failure makes the second journal write a rewrite. In the other cases the
        // default reply completes the payment, and the second write is a deletion.
        if (stage == u"journal rewrite")
            repo->onPayElectricity = replyWith(u"server"_s);
        QVERIFY(run(controller->loadElectricityConfig(kRoom)));

        QList<PaymentPhase> heard;
        connect(controller.get(), &PaymentController::changed, controller.get(),
            [&] { heard.append(controller->phase()); });
        QString password = heldPassword();
        const Completion submitted = payElectricity(password);
        // Taken now, because one of the actions destroys the controller and its state.
        const QString operationId = *state().operationId();
        const QString written = writtenJournal(PaymentOperation::electricity, operationId);
        drainEvents();

        // Without a step the first journal write is still open. One step finishes it and leaves
        // the order open, and two leave the second journal write open.
        const int steps = stage == u"journal write" ? 0 : stage == u"order" ? 1 : 2;
        for (int i = 0; i < steps; ++i)
            step();
        // Makes sure that the payment is waiting at the intended call; a further call added to the
        // sequence would be noticed here.
        QCOMPARE(repo->calls.last(), stage == u"order" ? u"payElectricity"_s : u"writePreference"_s);
        QCOMPARE(repo->count(u"writePreference"_s), steps == 2 ? 2 : 1);

        if (action == u"dispose")
            controller->dispose();
        else if (action == u"reset session")
            controller->resetSession();
        else
            controller.reset();
        // Five seconds are more than the remaining calls need, so anything the ended session might
        // still do happens before the checks.
        for (int i = 0; i < 5; ++i)
            step();
        QCOMPARE(timers.pendingCount(), size_t(0));
        // Whoever waits for the submission is released even if the controller no longer exists.
        QVERIFY(submitted.isFinished());

        // Resetting the session announces the return to idle. Disposing and destroying announce
        // nothing, and an outcome is heard in none of the cases.
        QCOMPARE(heard,
            action == u"reset session" ? (QList {PaymentPhase::submitting, PaymentPhase::idle})
                                       : QList {PaymentPhase::submitting});
        // A session that ends during the first journal write never sends the order; one that ends
        // later has sent it exactly once.
        QCOMPARE(repo->count(u"payElectricity"_s), steps == 0 ? 0 : 1);
        QVERIFY(password.isDetached());
        // A write already under way still takes effect, so the flag is set or the entry is gone.
        // While the order is open its entry stays plain, because nobody learned the outcome.
        const std::optional<QString> journalLeft = stage == u"journal rewrite"
            ? std::optional(retryableJournal(written))
            : stage == u"journal delete" ? std::nullopt
                                         : std::optional(written);
        QCOMPARE(hasJournal() ? std::optional(journal()) : std::nullopt, journalLeft);

        // The account's next session.
        if (action != u"reset session")
            controller = newController();
        // A reset controller has to read the journal again as a new one does, or the account would
        // not see its open top-up.
        QVERIFY(run(controller->restorePending()));
        if (stage == u"journal delete") {
            QCOMPARE(state().phase(), PaymentPhase::idle);
            return;
        }
        // The plain entry looks the same whether or not the order went out. Ending during the
        // first write is therefore restored as unknown too, although nothing was sent.
        QCOMPARE(state().phase(),
            stage == u"journal rewrite" ? PaymentPhase::failed : PaymentPhase::outcomeUnknown);
        QCOMPARE(controller->failureMessage(), stage == u"journal rewrite" ? kRetryMessage : kCheckMessage);
        QCOMPARE(state().operationId(), operationId);
        QCOMPARE(state().room(), kRoom);
        QCOMPARE(state().amount(), u"20"_s);
    }
};

QIHE_TEST_GUILESS_MAIN(TestPaymentController)
#include "tst_payment_controller.moc"
