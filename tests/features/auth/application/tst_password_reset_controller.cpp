// The password-reset controller on virtual time, over a repository that answers later and can fail.

#include "core/async/later_turn.h"
#include "core/async/sleep_for.h"
#include "core/async/virtual_timer_source.h"
#include "features/auth/application/password_reset_controller.h"
#include "support/event_loop.h"
#include "support/test_main.h"

#include <QSignalSpy>
#include <QTest>

#include <deque>
#include <functional>
#include <map>
#include <stdexcept>

using namespace qihe;
using namespace qihe::auth;
using namespace qihe::testing;
using namespace std::chrono_literals;

namespace {

using Op = PasswordResetOperation;
using Phase = PasswordResetPhase;
using Options = PasswordResetProgress::Options;

// The wall clock's starting instant in the tests. Expiries and cool-downs are computed from the
// manual clock that starts here, so results do not depend on the day the test runs.
const async::Instant kResetStart {std::chrono::seconds(1'800'000'000)};
// The link that live() puts into its options. detailsOfFailures() expects it back once a link
// carried by a failure no longer overrides it.
const QUrl kOfficial(QStringLiteral("https://sso.example.edu/cas/personal/forgotYourPassword?service="));

/// A password-reset repository that records every step and answers it later: on the next loop
/// turn, or after `delay` on `timers`. Answers are queued per operation; a step without one fails
/// with a logic error, so an unexpected request shows in the test.
class FakeResetRepository final : public PasswordResetRepository
{
public:
    // One recorded request. The body is kept as received, so a test can check which fields were
    // sent, with which values and in which order.
    struct Call
    {
        Op operation;
        PasswordResetBody body;
    };
    using Answer = std::function<PasswordResetProgress()>;

    // Filled as soon as a request begins, before its answer is due, so a test can count requests
    // while one is still in flight.
    QList<Call> calls;
    int forgets = 0;
    // Null by default, which makes an answer arrive on the next loop turn. Set it only after
    // enter(): finish() drains the loop without moving virtual time, so a start step that waits on
    // these timers would never end there.
    async::TimerSource *timers = nullptr;
    std::chrono::microseconds delay {0};

    // Queues one successful reply. Replies to the same operation are used first in, first out, and
    // each serves one request, so a test that runs a step twice queues two.
    void answer(Op operation, PasswordResetProgress progress)
    {
        m_answers[operation].push_back([progress] { return progress; });
    }
    // Queues a reply that throws. The throw happens when perform() runs the queued function after
    // its wait, so the failure reaches the caller through the awaited task, as a late backend
    // failure would, not from the call that began the request.
    void fail(Op operation, PasswordResetFailure failure)
    {
        m_answers[operation].push_back([failure]() -> PasswordResetProgress { throw failure; });
    }
    // Queues an error that is not a PasswordResetFailure. The controller must turn it into its own
    // generic failure, since it carries neither a code nor a message meant for the user.
    void failPlainly(Op operation)
    {
        m_answers[operation].push_back(
            []() -> PasswordResetProgress { throw std::runtime_error("bad detail"); });
    }

    // The recorded steps by name, in the order of the requests. Comparing this list checks the
    // count, the kinds and the order at once.
    QStringList operations() const
    {
        QStringList names;
        for (const Call &call : calls)
            names << nameOf(call.operation);
        return names;
    }

    // Records the request, waits, and only then looks for an answer. Because the queue is read
    // after the wait, an answer may still be queued while the request is in flight. Both
    // parameters are taken by value, so they live in the coroutine across the suspension.
    QCoro::Task<PasswordResetProgress> perform(Op operation, PasswordResetBody body) override
    {
        calls.append({operation, std::move(body)});
        if (timers && delay.count() > 0) {
            auto sleeping = async::sleepFor(*timers, delay);
            co_await std::move(sleeping);
        } else {
            co_await async::laterTurn();
        }
        // Indexing creates an empty queue for an operation that has none yet, so the check below
        // covers both an operation never prepared and one whose answers are used up.
        auto &queue = m_answers[operation];
        if (queue.empty())
            throw std::logic_error(std::string("unexpected step ") + nameOf(operation).data());
        // The function is copied out before the pop destroys its element, and the pop comes before
        // the call. An answer that throws is therefore consumed too and cannot be served to the
        // next request.
        const Answer next = queue.front();
        queue.pop_front();
        co_return next();
    }

    // Counts the requests to drop the flow. Tests compare the count to tell a flow that has ended
    // for good from one that may still be resumed or queried.
    void forget() override { ++forgets; }

private:
    // Answers still waiting, per operation. Leftovers do no harm to the next test, since init()
    // builds a new repository for each one.
    std::map<Op, std::deque<Answer>> m_answers;
};

// Builds a backend failure whose message contains its code: "network" gives "后端说明：network". The
// prefix differs from the controller's own texts, so a test can tell a message passed through from
// one made locally.
PasswordResetFailure failure(const QString &code, PasswordResetFailure::Details details = {})
{
    return PasswordResetFailure(code, QStringLiteral("后端说明：") + code, std::move(details));
}

// Joins two texts with a NUL between them. It is added as a separate character because a C string
// ends at its first NUL. withNul("20", "24") has five characters, and withNul("陈", "") ends in the
// NUL.
QString withNul(const char *before, const char *after)
{
    return QString::fromUtf8(before) + QChar(u'\0') + QString::fromUtf8(after);
}

// "key=value" for each member of a body, in order.
QStringList entries(const PasswordResetBody &body)
{
    // The list keeps the order of the body, so a comparison with it fails on a swapped field as
    // well as on a wrong value.
    QStringList list;
    for (const auto &[key, value] : body)
        list << key + QLatin1Char('=') + value;
    return list;
}

} // namespace

// Drives the controller through its public calls. A typical test enters a phase, queues answers in
// the repository, runs a step and checks phase, failure and requests. QtTest runs init() and
// cleanup() around each test and each row of its _data table, so no state passes from one row to
// the next.
class TestPasswordResetController final : public QObject
{
    Q_OBJECT

    std::unique_ptr<async::ManualClock> clock;
    // Time moves in two ways. advance() goes through these timers: it moves the clock with them
    // and fires what is due. Calling clock->advance() moves the wall clock alone and fires
    // nothing, which lets a test check the controller's own comparison with an expiry before the
    // timer acts.
    std::unique_ptr<async::VirtualTimerSource> timers;
    // Shared with the controller, so the test can queue answers and read the calls while the
    // controller uses it, and the repository outlives a controller destroyed in mid-step.
    std::shared_ptr<FakeResetRepository> repo;
    // Holds references or handles to the objects above, so it is created last in init() and
    // destroyed first in cleanup().
    std::unique_ptr<PasswordResetController> controller;
    // How often the controller ran the callback given to it in init(). It must be one after
    // repeated dispose() calls and one after plain destruction.
    int disposeCalls = 0;

    // A live flow: ten minutes left, all three identity fields, every method.
    Options live(std::chrono::seconds expiresIn = 600s) const
    {
        Options options;
        // The expiry is an absolute instant taken from the clock at the moment of this call, not
        // when the reply arrives. live(20s) built at second 80 expires at second 100, even if the
        // reply lands at second 130.
        options.expiresAt = clock->now() + expiresIn;
        options.requiredFields
            = {QStringLiteral("accountName"), QStringLiteral("name"), QStringLiteral("identityNo")};
        options.methods
            = {QStringLiteral("mobile"), QStringLiteral("emailAddress"), QStringLiteral("question")};
        options.maskedMobile = QStringLiteral("138****0101");
        options.maskedEmail = QStringLiteral("l***@stu.example.edu");
        options.question = QStringLiteral("你的小学班主任姓什么？");
        options.officialUrl = kOfficial;
        return options;
    }

    // A live flow in which a code went to the phone.
    Options sent() const
    {
        // verifyCode() accepts a code only for the method it was sent by. runStep() names
        // "mobile", so a test that runs that step needs these options; those of live() would lead
        // to a local refusal.
        Options options = live();
        options.sentMethod = QStringLiteral("mobile");
        return options;
    }

    // Runs the operation to its end on the event loop (virtual time does not move).
    void finish(Completion completion)
    {
        // The bound turns a step that never ends into a test failure instead of a hang. A step
        // that waits on virtual timers cannot end here and needs advance(). A completion that is
        // finished already, such as one from a local refusal, skips the loop.
        for (int i = 0; i < 200 && !completion.isFinished(); ++i)
            drainEvents(1);
        QVERIFY2(completion.isFinished(), "the step did not finish");
    }

    void advance(std::chrono::microseconds by)
    {
        // Firing a timer may only queue further work on the event loop. The drain after it lets
        // that work run, so checks that follow see the settled state.
        timers->advance(by);
        drainEvents();
    }

    // Starts a flow whose start reply is already in `phase`, then forgets the calls so far.
    void enter(Phase phase, Options options)
    {
        // The answer must be queued before start() asks for it. start() leaves a live flow alone,
        // so this helper is for a controller without one, as init() leaves it. The counters are
        // reset at the end, so a test counts only its own requests.
        repo->answer(Op::start, PasswordResetProgress(phase, std::move(options)));
        finish(controller->start());
        QCOMPARE(controller->phase(), phase);
        repo->calls.clear();
        repo->forgets = 0;
    }
    // Uses live(), which has no sent method. Tests that go on to verify a code pass sent()
    // instead.
    void enter(Phase phase) { enter(phase, live()); }

    // Runs `operation` with fixed valid input for it.
    Completion runStep(Op operation)
    {
        // The inputs pass the local checks against the options of sent(): all three identity
        // fields are filled, "mobile" is offered and was used for the code, and the two passwords
        // are equal and 13 bytes long. A refusal after this call therefore comes from the phase, a
        // limit or the backend.
        switch (operation) {
        case Op::start:
            return controller->start();
        case Op::status:
            return controller->refreshStatus();
        case Op::identity:
            return controller->submitIdentity(
                QStringLiteral("2024010101"), QStringLiteral("000000200401010000"), QStringLiteral("林晓舟"));
        case Op::sendCode:
            return controller->sendCode(QStringLiteral("mobile"));
        case Op::verifyCode:
            return controller->verifyCode(QStringLiteral("123456"), QStringLiteral("mobile"));
        case Op::verifyQuestion:
            return controller->verifyQuestion(QStringLiteral("陈"));
        case Op::complete:
            return controller->complete(QStringLiteral("new-pass-2025"), QStringLiteral("new-pass-2025"));
        case Op::abort:
            return controller->abort();
        }
        // Reached only for a value outside the cases above. It returns a finished completion, so
        // finish() does not wait for a step that never began.
        return async::completed();
    }

    // The phase a step expects, with a progress that lets its checks pass.
    void enterFor(Op operation)
    {
        // One set of options serves every phase here. It names a sent method because verifyCode
        // needs it; the other steps do not mind it.
        const Options options = sent();
        switch (operation) {
        case Op::identity:
            enter(Phase::identityPending, options);
            break;
        case Op::sendCode:
        case Op::verifyCode:
        case Op::verifyQuestion:
            enter(Phase::verifyPending, options);
            break;
        case Op::complete:
            enter(Phase::resetPending, options);
            break;
        // Start, status and abort have no pending phase of their own, so an ordinary live flow is
        // used for them.
        default:
            enter(Phase::identityPending, options);
            break;
        }
    }

    // Checks that a step was turned down by the controller itself. No request may have been
    // recorded, so the caller must clear the calls made during its setup first; enter() does that
    // for its own.
    void expectRefusal(const QString &message, const QString &code)
    {
        QVERIFY(repo->calls.isEmpty());
        QVERIFY(controller->state().failure());
        QCOMPARE(controller->failureMessage(), message);
        QCOMPARE(controller->failureCode(), code);
    }

private slots:
    void init()
    {
        // The order matters: the timer source is built on the clock, and the controller takes the
        // repository, the clock and the timers. The callback captures this test object, which
        // outlives the controller.
        clock = std::make_unique<async::ManualClock>(kResetStart);
        timers = std::make_unique<async::VirtualTimerSource>(*clock);
        repo = std::make_shared<FakeResetRepository>();
        disposeCalls = 0;
        controller = std::make_unique<PasswordResetController>(
            repo, [this] { ++disposeCalls; }, *clock, *timers);
    }

    void cleanup()
    {
        // The controller goes first, while everything it uses still exists. The drain then lets
        // work already queued on the loop finish before the repository, the timers and the clock
        // go, the clock last because the timers refer to it.
        controller.reset();
        drainEvents();
        repo.reset();
        timers.reset();
        clock.reset();
    }

    // ---- start ----

    void startRunsTheStartStep()
    {
        // The whole state is copied at each emission. Reading the controller afterwards would show
        // only the last state and hide the starting phase in between.
        QList<PasswordResetState> published;
        connect(controller.get(), &PasswordResetController::stateChanged, this,
            [&] { published.append(controller->state()); });
        QCOMPARE(controller->phase(), Phase::idle);
        QVERIFY(!controller->state().progress());
        // Without progress from the backend the getter gives an empty text, so a caller may ask
        // for it before a flow exists.
        QCOMPARE(controller->state().passwordTips(), QString());

        repo->answer(Op::start, PasswordResetProgress(Phase::identityPending, live()));
        finish(controller->start());

        // Two emissions: one as the step begins, already marked busy, and one for the reply, which
        // brings the new phase and clears the busy mark together. A view never sees the new phase
        // while still busy.
        QCOMPARE(published.size(), 2);
        QCOMPARE(published[0].phase(), Phase::starting);
        QVERIFY(published[0].busyOperation() == Op::start);
        QCOMPARE(published[1].phase(), Phase::identityPending);
        QVERIFY(!published[1].busyOperation());
        QCOMPARE(repo->operations(), QStringList {"start"});
        QVERIFY(repo->calls[0].body.isEmpty());
        QCOMPARE(controller->requiredFields(), live().requiredFields);
        QCOMPARE(controller->officialUrl(), kOfficial);
        QVERIFY(!controller->busy());
    }

    // clang-format off
    void startKeepsALiveFlow_data()
    {
        QTest::addColumn<int>("phase");
        QTest::addColumn<int>("expiresIn"); // seconds; 0 for no expiry
        QTest::addColumn<int>("clockMoves"); // seconds the wall clock moves before start()
        QTest::addColumn<bool>("restarts");
        QTest::addRow("identity pending, expiry ahead") << int(Phase::identityPending) << 600 << 0 << false;
        // The expiry timer has not fired (virtual time did not move), but the expiry has passed.
        QTest::addRow("identity pending, expiry passed") << int(Phase::identityPending) << 600 << 600 << true;
        // Without an expiry the flow does not run out by itself, so it is kept even 9999 seconds
        // later.
        QTest::addRow("verify pending without expiry") << int(Phase::verifyPending) << 0 << 9999 << false;
        // The outcome of the password change is not settled in this phase, so the flow is kept 100
        // seconds past its expiry (700 against 600). A restart would lose the chance to ask how it
        // ended.
        QTest::addRow("unknown, even after its expiry") << int(Phase::unknown) << 600 << 700 << false;
        // A completed flow is over, so start() begins a new one although 600 seconds are left.
        QTest::addRow("completed") << int(Phase::completed) << 600 << 0 << true;
    }
    // clang-format on

    void startKeepsALiveFlow()
    {
        QFETCH(int, phase);
        QFETCH(int, expiresIn);
        QFETCH(int, clockMoves);
        QFETCH(bool, restarts);
        Options options = live();
        if (!expiresIn)
            options.expiresAt.reset();
        enter(Phase(phase), options);
        // Only the wall clock moves, so the expiry timer stays silent and start() has to compare
        // the instants itself. In the 600-second row the clock stands exactly on the expiry, which
        // already counts as passed.
        clock->advance(std::chrono::seconds(clockMoves));

        // Queued for each row, though a kept flow never uses it. If start() wrongly sent a
        // request, the call count below would show it.
        repo->answer(Op::start, PasswordResetProgress(Phase::identityPending, live()));
        finish(controller->start());
        // The count is the telling check: in the row whose expiry has passed, the phase is
        // identityPending both before and after the restart.
        QCOMPARE(repo->calls.size(), restarts ? 1 : 0);
        QCOMPARE(controller->phase(), restarts ? Phase::identityPending : Phase(phase));
    }

    // clang-format off
    void startFailureEndsFailed_data()
    {
        QTest::addColumn<QString>("code"); // empty: an error that is not a PasswordResetFailure
        QTest::addColumn<QString>("message");
        // In a running flow these codes lead to different results: one makes the account
        // unavailable, one asks for a status query, one queries at once. During start there is no
        // flow to save, so each ends in failed.
        for (const char *code : {"account_unavailable", "reset_capacity", "network", "identity_rejected"})
            QTest::addRow("%s", code) << QString::fromLatin1(code)
                                      << QStringLiteral("后端说明：") + QString::fromLatin1(code);
        QTest::addRow("plain error") << QString() << QStringLiteral("未能确认响应，请查询进度");
    }
    // clang-format on

    void startFailureEndsFailed()
    {
        QFETCH(QString, code);
        QFETCH(QString, message);
        // The empty code stands for the plain error, for which the controller supplies the message
        // itself.
        if (code.isEmpty())
            repo->failPlainly(Op::start);
        else
            repo->fail(Op::start, failure(code));
        finish(controller->start());
        QCOMPARE(controller->phase(), Phase::failed);
        QCOMPARE(controller->failureMessage(), message);
        // No status query after a refused start, whatever the code.
        QCOMPARE(repo->operations(), QStringList {"start"});

        // From failed a new flow may start, and a status query is not sent.
        finish(controller->refreshStatus());
        // Still one, the start request from above, since the calls are not cleared in this test:
        // refreshStatus() returned without sending anything.
        QCOMPARE(repo->calls.size(), 1);
        repo->answer(Op::start, PasswordResetProgress(Phase::identityPending, live()));
        finish(controller->start());
        QCOMPARE(controller->phase(), Phase::identityPending);
        // The new flow also removes the failure of the old one; otherwise its message would stay
        // on the first page.
        QVERIFY(!controller->hasFailure());
    }

    // ---- the checks of each step ----

    // clang-format off
    void identityChecks_data()
    {
        // The columns follow the order of submitIdentity(): account name, identity number, name.
        // The body that is sent has a different order: account name, name, identity number. Mind
        // this when adding a row.
        QTest::addColumn<QStringList>("required");
        QTest::addColumn<QString>("accountName");
        QTest::addColumn<QString>("identityNo");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("sent"); // empty: refused locally

        const QStringList all {"accountName", "name", "identityNo"};
        const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80"); // one code point, two UTF-16 units
        // Fields that are not required are still sent, but empty, whatever was typed: "2024", "ID"
        // and "林" become three empty values.
        QTest::addRow("nothing required: three empty values") << QStringList() << "2024" << "ID" << "林"
                                                              << QStringList {"accountName=", "name=", "identityNo="};
        // Trimming covers the ideographic space U+3000 and the tab as well as the plain space.
        QTest::addRow("all required, trimmed")
            << all << " 2024010101 " << QString::fromUtf8("\u3000ID-1\t") << " 林晓舟 "
            << QStringList {"accountName=2024010101", "name=林晓舟", "identityNo=ID-1"};
        QTest::addRow("only the name required") << QStringList {"name"} << "  " << "" << "林"
                                               << QStringList {"accountName=", "name=林", "identityNo="};
        // The controller has no value for a required field it does not know, so it refuses instead
        // of sending an incomplete request.
        QTest::addRow("an unknown field name") << QStringList {"accountName", "studentCard"} << "2024" << "ID"
                                              << "林" << QStringList();
        // The limit is inclusive: 256 characters pass and 257 do not. The rows for the name (128)
        // and the identity number (64) test the same edge.
        QTest::addRow("account name of 256") << QStringList {"accountName"} << QString(256, u'a') << "" << ""
                                            << QStringList {"accountName=" + QString(256, u'a'), "name=",
                                                   "identityNo="};
        QTest::addRow("account name of 257") << QStringList {"accountName"} << QString(257, u'a') << "" << ""
                                            << QStringList();
        // The length is checked before trimming: 1 + 254 + 1 is 256 and passes, then 254
        // characters are sent.
        QTest::addRow("spaces count, are not sent")
            << QStringList {"accountName"} << " " + QString(254, u'a') + " " << "" << ""
            << QStringList {"accountName=" + QString(254, u'a'), "name=", "identityNo="};
        // 1 + 255 + 1 is 257, so this is refused although the trimmed value of 255 would fit.
        QTest::addRow("spaces push it over") << QStringList {"accountName"} << " " + QString(255, u'a') + " " << ""
                                            << "" << QStringList();
        QTest::addRow("spaces only") << QStringList {"accountName"} << "   " << "" << "" << QStringList();
        QTest::addRow("NUL") << QStringList {"accountName"} << withNul("20", "24") << "" << "" << QStringList();
        QTest::addRow("name of 128") << QStringList {"name"} << "" << "" << QString(128, u'林')
                                    << QStringList {"accountName=", "name=" + QString(128, u'林'), "identityNo="};
        QTest::addRow("name of 129") << QStringList {"name"} << "" << "" << QString(129, u'林') << QStringList();
        QTest::addRow("identity number of 64") << QStringList {"identityNo"} << "" << QString(64, u'9') << ""
                                              << QStringList {"accountName=", "name=", "identityNo=" + QString(64, u'9')};
        QTest::addRow("identity number of 65") << QStringList {"identityNo"} << "" << QString(65, u'9') << ""
                                              << QStringList();
        // The limit counts code points. Each emoji takes two UTF-16 units, so the size of this
        // string is 512 while its length for the check is 256.
        QTest::addRow("256 code points in 512 units") << QStringList {"accountName"} << emoji.repeated(256) << ""
                                                     << "" << QStringList {"accountName=" + emoji.repeated(256),
                                                              "name=", "identityNo="};
        // Account name and name are valid; the identity number alone is empty. One missing
        // required field refuses the whole step.
        QTest::addRow("first failing field stops") << all << "2024" << "" << "林" << QStringList();
    }
    // clang-format on

    void identityChecks()
    {
        QFETCH(QStringList, required);
        QFETCH(QString, accountName);
        QFETCH(QString, identityNo);
        QFETCH(QString, name);
        QFETCH(QStringList, sent);
        Options options = live();
        options.requiredFields = required;
        enter(Phase::identityPending, options);

        // Queued for refused rows too. If a check let bad input through, the step would move to
        // verifyPending and fail the comparisons instead of stopping for lack of an answer.
        repo->answer(Op::identity, PasswordResetProgress(Phase::verifyPending, live()));
        finish(controller->submitIdentity(accountName, identityNo, name));
        // An accepted step sends three entries even when all are blank, so an empty list can stand
        // for a refusal without ambiguity.
        if (sent.isEmpty()) {
            expectRefusal(QStringLiteral("请检查身份信息是否填写完整"), QStringLiteral("invalid_input"));
            QCOMPARE(controller->phase(), Phase::identityPending);
            return;
        }
        QCOMPARE(repo->operations(), QStringList {"identity"});
        QCOMPARE(entries(repo->calls[0].body), sent);
        QCOMPARE(controller->phase(), Phase::verifyPending);
    }

    // clang-format off
    void sendCodeChecks_data()
    {
        // The rows list the reasons for a local refusal. When several apply, the last row fixes
        // which one is reported.
        QTest::addColumn<QStringList>("methods");
        QTest::addColumn<int>("cooldown"); // seconds left of the progress's cool-down
        QTest::addColumn<bool>("limitReached");
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("code"); // empty: sent
        QTest::addColumn<QString>("message");

        const QStringList both {"mobile", "emailAddress"};
        QTest::addRow("mobile") << both << 0 << false << "mobile" << "" << "";
        QTest::addRow("e-mail") << both << 0 << false << "emailAddress" << "" << "";
        QTest::addRow("not offered") << QStringList {"mobile"} << 0 << false << "emailAddress" << "invalid_input"
                                    << "请选择可用的验证方式";
        // Being offered is not enough: the question is a way to verify, but no code can be sent by
        // it.
        QTest::addRow("question is never sent") << QStringList {"question", "mobile"} << 0 << false << "question"
                                               << "invalid_input" << "请选择可用的验证方式";
        QTest::addRow("nothing sendable") << QStringList {"question"} << 0 << false << "mobile" << "invalid_input"
                                         << "请选择可用的验证方式";
        QTest::addRow("cool-down") << both << 45 << false << "mobile" << "reset_cooldown" << "请等待冷却结束";
        // Both reasons hold here, and the send limit is reported. Waiting 45 seconds would not
        // help the user, so the cool-down message would mislead.
        QTest::addRow("send limit before cool-down") << both << 45 << true << "mobile" << "reset_send_limit"
                                                    << "本流程发送次数已达上限";
    }
    // clang-format on

    void sendCodeChecks()
    {
        QFETCH(QStringList, methods);
        QFETCH(int, cooldown);
        QFETCH(bool, limitReached);
        QFETCH(QString, method);
        QFETCH(QString, code);
        QFETCH(QString, message);
        Options options = live();
        options.methods = methods;
        enter(Phase::verifyPending, options);
        // The controller learns of the limit from a failed send, so one has to be made first. It
        // must come before the cool-down is set, because a running cool-down would refuse this
        // send locally and the limit would never be reported.
        if (limitReached) {
            // Reached in an earlier send; a later success keeps it.
            repo->fail(Op::sendCode, failure(QStringLiteral("reset_send_limit")));
            finish(controller->sendCode(method));
            QVERIFY(controller->sendLimitReached());
        }
        // The cool-down arrives with a status reply, which replaces the progress but must leave
        // the limit noted above in force.
        if (cooldown) {
            options.cooldownUntil = clock->now() + std::chrono::seconds(cooldown);
            repo->answer(Op::status, PasswordResetProgress(Phase::verifyPending, options));
            finish(controller->refreshStatus());
            QCOMPARE(controller->cooldownSeconds(), cooldown);
        }
        // The setup may have sent a send request and a status query. They are cleared so that the
        // checks below see only the step under test.
        repo->calls.clear();

        repo->answer(Op::sendCode, PasswordResetProgress(Phase::verifyPending, options));
        finish(controller->sendCode(method));
        if (!code.isEmpty()) {
            expectRefusal(message, code);
            return;
        }
        QCOMPARE(repo->operations(), QStringList {"sendCode"});
        QCOMPARE(entries(repo->calls[0].body), QStringList {"method=" + method});
    }

    void sendCodeAfterTheCooldown()
    {
        Options options = live();
        // The cool-down ends at the instant itself, not after it: with the clock moved by exactly
        // 45 seconds, zero are left and the next send goes out. No timer has to fire for that,
        // since the remaining time is computed from the clock on request.
        options.cooldownUntil = clock->now() + 45s;
        enter(Phase::verifyPending, options);
        QCOMPARE(controller->cooldownSeconds(), 45);
        clock->advance(45s);
        QCOMPARE(controller->cooldownSeconds(), 0);
        repo->answer(Op::sendCode, PasswordResetProgress(Phase::verifyPending, live()));
        finish(controller->sendCode(QStringLiteral("mobile")));
        QCOMPARE(repo->operations(), QStringList {"sendCode"});
        // The reply carried no cool-down: none is left.
        QVERIFY(!controller->state().cooldownUntil());
    }

    // clang-format off
    void verifyChecks_data()
    {
        // One table serves both ways to verify. The sent method and the method column matter to
        // the code step only; the question rows leave them empty.
        QTest::addColumn<int>("operation");
        QTest::addColumn<QStringList>("methods");
        QTest::addColumn<QString>("sentMethod");
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("method");
        QTest::addColumn<QStringList>("sent"); // empty: refused
        QTest::addColumn<QString>("message");

        const QStringList all {"mobile", "emailAddress", "question"};
        const int code = int(Op::verifyCode);
        const int question = int(Op::verifyQuestion);
        QTest::addRow("code, trimmed") << code << all << "mobile" << " 123456\n" << "mobile"
                                      << QStringList {"code=123456", "method=mobile"} << "";
        // The code went to the phone, so it may not be presented as the one sent by e-mail,
        // although both methods are offered.
        QTest::addRow("code by another method") << code << all << "mobile" << "123456" << "emailAddress"
                                               << QStringList() << "请核对验证码及发送方式";
        // With no sent method in the progress no code can be valid, however well formed the input
        // is.
        QTest::addRow("no code sent yet") << code << all << "" << "123456" << "mobile" << QStringList()
                                         << "请核对验证码及发送方式";
        QTest::addRow("code of 64") << code << all << "emailAddress" << QString(64, u'7') << "emailAddress"
                                   << QStringList {"code=" + QString(64, u'7'), "method=emailAddress"} << "";
        QTest::addRow("code of 65") << code << all << "mobile" << QString(65, u'7') << "mobile" << QStringList()
                                   << "请核对验证码及发送方式";
        // Blank input counts as missing: a space and a tab leave nothing after trimming.
        QTest::addRow("blank code") << code << all << "mobile" << " \t" << "mobile" << QStringList()
                                   << "请核对验证码及发送方式";
        // The answer needs no earlier send, so the empty sent method does not stop it.
        QTest::addRow("answer, trimmed") << question << all << "" << QString::fromUtf8("\u3000陈 ") << ""
                                        << QStringList {"answer=陈"} << "";
        QTest::addRow("question not offered") << question << QStringList {"mobile"} << "" << "陈" << ""
                                             << QStringList() << "请检查密保答案";
        // The limit counts characters, not bytes: these 512 take 1536 bytes in UTF-8 and still
        // pass. One more is refused in the row for 513.
        QTest::addRow("answer of 512") << question << all << "" << QString(512, u'陈') << ""
                                      << QStringList {"answer=" + QString(512, u'陈')} << "";
        QTest::addRow("answer of 513") << question << all << "" << QString(513, u'陈') << "" << QStringList()
                                      << "请检查密保答案";
        QTest::addRow("answer with NUL") << question << all << "" << withNul("陈", "") << "" << QStringList()
                                        << "请检查密保答案";
    }
    // clang-format on

    void verifyChecks()
    {
        QFETCH(int, operation);
        QFETCH(QStringList, methods);
        QFETCH(QString, sentMethod);
        QFETCH(QString, input);
        QFETCH(QString, method);
        QFETCH(QStringList, sent);
        QFETCH(QString, message);
        Options options = live();
        options.methods = methods;
        options.sentMethod = sentMethod;
        enter(Phase::verifyPending, options);

        // Queued under the operation of the row. If the controller sent the wrong one, it would
        // find no answer and the phase would not reach resetPending.
        repo->answer(Op(operation), PasswordResetProgress(Phase::resetPending, live()));
        finish(Op(operation) == Op::verifyCode ? controller->verifyCode(input, method)
                                               : controller->verifyQuestion(input));
        if (sent.isEmpty()) {
            expectRefusal(message, QStringLiteral("invalid_input"));
            return;
        }
        QCOMPARE(entries(repo->calls[0].body), sent);
        QCOMPARE(controller->phase(), Phase::resetPending);
    }

    // clang-format off
    void completeChecks_data()
    {
        QTest::addColumn<QString>("newPassword");
        QTest::addColumn<QString>("confirmation");
        QTest::addColumn<bool>("sent");

        // A CJK character is 3 bytes in UTF-8.
        QTest::addRow("245 bytes") << QString(81, u'密') + "ab" << QString(81, u'密') + "ab" << true;
        // 82 times 3 is 246, one byte over the limit. The row above lands on it exactly: 81 times
        // 3, plus 2 for "ab", is 245. Counted in characters both would be far below, so these rows
        // show that bytes are meant.
        QTest::addRow("246 bytes") << QString(82, u'密') << QString(82, u'密') << false;
        // Passwords are not trimmed: three spaces are not empty and are sent unchanged. The other
        // inputs would be refused as blank.
        QTest::addRow("spaces only, as typed") << "   " << "   " << true;
        // The two texts differ only in the outer spaces. Trimming before the comparison would make
        // them equal and accept a password that was not typed the same way twice.
        QTest::addRow("not trimmed to match") << " pass-2025 " << "pass-2025" << false;
        QTest::addRow("empty") << "" << "" << false;
        QTest::addRow("NUL") << withNul("pass", "2025") << withNul("pass", "2025") << false;
    }
    // clang-format on

    void completeChecks()
    {
        QFETCH(QString, newPassword);
        QFETCH(QString, confirmation);
        QFETCH(bool, sent);
        enter(Phase::resetPending);
        // A completed reply is queued even for the refused rows, so a check that fails to hold
        // would show as a change of phase.
        repo->answer(Op::complete, PasswordResetProgress(Phase::completed, live()));
        finish(controller->complete(confirmation, newPassword));
        if (!sent) {
            expectRefusal(
                QStringLiteral("请确认两次密码相同、非空且不超过 245 字节"), QStringLiteral("invalid_input"));
            QCOMPARE(controller->phase(), Phase::resetPending);
            return;
        }
        QCOMPARE(entries(repo->calls[0].body),
            (QStringList {"newPassword=" + newPassword, "confirmPassword=" + confirmation}));
        QCOMPARE(controller->phase(), Phase::completed);
    }

    // ---- the step guard ----

    // clang-format off
    void stepGuard_data()
    {
        QTest::addColumn<int>("phase");
        QTest::addColumn<int>("operation");
        QTest::addColumn<bool>("expiryPassed");
        QTest::addColumn<QString>("code");
        QTest::addColumn<int>("phaseAfter");

        // Each step belongs to a phase, and outside it the controller refuses without asking the
        // backend and keeps its phase. The first four rows cover steps that are too early, too
        // late or follow a completed flow.
        QTest::addRow("send code in identity") << int(Phase::identityPending) << int(Op::sendCode) << false
                                              << "reset_out_of_order" << int(Phase::identityPending);
        QTest::addRow("identity in verify") << int(Phase::verifyPending) << int(Op::identity) << false
                                           << "reset_out_of_order" << int(Phase::verifyPending);
        QTest::addRow("complete in verify") << int(Phase::verifyPending) << int(Op::complete) << false
                                           << "reset_out_of_order" << int(Phase::verifyPending);
        QTest::addRow("verify in completed") << int(Phase::completed) << int(Op::verifyQuestion) << false
                                            << "reset_out_of_order" << int(Phase::completed);
        QTest::addRow("expiry passed") << int(Phase::verifyPending) << int(Op::verifyQuestion) << true
                                      << "reset_expired" << int(Phase::expired);
        // The step would also be out of order, but the expiry is checked first. The user is told
        // to start again instead of to query a flow that has ended.
        QTest::addRow("expiry passed, wrong step") << int(Phase::verifyPending) << int(Op::identity) << true
                                                  << "reset_expired" << int(Phase::expired);
        // In unknown the expiry is not applied, so the step is refused for its order only and the
        // phase stays, leaving the status query open.
        QTest::addRow("unknown ignores the expiry") << int(Phase::unknown) << int(Op::complete) << true
                                                   << "reset_out_of_order" << int(Phase::unknown);
    }
    // clang-format on

    void stepGuard()
    {
        QFETCH(int, phase);
        QFETCH(int, operation);
        QFETCH(bool, expiryPassed);
        QFETCH(QString, code);
        QFETCH(int, phaseAfter);
        enter(Phase(phase));
        // Moves the clock to exactly the expiry set by live() without firing the timer. The guard
        // of the step itself has to notice it and end the flow.
        if (expiryPassed)
            clock->advance(600s);
        finish(runStep(Op(operation)));
        const QString message = code == QLatin1String("reset_expired")
            ? QStringLiteral("流程已过期，请重新开始")
            : QStringLiteral("请先查询当前进度");
        expectRefusal(message, code);
        QCOMPARE(controller->phase(), Phase(phaseAfter));
        // Ending the flow as expired also makes the repository drop it, once. A step refused for
        // its order must not, since the flow goes on.
        QCOMPARE(repo->forgets, code == QLatin1String("reset_expired") ? 1 : 0);
    }

    void needsStatusRefusesStepsUntilAStatusQuerySucceeds()
    {
        // A network failure leaves open whether the backend took the step. The test follows the
        // resulting lock: the phase stays, further steps are refused, a failed status query does
        // not lift it, and a successful one does.
        enter(Phase::identityPending);
        repo->fail(Op::identity, failure(QStringLiteral("network")));
        finish(runStep(Op::identity));
        QCOMPARE(controller->phase(), Phase::identityPending);
        QVERIFY(controller->needsStatus());
        QCOMPARE(controller->failureCode(), QStringLiteral("network"));

        // Without this the failed request from above would still be listed and expectRefusal()
        // could not tell that the second attempt stayed local.
        repo->calls.clear();
        finish(runStep(Op::identity));
        expectRefusal(QStringLiteral("请先查询当前进度"), QStringLiteral("reset_out_of_order"));
        // Typing keeps the banner while a status query is needed.
        controller->clearFailureOnEdit();
        QVERIFY(controller->hasFailure());

        repo->fail(Op::status, failure(QStringLiteral("network")));
        finish(controller->refreshStatus());
        QVERIFY(controller->needsStatus());

        repo->answer(Op::status, PasswordResetProgress(Phase::identityPending, live()));
        finish(controller->refreshStatus());
        // A successful query lifts the lock and removes the old failure together, after which the
        // same step is accepted again.
        QVERIFY(!controller->needsStatus());
        QVERIFY(!controller->hasFailure());

        repo->calls.clear();
        repo->answer(Op::identity, PasswordResetProgress(Phase::verifyPending, live()));
        finish(runStep(Op::identity));
        QCOMPARE(repo->operations(), QStringList {"identity"});
        QCOMPARE(controller->phase(), Phase::verifyPending);
    }

    // clang-format off
    void rateLimits_data()
    {
        // Verifying by code and by question share one limit, so switching between them gives no
        // extra attempts. Sending has its own limit, independent of it.
        QTest::addColumn<int>("limited");
        QTest::addColumn<int>("other");
        QTest::addColumn<bool>("otherRefused");
        QTest::addRow("code limit holds the question") << int(Op::verifyCode) << int(Op::verifyQuestion) << true;
        QTest::addRow("question limit holds the code") << int(Op::verifyQuestion) << int(Op::verifyCode) << true;
        QTest::addRow("code limit leaves sending") << int(Op::verifyCode) << int(Op::sendCode) << false;
        QTest::addRow("send limit leaves verifying") << int(Op::sendCode) << int(Op::verifyCode) << false;
    }
    // clang-format on

    void rateLimits()
    {
        QFETCH(int, limited);
        QFETCH(int, other);
        QFETCH(bool, otherRefused);
        enterFor(Op(limited));
        repo->fail(
            Op(limited), failure(QStringLiteral("reset_account_rate_limited"), {.retryAfterSeconds = 30}));
        finish(runStep(Op(limited)));
        // The overall figure reports the limit in force, while the three below it show which group
        // of steps it belongs to.
        QCOMPARE(controller->rateLimitSeconds(), 30);
        const bool verifyLimit = Op(limited) != Op::sendCode;
        QCOMPARE(controller->verifyRateSeconds(), verifyLimit ? 30 : 0);
        QCOMPARE(controller->sendRateSeconds(), verifyLimit ? 0 : 30);
        QCOMPARE(controller->identityRateSeconds(), 0);
        QVERIFY(!controller->needsStatus());

        repo->calls.clear();
        finish(runStep(Op(limited)));
        expectRefusal(
            QStringLiteral("请求过于频繁，请稍后重试"), QStringLiteral("reset_account_rate_limited"));

        // The reply keeps the phase and the sent method, because the limited step is run again
        // later. With live() a code would be refused then for lack of a sent method, and the test
        // would fail for the wrong reason.
        repo->answer(Op(other), PasswordResetProgress(Phase::verifyPending, sent()));
        finish(runStep(Op(other)));
        QCOMPARE(repo->calls.size(), otherRefused ? 0 : 1);

        // The limit lasts the 30 seconds named by the failure and ends at that instant: zero are
        // left and the step reaches the backend again.
        clock->advance(30s);
        QCOMPARE(controller->rateLimitSeconds(), 0);
        repo->calls.clear();
        repo->answer(Op(limited), PasswordResetProgress(Phase::verifyPending, sent()));
        finish(runStep(Op(limited)));
        QCOMPARE(repo->calls.size(), 1);
    }

    // ---- failures from the backend ----

    // clang-format off
    void failureMapping_data()
    {
        // Each row gives a step, the code it fails with, the phase that follows, whether a status
        // query is then required, and whether the repository drops the flow. The same code may
        // lead to different results depending on the step.
        QTest::addColumn<int>("operation");
        QTest::addColumn<QString>("code");
        QTest::addColumn<int>("phase");
        QTest::addColumn<bool>("needsStatus");
        QTest::addColumn<bool>("forgotten");

        const int identity = int(Op::identity);
        const int send = int(Op::sendCode);
        const int code = int(Op::verifyCode);
        const int question = int(Op::verifyQuestion);
        const int complete = int(Op::complete);
        const int idp = int(Phase::identityPending);
        const int vp = int(Phase::verifyPending);
        const int rp = int(Phase::resetPending);
        // Results that end the flow for good also forget it, and they need no status query because
        // nothing is left in doubt.
        QTest::addRow("unavailable") << identity << "account_unavailable" << int(Phase::unavailable) << false << true;
        QTest::addRow("flow expired") << send << "reset_expired" << int(Phase::expired) << false << true;
        QTest::addRow("identity attempts used up")
            << identity << "reset_identity_attempts_exceeded" << int(Phase::expired) << false << true;
        QTest::addRow("code attempts used up")
            << code << "reset_code_attempts_exceeded" << int(Phase::expired) << false << true;
        QTest::addRow("verification failed") << question << "verification_failed" << int(Phase::expired) << false
                                            << true;
        // A plain rejection has a clear outcome: the user corrects the input and tries again in
        // the same phase, with no query in between.
        QTest::addRow("code rejected") << code << "code_rejected" << vp << false << false;
        QTest::addRow("question rejected") << question << "question_rejected" << vp << false << false;
        QTest::addRow("send limit") << send << "reset_send_limit" << vp << false << false;
        QTest::addRow("password rejected") << complete << "password_rejected" << rp << false << false;
        // Before the last step nothing has been changed at the school, so the flow can simply fail
        // and be dropped.
        QTest::addRow("school down mid-flow") << identity << "school_unavailable" << int(Phase::failed) << false
                                             << true;
        QTest::addRow("school garbled mid-flow") << code << "school_response_invalid" << int(Phase::failed) << false
                                                << true;
        // The same failure on complete may come after the password was changed. The phase becomes
        // unknown, the flow is kept, and a status query must settle it.
        QTest::addRow("school down on complete")
            << complete << "school_unavailable" << int(Phase::unknown) << true << false;
        QTest::addRow("school garbled on complete")
            << complete << "school_response_invalid" << int(Phase::unknown) << true << false;
        // Here the backend itself says that the result is unknown. The phase says so too, but no
        // query is demanded.
        QTest::addRow("result unknown") << complete << "reset_result_unknown" << int(Phase::unknown) << false
                                       << false;
        // Ends in failed like a school failure, yet the repository is not told to forget the flow.
        QTest::addRow("capacity") << question << "reset_capacity" << int(Phase::failed) << false << false;
        // With these codes it is unclear whether the step took effect. On complete that makes the
        // whole result unknown; on identity the phase stays and only a status query is required.
        for (const char *unsure : {"network", "invalid_response", "service_unavailable", "request_replayed"}) {
            QTest::addRow("%s on complete", unsure) << complete << unsure << int(Phase::unknown) << true << false;
            QTest::addRow("%s on identity", unsure) << identity << unsure << idp << true << false;
        }
        // A code without a rule of its own keeps the phase even on complete, and asks for a status
        // query.
        QTest::addRow("another code on complete") << complete << "dev_fault" << rp << true << false;
        QTest::addRow("another code on send") << send << "dev_fault" << vp << true << false;
    }
    // clang-format on

    void failureMapping()
    {
        QFETCH(int, operation);
        QFETCH(QString, code);
        QFETCH(int, phase);
        QFETCH(bool, needsStatus);
        QFETCH(bool, forgotten);
        enterFor(Op(operation));
        // Kept so the failure shown can be compared as a whole with the one raised, not only by
        // its code.
        const PasswordResetFailure raised = failure(code);
        repo->fail(Op(operation), raised);
        finish(runStep(Op(operation)));

        QCOMPARE(controller->phase(), Phase(phase));
        QCOMPARE(controller->needsStatus(), needsStatus);
        QCOMPARE(repo->forgets, forgotten ? 1 : 0);
        // The backend's failure is shown as it came, never rewritten.
        QVERIFY(controller->state().failure() == raised);
        QCOMPARE(controller->failureMessage(), raised.message());
        // Exactly one request: for these codes the controller does not query the status by itself.
        // rejectionIsReconciled() covers those for which it does.
        QCOMPARE(repo->operations(), QStringList {nameOf(Op(operation))});
        QVERIFY(!controller->busy());
    }

    void detailsOfFailures()
    {
        // One flow is carried through several failures to show which details last. The attempts
        // left, the link and the tips each have their own rule for when they are kept, replaced or
        // dropped.
        enter(Phase::verifyPending, sent());
        const QUrl otherPage(QStringLiteral("https://sso.example.edu/help"));
        repo->fail(Op::verifyCode,
            failure(QStringLiteral("code_rejected"), {.attemptsRemaining = 2, .officialUrl = otherPage}));
        finish(runStep(Op::verifyCode));
        QCOMPARE(controller->attemptsRemaining(), 2);
        QCOMPARE(controller->officialUrl(), otherPage);

        // A failure without the count or the link keeps both.
        repo->fail(Op::verifyCode, failure(QStringLiteral("code_rejected")));
        finish(runStep(Op::verifyCode));
        QCOMPARE(controller->attemptsRemaining(), 2);
        QCOMPARE(controller->officialUrl(), otherPage);
        // Typing drops the banner; the count stays for the next one.
        controller->clearFailureOnEdit();
        // The failure may be dropped here because no status query is pending; in
        // needsStatusRefusesStepsUntilAStatusQuerySucceeds() the same call leaves it.
        QVERIFY(!controller->hasFailure());
        QCOMPARE(controller->attemptsRemaining(), 2);

        // A step into another phase clears the count and the link override.
        Options next = live();
        next.passwordTips = QStringLiteral("8 至 32 位");
        repo->answer(Op::verifyCode, PasswordResetProgress(Phase::resetPending, next));
        finish(runStep(Op::verifyCode));
        // Minus one means that no count is known. A number from the code step would be wrong for
        // the password step, so the change of phase resets it.
        QCOMPARE(controller->attemptsRemaining(), -1);
        QCOMPARE(controller->officialUrl(), kOfficial);
        QCOMPARE(controller->passwordTips(), QStringLiteral("8 至 32 位"));

        // Refused passwords: the tips of the refusal show, none at all falls back to the progress's.
        repo->fail(Op::complete,
            failure(QStringLiteral("password_rejected"), {.passwordTips = QStringLiteral("须含数字")}));
        finish(runStep(Op::complete));
        QCOMPARE(controller->passwordTips(), QStringLiteral("须含数字"));
        repo->fail(Op::complete, failure(QStringLiteral("password_rejected")));
        finish(runStep(Op::complete));
        // The tips of the first refusal do not linger: a refusal without any shows those that came
        // with the reply entering this phase.
        QCOMPARE(controller->passwordTips(), QStringLiteral("8 至 32 位"));

        // An unknown result may say that sessions were revoked.
        repo->fail(Op::complete, failure(QStringLiteral("reset_result_unknown"), {.sessionsRevoked = true}));
        finish(runStep(Op::complete));
        QCOMPARE(controller->phase(), Phase::unknown);
        // Taken from the failure and kept through the failed status query below, since that query
        // says nothing about the sessions.
        QVERIFY(controller->sessionsRevoked());
        QVERIFY(!controller->needsStatus());
        // A status query that fails there keeps the phase and asks for another query.
        repo->fail(Op::status, failure(QStringLiteral("network")));
        finish(controller->refreshStatus());
        QCOMPARE(controller->phase(), Phase::unknown);
        QVERIFY(controller->needsStatus());
        QVERIFY(controller->sessionsRevoked());
    }

    // clang-format off
    void unavailableReason_data()
    {
        QTest::addColumn<QString>("reason");
        QTest::addColumn<QString>("shown");
        QTest::addRow("frozen") << "frozen" << "frozen";
        QTest::addRow("none given") << "" << "unavailable";
    }
    // clang-format on

    void unavailableReason()
    {
        QFETCH(QString, reason);
        QFETCH(QString, shown);
        enter(Phase::identityPending);
        PasswordResetFailure::Details details;
        // For the empty row the detail is left untouched, as when the backend names no reason. The
        // controller then shows "unavailable".
        if (!reason.isEmpty())
            details.reason = reason;
        repo->fail(Op::identity, failure(QStringLiteral("account_unavailable"), details));
        finish(runStep(Op::identity));
        QCOMPARE(controller->phase(), Phase::unavailable);
        QCOMPARE(controller->unavailableReason(), shown);
    }

    void cooldownFromAFailure()
    {
        Options options = live();
        options.cooldownUntil = clock->now() + 45s;
        enter(Phase::verifyPending, options);
        // The first cool-down has to run out, or the send would be refused locally and its failure
        // would never arrive.
        clock->advance(45s);
        repo->fail(Op::sendCode, failure(QStringLiteral("reset_cooldown"), {.retryAfterSeconds = 20}));
        finish(runStep(Op::sendCode));
        // The 20 seconds count from the failure, not from the cool-down of the progress, which is
        // already over. The next send is then refused without a request.
        QCOMPARE(controller->cooldownSeconds(), 20);
        QVERIFY(!controller->needsStatus());
        repo->calls.clear();
        finish(runStep(Op::sendCode));
        expectRefusal(QStringLiteral("请等待冷却结束"), QStringLiteral("reset_cooldown"));

        // Without a retry time the cool-down ends instead of lasting.
        clock->advance(20s);
        repo->fail(Op::sendCode, failure(QStringLiteral("reset_cooldown")));
        finish(runStep(Op::sendCode));
        // With no retry time there is nothing to count down. Keeping an old instant or inventing
        // one could block sending, so none is kept and the next send goes out.
        QVERIFY(!controller->state().cooldownUntil());
        repo->calls.clear();
        repo->answer(Op::sendCode, PasswordResetProgress(Phase::verifyPending, live()));
        finish(runStep(Op::sendCode));
        QCOMPARE(repo->calls.size(), 1);
    }

    void plainErrorBecomesTheGenericFailure()
    {
        enter(Phase::identityPending);
        repo->failPlainly(Op::identity);
        finish(runStep(Op::identity));
        // The text of the exception, "bad detail", must not reach the user. The failure gets a
        // code and a message of the controller, and since the outcome is uncertain a status query
        // is required.
        QCOMPARE(controller->failureCode(), QStringLiteral("invalid_response"));
        QCOMPARE(controller->failureMessage(), QStringLiteral("未能确认响应，请查询进度"));
        QVERIFY(controller->needsStatus());
        QCOMPARE(controller->phase(), Phase::identityPending);
    }

    // ---- reconciling after a refused step ----

    // clang-format off
    void rejectionIsReconciled_data()
    {
        // After these refusals the controller asks for the status by itself, within the same step,
        // to bring its view in line with the backend. The user sees the refusal together with
        // fresh data.
        QTest::addColumn<int>("operation");
        QTest::addColumn<QString>("code");
        QTest::addRow("identity rejected") << int(Op::identity) << "identity_rejected";
        QTest::addRow("invalid input") << int(Op::complete) << "invalid_input";
        QTest::addRow("send refused") << int(Op::sendCode) << "send_code_rejected";
        QTest::addRow("school rate limit") << int(Op::verifyQuestion) << "school_rate_limited";
        QTest::addRow("out of order") << int(Op::verifyCode) << "reset_out_of_order";
    }
    // clang-format on

    void rejectionIsReconciled()
    {
        QFETCH(int, operation);
        QFETCH(QString, code);
        enterFor(Op(operation));
        const Phase before = controller->phase();
        QList<PasswordResetState> published;
        connect(controller.get(), &PasswordResetController::stateChanged, this,
            [&] { published.append(controller->state()); });

        const PasswordResetFailure raised = failure(code, {.attemptsRemaining = 3});
        repo->fail(Op(operation), raised);
        // These values differ from those of the flow entered (600 seconds, another number), so the
        // checks at the end can only pass if the status reply was taken over.
        Options fresh = live(300s);
        fresh.maskedMobile = QStringLiteral("139****0000");
        fresh.sentMethod = QStringLiteral("mobile");
        // Queued before the step runs, because the query follows the refusal with no chance for
        // the test to step in between.
        repo->answer(Op::status, PasswordResetProgress(before, fresh));
        finish(runStep(Op(operation)));

        QCOMPARE(repo->operations(), (QStringList {nameOf(Op(operation)), "status"}));
        // The status query runs inside the refused step: one emission as it starts, one as it ends.
        QCOMPARE(published.size(), 2);
        QVERIFY(published[0].busyOperation() == Op(operation));
        // The status reply renews the progress but keeps the refusal, or the user would never
        // learn why the step failed. A refreshStatus() asked for by the user, in contrast, clears
        // the failure when it succeeds.
        QVERIFY(controller->state().failure() == raised);
        QCOMPARE(controller->attemptsRemaining(), 3);
        QVERIFY(!controller->needsStatus());
        QCOMPARE(controller->maskedMobile(), QStringLiteral("139****0000"));
        QCOMPARE(controller->expirySeconds(), 300);
    }

    // clang-format off
    void reconcilingStatusFails_data()
    {
        QTest::addColumn<QString>("statusCode");
        QTest::addColumn<int>("phase");
        QTest::addColumn<QString>("failureCode");
        QTest::addColumn<bool>("needsStatus");
        // The refusal's need for a status query stays; the expired view does not offer one.
        QTest::addRow("flow ended") << "reset_expired" << int(Phase::expired) << "reset_expired" << true;
        // A query that fails for another reason must not hide why the step was refused, so the
        // first failure stays on show. When the query reports the end of the flow, as in the row
        // above, that replaces it.
        QTest::addRow("network") << "network" << int(Phase::identityPending) << "identity_rejected" << true;
    }
    // clang-format on

    void reconcilingStatusFails()
    {
        QFETCH(QString, statusCode);
        QFETCH(int, phase);
        QFETCH(QString, failureCode);
        QFETCH(bool, needsStatus);
        enter(Phase::identityPending);
        repo->fail(Op::identity, failure(QStringLiteral("identity_rejected")));
        // The second answer belongs to the status query that the controller adds after the
        // refusal; both are used in one run of the step.
        repo->fail(Op::status, failure(statusCode));
        finish(runStep(Op::identity));
        QCOMPARE(controller->phase(), Phase(phase));
        QCOMPARE(controller->failureCode(), failureCode);
        QCOMPARE(controller->needsStatus(), needsStatus);
    }

    // ---- the unknown outcome of the complete step ----

    void unknownOutcomeWaitsForTheStatus()
    {
        // The password may have been changed or not. Until a status reply settles it, neither a
        // new start nor the reported end of the flow may hide that.
        enter(Phase::resetPending);
        repo->fail(Op::complete, failure(QStringLiteral("network")));
        finish(runStep(Op::complete));
        QCOMPARE(controller->phase(), Phase::unknown);
        QVERIFY(controller->needsStatus());

        // start() leaves the unsettled flow alone.
        finish(controller->start());
        QCOMPARE(repo->operations(), QStringList {"complete"});

        // The flow has ended at the backend: the phase stays unknown and the status still missing.
        repo->fail(Op::status, failure(QStringLiteral("reset_expired")));
        finish(controller->refreshStatus());
        QCOMPARE(controller->phase(), Phase::unknown);
        QVERIFY(controller->needsStatus());
        // The repository has dropped the flow, and this is the first time: the failed complete
        // step did not, as the query still needed it. The controller keeps asking for a status all
        // the same.
        QCOMPARE(repo->forgets, 1);

        repo->answer(Op::status, PasswordResetProgress(Phase::completed, live()));
        finish(controller->refreshStatus());
        QCOMPARE(controller->phase(), Phase::completed);
        QVERIFY(!controller->needsStatus());
    }

    void statusQueryNeedsAFlow()
    {
        // In idle there is nothing to ask about, so the call ends without a request. The second
        // half shows the same for an expired flow.
        finish(controller->refreshStatus());
        QVERIFY(repo->calls.isEmpty());
        enter(Phase::identityPending);
        repo->fail(Op::identity, failure(QStringLiteral("reset_expired")));
        finish(runStep(Op::identity));
        QCOMPARE(controller->phase(), Phase::expired);
        repo->calls.clear();
        finish(controller->refreshStatus());
        QVERIFY(repo->calls.isEmpty());
    }

    // ---- the expiry watch ----

    void expiryTimerEndsThePendingFlow()
    {
        // The watch alone ends the flow here: no step is run and no request is made. One second
        // before the expiry nothing has changed yet.
        enter(Phase::verifyPending, live(100s));
        advance(99s);
        QCOMPARE(controller->phase(), Phase::verifyPending);
        QCOMPARE(controller->expirySeconds(), 1);
        advance(1s);
        QCOMPARE(controller->phase(), Phase::expired);
        QCOMPARE(controller->failureCode(), QStringLiteral("reset_expired"));
        QCOMPARE(controller->failureMessage(), QStringLiteral("流程已过期，请重新开始"));
        QCOMPARE(repo->forgets, 1);
    }

    void expiryFollowsTheWallClock()
    {
        // Timers run on elapsed time; the expiry is a wall-clock instant. Set back by an hour,
        // the flow lives until the wall clock reaches its expiry.
        enter(Phase::identityPending, live(100s));
        // The expiry lies 100 seconds ahead and the clock now stands 3600 seconds back, so 3700
        // remain. When the timer fires after 100, it finds 3600 left and has to wait again instead
        // of ending the flow.
        clock->advance(-1h);
        advance(100s);
        QCOMPARE(controller->phase(), Phase::identityPending);
        // Leaves one second of the remaining 3600, to show that the flow ends at the wall-clock
        // instant and not earlier.
        advance(1h - 1s);
        QCOMPARE(controller->phase(), Phase::identityPending);
        advance(1s);
        QCOMPARE(controller->phase(), Phase::expired);
    }

    void expiryDuringAStepWaitsForItsEnd()
    {
        enter(Phase::identityPending, live(100s));
        repo->timers = timers.get();
        // The times from the start of the flow: the step begins at second 80 and its answer is due
        // at 130. The expiry at 100 falls between them.
        repo->delay = 50s;
        advance(80s);
        // Built at second 80, so it expires at second 100 as well and is already 30 seconds old in
        // that sense when it arrives.
        repo->answer(Op::identity, PasswordResetProgress(Phase::verifyPending, live(20s)));
        const Completion step = runStep(Op::identity);
        // The expiry passes while the step is in flight: no effect yet.
        advance(30s);
        QCOMPARE(controller->phase(), Phase::identityPending);
        QVERIFY(controller->busy());
        QVERIFY(!controller->hasFailure());
        // The reply's expiry (20 s after it was built) has passed when it lands: the flow ends.
        advance(20s);
        QVERIFY(step.isFinished());
        QCOMPARE(controller->phase(), Phase::expired);
        QCOMPARE(controller->failureCode(), QStringLiteral("reset_expired"));
        QVERIFY(!controller->busy());
    }

    // ---- abort ----

    void abortEndsALiveFlow()
    {
        enter(Phase::verifyPending);
        repo->answer(Op::abort, PasswordResetProgress(Phase::idle));
        finish(controller->abort());
        QCOMPARE(repo->operations(), QStringList {"abort"});
        QCOMPARE(controller->phase(), Phase::idle);
        QVERIFY(!controller->hasProgress());
        // Only that the flow was dropped matters; how often is left open.
        QVERIFY(repo->forgets >= 1);
        // Nothing is left to expire.
        advance(900s);
        QCOMPARE(controller->phase(), Phase::idle);
    }

    void abortOfAnEndedFlowStaysLocal()
    {
        // A refused start leaves the failed phase and no flow at the backend, so abort() has
        // nothing to end there. It only returns the controller to idle and removes the failure.
        repo->fail(Op::start, failure(QStringLiteral("school_unavailable")));
        finish(controller->start());
        QCOMPARE(controller->phase(), Phase::failed);
        repo->calls.clear();
        finish(controller->abort());
        QVERIFY(repo->calls.isEmpty());
        QCOMPARE(controller->phase(), Phase::idle);
        QVERIFY(!controller->hasFailure());
    }

    // ---- one step at a time, and dispose ----

    void callsDuringAStepAreIgnored()
    {
        enter(Phase::verifyPending, sent());
        repo->timers = timers.get();
        // Keeps the step in flight while the other calls are made. No answers are queued for
        // those, and none are needed: a request that got through would be recorded at once.
        repo->delay = 5s;
        repo->answer(Op::verifyCode, PasswordResetProgress(Phase::resetPending, live()));
        const Completion step = runStep(Op::verifyCode);
        QVERIFY(controller->verifying());
        QSignalSpy spy(controller.get(), &PasswordResetController::stateChanged);
        runStep(Op::verifyQuestion);
        runStep(Op::sendCode);
        controller->abort();
        controller->start();
        // Closing is ignored as well while a step runs, so its result is not lost with the page.
        controller->close();
        // The calls must not even publish a state. A refusal with a message would replace what the
        // view shows about the running step.
        QCOMPARE(spy.count(), 0);
        QCOMPARE(repo->calls.size(), 1);
        QVERIFY(!controller->closing());
        advance(5s);
        QVERIFY(step.isFinished());
        // The first step ends as if the others had not been made.
        QCOMPARE(controller->phase(), Phase::resetPending);
    }

    void disposeDropsTheReplyInFlight()
    {
        enter(Phase::identityPending);
        repo->timers = timers.get();
        repo->delay = 5s;
        repo->answer(Op::identity, PasswordResetProgress(Phase::verifyPending, live()));
        const Completion step = runStep(Op::identity);
        QSignalSpy spy(controller.get(), &PasswordResetController::stateChanged);

        controller->dispose();
        // The second call must do nothing: the callback and the forgetting happen once.
        controller->dispose();
        QCOMPARE(disposeCalls, 1);
        QCOMPARE(repo->forgets, 1);

        advance(5s);
        // The completion still finishes although the reply is dropped, so whoever waits for the
        // step is not left hanging.
        QVERIFY(step.isFinished());
        QCOMPARE(spy.count(), 0);
        // The reply may have brought a reset id back: it is forgotten again.
        QCOMPARE(repo->forgets, 2);
        // The reply would have led to verifyPending. The state stays as it was at disposal.
        QCOMPARE(controller->state().phase(), Phase::identityPending);

        controller->clearFailure();
        // After disposal the calls are accepted but have no effect: no signal and no new request,
        // so the count stays at the one from before.
        finish(controller->start());
        QCOMPARE(spy.count(), 0);
        QCOMPARE(repo->calls.size(), 1);
    }

    void destroyingWithAStepInFlightIsSafe()
    {
        enter(Phase::identityPending);
        repo->timers = timers.get();
        repo->delay = 5s;
        repo->answer(Op::identity, PasswordResetProgress(Phase::verifyPending, live()));
        const Completion step = runStep(Op::identity);
        // Destruction disposes of the controller while the repository still holds the suspended
        // request. When time reaches its end below, the answer must not touch the destroyed
        // object, yet the step has to finish.
        controller.reset();
        QCOMPARE(disposeCalls, 1);
        advance(5s);
        QVERIFY(step.isFinished());
    }

    // ---- closing the page ----

    // clang-format off
    void closing_data()
    {
        // A pending flow is aborted on closing, and the page waits for that, but not for long. The
        // other phases close at once. An account name is handed on only where the password has
        // been or may have been changed.
        QTest::addColumn<int>("phase");
        QTest::addColumn<QString>("account"); // "-" for close() without an account name
        QTest::addColumn<int>("abortTakesMs"); // -1: no abort is sent
        QTest::addColumn<int>("closedAfterMs");
        QTest::addColumn<QString>("result");

        const int identity = int(Phase::identityPending);
        QTest::addRow("pending: abort answers in 100 ms") << identity << "-" << 100 << 100 << "";
        // The wait for the abort is capped: the answer would take 2000 ms, the page closes after
        // 600.
        QTest::addRow("pending: abort slower than 600 ms") << int(Phase::verifyPending) << "-" << 2000 << 600 << "";
        // The password was not changed, so the name is not passed on even though one was given.
        QTest::addRow("pending, with a name: still aborts") << int(Phase::resetPending) << " 2024 " << 50 << 50 << "";
        // The name is trimmed before it is handed on; one made of blanks only, as in the next row,
        // counts as none.
        QTest::addRow("completed, with a name") << int(Phase::completed) << " 2024010101 " << -1 << 0 << "2024010101";
        QTest::addRow("completed, blank name") << int(Phase::completed) << "  " << -1 << 0 << "";
        QTest::addRow("completed, close button") << int(Phase::completed) << "-" << -1 << 0 << "";
        QTest::addRow("unknown, with a name") << int(Phase::unknown) << "2024010101" << -1 << 0 << "2024010101";
    }
    // clang-format on

    void closing()
    {
        QFETCH(int, phase);
        QFETCH(QString, account);
        QFETCH(int, abortTakesMs);
        QFETCH(int, closedAfterMs);
        QFETCH(QString, result);
        enter(Phase(phase));
        QVERIFY(controller->canClose());
        QSignalSpy closed(controller.get(), &PasswordResetController::closed);
        // The delay is set only now, after enter() has finished its start step, which must be
        // answered without virtual time moving.
        if (abortTakesMs >= 0) {
            repo->timers = timers.get();
            repo->delay = std::chrono::milliseconds(abortTakesMs);
            repo->answer(Op::abort, PasswordResetProgress(Phase::idle));
        }
        const async::Instant asked = clock->now();
        if (account == QLatin1String("-"))
            controller->close();
        else
            controller->closeWithAccount(account);
        QVERIFY(controller->closing());
        QVERIFY(!controller->canClose());

        // Stops 1 ms short and then adds it, so the page may close neither earlier nor later. For
        // the first row that is 99 ms without a signal and the signal at 100.
        if (closedAfterMs > 0) {
            advance(std::chrono::milliseconds(closedAfterMs - 1));
            QCOMPARE(closed.count(), 0);
            advance(1ms);
        } else {
            drainEvents();
        }
        QCOMPARE(closed.count(), 1);
        QCOMPARE(closed[0][0].toString(), result);
        // The clock counts microseconds, so the expected milliseconds are multiplied by 1000.
        QCOMPARE((clock->now() - asked).count(), qint64(closedAfterMs) * 1000);
        QCOMPARE(repo->operations(), abortTakesMs >= 0 ? QStringList {"abort"} : QStringList());

        // Closing happens once; a late abort reply changes nothing more.
        controller->close();
        // Three seconds is longer than the slowest abort of the table, 2000 ms. Its answer arrives
        // in this span, after the page closed, and must not close it again.
        advance(3s);
        QCOMPARE(closed.count(), 1);
    }

    void closingOfAnEndedFlowSendsNothing()
    {
        enter(Phase::identityPending);
        repo->fail(Op::identity, failure(QStringLiteral("account_unavailable")));
        finish(runStep(Op::identity));
        repo->calls.clear();
        QSignalSpy closed(controller.get(), &PasswordResetController::closed);
        controller->close();
        // The loop is not drained in between, so the signal comes from within close() itself when
        // there is nothing to abort.
        QCOMPARE(closed.count(), 1);
        QVERIFY(repo->calls.isEmpty());
    }

    // ---- countdowns ----

    // clang-format off
    void countdownRoundsUp_data()
    {
        // Part of a second counts as a whole one: 1001 ms shows 2. Zero therefore appears only
        // when the time is really up, and a time already past shows zero, not a negative number.
        QTest::addColumn<int>("aheadMs");
        QTest::addColumn<int>("seconds");
        QTest::addRow("1 ms") << 1 << 1;
        QTest::addRow("1000 ms") << 1000 << 1;
        QTest::addRow("1001 ms") << 1001 << 2;
        QTest::addRow("now") << 0 << 0;
        QTest::addRow("past") << -1500 << 0;
    }
    // clang-format on

    void countdownRoundsUp()
    {
        QFETCH(int, aheadMs);
        QFETCH(int, seconds);
        Options options = live();
        options.cooldownUntil = clock->now() + std::chrono::milliseconds(aheadMs);
        enter(Phase::verifyPending, options);
        QCOMPARE(controller->cooldownSeconds(), seconds);
    }

    void countdownsTickWhileShown()
    {
        // The two countdowns end at different times, the cool-down after 2 seconds and the flow
        // after 3, so one of them reaching zero must not stop the ticks for the other.
        Options options = live(3s);
        options.cooldownUntil = clock->now() + 2s;
        enter(Phase::verifyPending, options);
        QSignalSpy ticks(controller.get(), &PasswordResetController::countdownChanged);
        QList<int> cooldowns;
        QList<int> expiries;
        connect(controller.get(), &PasswordResetController::countdownChanged, this, [&] {
            cooldowns << controller->cooldownSeconds();
            expiries << controller->expirySeconds();
        });
        advance(1s);
        advance(1s);
        // Both values are read inside the signal. They are right at that moment: after one second
        // 1 and 2 are left, after two 0 and 1.
        QCOMPARE(cooldowns, (QList<int> {1, 0}));
        QCOMPARE(expiries, (QList<int> {2, 1}));
        // The flow expires at 3 s: the expiry watch publishes, and nothing ticks afterwards.
        advance(1s);
        QCOMPARE(controller->phase(), Phase::expired);
        // Taken after the expiry, so the test leaves open whether the last second ticked and
        // checks only that nothing follows.
        const int afterExpiry = ticks.count();
        advance(10s);
        QCOMPARE(ticks.count(), afterExpiry);
    }

    void tickerRestsWhenTheCooldownEnds()
    {
        Options options = live();
        // Without an expiry the cool-down is the only reason to tick. Otherwise the ticks would go
        // on until the flow expires.
        options.expiresAt.reset();
        options.cooldownUntil = clock->now() + 2s;
        enter(Phase::verifyPending, options);
        QSignalSpy ticks(controller.get(), &PasswordResetController::countdownChanged);
        advance(2s);
        // One tick per second even when the time is moved in one go, the second of them showing
        // zero. After that the ticker rests, so ten more seconds add none.
        QCOMPARE(ticks.count(), 2);
        QCOMPARE(controller->cooldownSeconds(), 0);
        advance(10s);
        QCOMPARE(ticks.count(), 2);
    }
};

// The moc include after this line is needed because the class with Q_OBJECT is defined in a source
// file, so its generated code has to be compiled here.
QIHE_TEST_GUILESS_MAIN(TestPasswordResetController)
#include "tst_password_reset_controller.moc"
