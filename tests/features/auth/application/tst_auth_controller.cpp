/*
 * Drives the sign-in controller through restore, password sign-in, renewal, sign-out and WeChat
 * login against a fake repository, and checks the resulting state, the stored record and the calls
 * made. Each test sets the repository's callbacks to choose the answers or failures, starts an
 * operation and lets the event loop finish it. Time is virtual: expiries and polling move when a
 * test advances the clock or the timers, so nothing waits in real time. Several tests keep an
 * unfinished task in hand while they start a second operation, which relies on a task running up
 * to its first suspension as soon as it is called.
 */
#include "core/async/virtual_timer_source.h"
#include "features/auth/application/auth_controller.h"
#include "features/auth/domain/auth_recovery.h"
#include "support/event_loop.h"
#include "support/fake_auth_repository.h"
#include "support/test_main.h"

#include <qihe/build_settings.h>

#include <QSignalSpy>
#include <QTest>

using namespace qihe;
using namespace qihe::auth;
using namespace qihe::testing;
using namespace std::chrono_literals;

namespace {

// Fixed starting instant of the manual clock. Expiries are computed from that clock, so results do
// not depend on the day the tests run.
const async::Instant kStart{std::chrono::seconds(1'800'000'000)};

// Builds a failure with a kind and a text alone. The text is read as UTF-8 because the messages
// are Chinese.
AuthFailure failure(AuthFailureKind kind, const char *message = "失败")
{
    return AuthFailure(kind, QString::fromUtf8(message));
}

} // namespace

class TestAuthController : public QObject
{
    Q_OBJECT

    std::unique_ptr<async::ManualClock> clock;
    // Built on the clock, and the controller receives both, so cleanup releases the controller
    // first and the clock last.
    std::unique_ptr<async::VirtualTimerSource> timers;
    std::shared_ptr<FakeAuthRepository> repo;
    std::unique_ptr<AuthController> controller;
    // Counts the calls of the callback handed to the controller in init.
    int disposeCalls = 0;

    // The lifetime counts from the clock at the moment of the call, so a callback that answers
    // later gives a later expiry. An empty optional makes a session without expiry, and a negative
    // value makes one that has already lapsed, as -1s does in renewalOutcomes.
    AuthSession session(const char *token, std::optional<std::chrono::seconds> expiresIn = 2h,
        const char *source = "password")
    {
        std::optional<async::Instant> expiry;
        if (expiresIn)
            expiry = clock->now() + *expiresIn;
        return AuthSession(QString::fromLatin1(token), QStringLiteral("2024010101"), QString::fromLatin1(source), expiry);
    }

    // Creates a challenge whose second URL carries the state in its query. redirect() builds the
    // same host and path and adds a ticket, so a redirect matches the challenge when both were
    // given the same state.
    WechatChallenge challenge(const char *state, std::chrono::seconds lifetime = 300s)
    {
        const QString host = QString::fromUtf8(build::kPortalHost);
        return WechatChallenge(QString::fromLatin1(state),
            QUrl(QStringLiteral("https://%1/authserver/login").arg(QString::fromUtf8(build::kSsoHost))),
            QUrl(QStringLiteral("https://%1/portal/cb?zvitApiState=%2").arg(host, QLatin1String(state))),
            clock->now() + lifetime);
    }

    QString redirect(const char *state, const char *ticket = "ST-1")
    {
        // The ticket is inserted as it stands, so "%20" remains an escaped blank. Passing the
        // three values in one arg() call also keeps a percent sign in a value from being read as
        // another placeholder.
        return QStringLiteral("https://%1/portal/cb?zvitApiState=%2&ticket=%3")
            .arg(QString::fromUtf8(build::kPortalHost), QLatin1String(state), QLatin1String(ticket));
    }

    // Runs the operation to its end on the event loop (virtual time does not move).
    void run(QCoro::Task<> task)
    {
        bool done = false;
        // The task and the flag go in as parameters, which live in the coroutine frame. Captures
        // would stay behind in the closure object.
        auto waiter = [](QCoro::Task<> t, bool *flag) -> QCoro::Task<> {
            co_await std::move(t);
            *flag = true;
        };
        auto w = waiter(std::move(task), &done);
        // Gives up after 200 rounds, so an operation that waits for virtual time fails the test
        // instead of hanging it. A task that finished at once needs no round at all.
        for (int i = 0; i < 200 && !done; ++i)
            drainEvents(1);
        QVERIFY2(done, "the operation did not finish");
    }

    // Moves virtual time and then drains the event loop, so that work which fell due has run
    // before the test checks its effects.
    void advance(std::chrono::microseconds by)
    {
        timers->advance(by);
        drainEvents();
    }

    // Refers to the state held by the controller, so it must not be used once the controller has
    // been reset.
    const AuthState &state() const { return controller->state(); }
    AuthPhase phase() const { return state().phase(); }

private slots:
    // Runs before each test function and each data row, so no session, callback or call record
    // leaks from one to the next.
    void init()
    {
        clock = std::make_unique<async::ManualClock>(kStart);
        timers = std::make_unique<async::VirtualTimerSource>(*clock);
        repo = std::make_shared<FakeAuthRepository>();
        disposeCalls = 0;
        controller = std::make_unique<AuthController>(repo, [this] { ++disposeCalls; }, *clock, *timers);
    }

    void cleanup()
    {
        // The controller goes first because it works with the objects released below. Draining
        // next lets queued work run while the repository, timers and clock still exist.
        controller.reset();
        drainEvents();
        repo.reset();
        timers.reset();
        clock.reset();
    }

    // ---- restore ----

    void restore_data()
    {
        QTest::addColumn<int>("storedExpiry"); // seconds ahead; -1 none stored; 0 no expiry
        QTest::addColumn<int>("backend");      // 0 answers; 1 network; 2 unauthorized
        QTest::addColumn<QString>("call");
        QTest::addColumn<int>("phase");
        QTest::addColumn<bool>("recordKept");
        // An empty call column means that the backend must not be asked at all.
        QTest::addRow("nothing stored") << -1 << 0 << "" << int(AuthPhase::signedOut) << false;
        QTest::addRow("10 min left: confirmed") << 600 << 0 << "current" << int(AuthPhase::authenticated) << true;
        // With 60 s left the session is renewed, while with 600 s it is just confirmed. A session
        // without expiry counts as due for renewal as well.
        QTest::addRow("60 s left: renewed") << 60 << 0 << "refresh" << int(AuthPhase::authenticated) << true;
        QTest::addRow("no expiry: renewed") << 0 << 0 << "refresh" << int(AuthPhase::authenticated) << true;
        // A network failure does not end a session that still has time left: the user stays signed
        // in and the failure is shown beside it.
        QTest::addRow("network down, 10 min left") << 600 << 1 << "current" << int(AuthPhase::authenticated) << true;
        // Here validity cannot be established, so the user is signed out. The record is kept,
        // which lets a later restore try again.
        QTest::addRow("network down, no expiry") << 0 << 1 << "refresh" << int(AuthPhase::signedOut) << true;
        // A refusal by the backend is final, so the stored record goes too.
        QTest::addRow("session refused") << 600 << 2 << "current" << int(AuthPhase::signedOut) << false;
    }

    void restore()
    {
        QFETCH(int, storedExpiry);
        QFETCH(int, backend);
        QFETCH(QString, call);
        QFETCH(int, phase);
        QFETCH(bool, recordKept);
        // Maps the column to a record: -1 leaves the store empty, 0 stores a session without
        // expiry, and 600 stores one that lapses in ten minutes.
        if (storedExpiry >= 0)
            repo->stored = session("qh2_old", storedExpiry ? std::optional(std::chrono::seconds(storedExpiry)) : std::nullopt);
        auto answer = [&, backend](const AuthSession &) -> AuthSession {
            if (backend == 1)
                throw failure(AuthFailureKind::network, "网络连接失败，请检查网络后重试");
            if (backend == 2)
                throw failure(AuthFailureKind::unauthorized, "登录状态已失效");
            return session("qh2_new");
        };
        // Both callbacks give the same answer, so the call counts below are what show which
        // request the controller chose.
        repo->onCurrent = answer;
        repo->onRefresh = answer;

        const qint64 before = controller->revision();
        run(controller->restore());
        // The whole restore counts as one step of the revision, whatever its outcome and even when
        // nothing was stored.
        QCOMPARE(controller->revision(), before + 1);
        // The fetched local variable hides the helper of the same name, hence the explicit this.
        QCOMPARE(int(this->phase()), phase);
        if (!call.isEmpty())
            QCOMPARE(repo->count(call), 1);
        // Confirming and renewing exclude each other: a restore makes one of the two requests, or
        // none when the store is empty.
        QCOMPARE(repo->count(QStringLiteral("current")) + repo->count(QStringLiteral("refresh")), call.isEmpty() ? 0 : 1);
        QCOMPARE(repo->stored.has_value(), recordKept);
        if (backend == 0) {
            QVERIFY(!state().failure());
            // The answer replaces the stored record after a confirmation as well as after a
            // renewal.
            if (storedExpiry >= 0)
                QCOMPARE(repo->stored->accessToken(), QStringLiteral("qh2_new"));
        } else {
            QVERIFY(state().failure());
            QCOMPARE(state().failure()->operation(), std::optional(AuthOperation::restore));
            // A retry of the restore is offered when the failure signed the user out. While the
            // old session is still in use, the failure asks for no recovery.
            QCOMPARE(recoveryOf(state()), phase == int(AuthPhase::signedOut) ? AuthRecovery::restore : AuthRecovery::none);
        }
    }

    void restoreWithUnreadableStoreSignsOut()
    {
        // The failure comes from reading the store, before there is any session to confirm or
        // renew.
        repo->onRead = [] { throw failure(AuthFailureKind::storage, "无法读取安全存储，请重试"); };
        run(controller->restore());
        QCOMPARE(phase(), AuthPhase::signedOut);
        QCOMPARE(state().failure()->kind(), AuthFailureKind::storage);
    }

    // ---- password sign-in ----

    void signInInputChecks()
    {
        // Created before the call so that a change made during the call itself is counted.
        QSignalSpy spy(controller.get(), &AuthController::stateChanged);
        const qint64 before = controller->revision();
        run(controller->signIn(QStringLiteral("  "), QStringLiteral("pw")));
        QCOMPARE(controller->revision(), before + 1);
        QCOMPARE(phase(), AuthPhase::signedOut);
        QCOMPARE(state().failure()->kind(), AuthFailureKind::validation);
        QCOMPARE(state().failure()->message(), QStringLiteral("请输入学号和 CAS 密码"));
        // The blank user name is refused before any request. The state still changes once, going
        // straight to the failure without a step through signingIn.
        QVERIFY(repo->calls.isEmpty());
        QCOMPARE(spy.count(), 1);
    }

    void signInTrimsTheUserNameOnly()
    {
        QString seenUser, seenPassword;
        repo->onSignIn = [&](QString u, QString p, auto, auto) {
            seenUser = u;
            seenPassword = p;
            return session("qh2_a");
        };
        // U+3000 is the ideographic space, so the user name is trimmed of more than ASCII blanks.
        // The blanks around the password may be part of it and must reach the repository
        // unchanged.
        run(controller->signIn(QStringLiteral(" 2024010101\u3000"), QStringLiteral(" pw ")));
        QCOMPARE(seenUser, QStringLiteral("2024010101"));
        QCOMPARE(seenPassword, QStringLiteral(" pw "));
        QCOMPARE(phase(), AuthPhase::authenticated);
        // The session is saved after the backend has answered, never before.
        QCOMPARE(repo->calls, (QStringList{"signIn", "save"}));
        QCOMPARE(repo->stored->accessToken(), QStringLiteral("qh2_a"));
    }

    void captchaFlow()
    {
        // A refusal that carries a captcha keeps it pending.
        const LoginCaptchaChallenge captcha(QStringLiteral("c1"), QByteArray("png"), clock->now() + 60s);
        // Refuses as the backend would and attaches a captcha that is valid for 60 s from the
        // start of the test.
        repo->onSignIn = [&](auto, auto, auto, auto) -> AuthSession {
            throw AuthFailure(AuthFailureKind::rejected, QStringLiteral("请输入图形验证码"),
                {.code = QStringLiteral("captcha_required"), .captcha = captcha});
        };
        run(controller->signIn(QStringLiteral("u"), QStringLiteral("p")));
        QCOMPARE(phase(), AuthPhase::signedOut);
        QVERIFY(state().captcha());
        QCOMPARE(state().failure()->operation(), std::optional(AuthOperation::signIn));

        // A blank answer is refused locally and the captcha stays on screen.
        run(controller->signIn(QStringLiteral("u"), QStringLiteral("p"), QStringLiteral("c1"), QStringLiteral("  ")));
        // The text equals the one the repository used for its own refusal, so the call count two
        // lines down is what proves this refusal was local.
        QCOMPARE(state().failure()->message(), QStringLiteral("请输入图形验证码"));
        QVERIFY(state().captcha());
        QCOMPARE(repo->count(QStringLiteral("signIn")), 1);

        // A lapsed captcha fails locally.
        clock->advance(61s);
        run(controller->signIn(QStringLiteral("u"), QStringLiteral("p"), QStringLiteral("c1"), QStringLiteral("AB12")));
        // The clock is now 61 s on, past the 60 s lifetime. The answer "AB12" is not blank, so the
        // lapse alone is the reason for the refusal.
        QCOMPARE(state().failure()->kind(), AuthFailureKind::expired);
        QCOMPARE(state().failure()->message(), QStringLiteral("验证码已失效，请重新登录"));
        QCOMPARE(state().failure()->code(), std::optional(QStringLiteral("challenge_expired")));
        // A lapsed captcha can no longer be answered, so it leaves the state. The blank answer
        // above kept it because it could still be solved.
        QVERIFY(!state().captcha());
        QCOMPARE(repo->count(QStringLiteral("signIn")), 1);
    }

    void refusalWithoutCaptchaDropsThePendingOne()
    {
        int attempt = 0;
        repo->onSignIn = [&](auto, auto, auto, auto) -> AuthSession {
            // The first call sees 0 and demands a captcha; the second call sees 1 and fails with a
            // network error that carries none.
            if (attempt++ == 0)
                throw AuthFailure(AuthFailureKind::rejected, QStringLiteral("请输入图形验证码"),
                    {.captcha = LoginCaptchaChallenge(QStringLiteral("c1"), QByteArray("png"), clock->now() + 60s)});
            throw failure(AuthFailureKind::network);
        };
        run(controller->signIn(QStringLiteral("u"), QStringLiteral("p")));
        QVERIFY(state().captcha());
        // The clock has not moved, so the captcha is still valid and the answer does reach the
        // repository.
        run(controller->signIn(QStringLiteral("u"), QStringLiteral("p"), QStringLiteral("c1"), QStringLiteral("AB12")));
        // Each refusal decides the pending captcha anew. Keeping the old one would offer a
        // challenge that has already been answered.
        QVERIFY(!state().captcha());
        QCOMPARE(state().failure()->kind(), AuthFailureKind::network);
    }

    void unexpectedErrorBecomesServerFailure()
    {
        // An exception that is not an AuthFailure is turned into a server failure with a general
        // text. The wording "boom" must not reach the user.
        repo->onSignIn = [](auto, auto, auto, auto) -> AuthSession { throw std::runtime_error("boom"); };
        run(controller->signIn(QStringLiteral("u"), QStringLiteral("p")));
        QCOMPARE(state().failure()->kind(), AuthFailureKind::server);
        QCOMPARE(state().failure()->message(), QStringLiteral("操作未完成，请稍后重试"));
    }

    // ---- renewal ----

    void oneRenewalServesEveryCaller()
    {
        repo->stored = session("qh2_a", 600s);
        // Confirming returns the session unchanged, so the expiry stays at 600 s from the start.
        repo->onCurrent = [&](const AuthSession &s) { return s; };
        run(controller->restore());
        QCOMPARE(phase(), AuthPhase::authenticated);

        // Ten minutes ahead: nothing to renew.
        run(controller->refreshSession());
        QCOMPARE(repo->count(QStringLiteral("refresh")), 0);

        clock->advance(570s); // 30 s left
        repo->onRefresh = [&](const AuthSession &) { return session("qh2_b"); };
        const qint64 revision = controller->revision();
        // Both calls are made before the event loop runs, so the second one arrives while the
        // first renewal is still waiting for its answer.
        auto first = controller->refreshSession();
        auto second = controller->refreshSession();
        QVERIFY(state().refreshing());
        run(std::move(first));
        run(std::move(second));
        // The second caller shared the running renewal. A request of its own would have raised the
        // count to 2.
        QCOMPARE(repo->count(QStringLiteral("refresh")), 1);
        QCOMPARE(state().session()->accessToken(), QStringLiteral("qh2_b"));
        QVERIFY(!state().refreshing());
        QCOMPARE(controller->revision(), revision); // a renewal is no new sign-in situation
    }

    void renewalOutcomes_data()
    {
        QTest::addColumn<int>("outcome"); // 0 network; 1 unauthorized; 2 expired session; 3 save fails
        QTest::addColumn<int>("phase");
        QTest::addColumn<QString>("token");
        QTest::addColumn<QString>("message");
        // The token column is what the state must hold afterwards; it is empty where the user ends
        // up signed out.
        QTest::addRow("network keeps the old session") << 0 << int(AuthPhase::authenticated) << "qh2_a" << "网络";
        QTest::addRow("refused signs out") << 1 << int(AuthPhase::signedOut) << "" << "登录状态已失效";
        // The repository returns a session here, not an error, so this text comes from the
        // controller's own check of the expiry.
        QTest::addRow("expired answer signs out") << 2 << int(AuthPhase::signedOut) << "" << "登录信息已过期，请重试";
        QTest::addRow("save fails keeps the new one") << 3 << int(AuthPhase::authenticated) << "qh2_b" << "无法保存登录状态，请重试";
    }

    void renewalOutcomes()
    {
        QFETCH(int, outcome);
        QFETCH(int, phase);
        QFETCH(QString, token);
        QFETCH(QString, message);
        // 90 s is close enough to the expiry for a renewal, both during the restore and in the
        // call under test, because the clock never moves.
        repo->stored = session("qh2_a", 90s);
        repo->onRefresh = [&](const AuthSession &s) { return s; };
        run(controller->restore()); // 90 s left: renewed to the same session
        QCOMPARE(this->phase(), AuthPhase::authenticated);

        // Replaced after the restore, so that setup succeeds and just the second renewal meets the
        // chosen outcome.
        repo->onRefresh = [&, outcome](const AuthSession &) -> AuthSession {
            if (outcome == 0)
                throw failure(AuthFailureKind::network, "网络");
            if (outcome == 1)
                throw failure(AuthFailureKind::unauthorized, "登录状态已失效");
            // The session returned here expired one second ago, so it must not be taken over
            // although the request itself succeeded.
            if (outcome == 2)
                return session("qh2_b", -1s);
            return session("qh2_b");
        };
        // Set this late because the save of the restore must still succeed.
        if (outcome == 3)
            repo->onSave = [](const AuthSession &) { throw failure(AuthFailureKind::storage, "无法保存登录状态，请重试"); };
        const auto before = state().failure();
        run(controller->refreshSession());
        QCOMPARE(int(this->phase()), phase);
        QCOMPARE(state().failure()->message(), message);
        // The failure names the renewal as its source, also when it was the save that failed.
        QCOMPARE(state().failure()->operation(), std::optional(AuthOperation::refresh));
        if (!token.isEmpty())
            QCOMPARE(state().session()->accessToken(), token);
        // Of the four outcomes, the refusal alone clears the store. An expired answer signs the
        // user out as well but leaves the record in place.
        QCOMPARE(repo->stored.has_value(), outcome != 1);
        // The new token is used in memory while the store still holds the old one, since the save
        // never took effect.
        if (outcome == 3)
            QCOMPARE(repo->stored->accessToken(), QStringLiteral("qh2_a"));
    }

    // ---- invalidation and sign-out ----

    void invalidateOnlyTheCurrentToken()
    {
        repo->onSignIn = [&](auto, auto, auto, auto) { return session("qh2_a"); };
        run(controller->signIn(QStringLiteral("u"), QStringLiteral("p")));
        // A token other than the current one is ignored. A late refusal of a request made with an
        // older token therefore cannot sign out a newer session.
        run(controller->invalidateSession(QStringLiteral("qh2_old")));
        QCOMPARE(phase(), AuthPhase::authenticated);

        run(controller->invalidateSession(QStringLiteral("qh2_a")));
        QCOMPARE(phase(), AuthPhase::signedOut);
        QCOMPARE(state().failure()->kind(), AuthFailureKind::unauthorized);
        QCOMPARE(state().failure()->message(), QStringLiteral("登录已失效，请重新登录"));
        // Invalidation also removes the stored record, so a later restore does not bring the
        // refused session back.
        QVERIFY(!repo->stored);
    }

    void signOutClearsThenRevokes()
    {
        repo->onSignIn = [&](auto, auto, auto, auto) { return session("qh2_a"); };
        run(controller->signIn(QStringLiteral("u"), QStringLiteral("p")));
        run(controller->signOut());
        // Lets calls still queued behind the sign-out run, so that they appear in the list below.
        drainEvents();
        QCOMPARE(phase(), AuthPhase::signedOut);
        QVERIFY(!state().failure());
        // The local record is cleared before the backend is told to revoke the token, so the clear
        // does not wait for the network.
        QCOMPARE(repo->calls, (QStringList{"signIn", "save", "clear", "revoke"}));
    }

    void signOutWithRefusedClear()
    {
        repo->onSignIn = [&](auto, auto, auto, auto) { return session("qh2_a"); };
        run(controller->signIn(QStringLiteral("u"), QStringLiteral("p")));
        repo->onClear = [] { throw failure(AuthFailureKind::storage, "无法清除本地登录信息，请重试退出"); };
        run(controller->signOut());
        drainEvents();
        // The user is signed out in the state even though the record could not be removed. The
        // recovery offered is to repeat the sign-out.
        QCOMPARE(phase(), AuthPhase::signedOut);
        QCOMPARE(state().failure()->message(), QStringLiteral("无法清除本地登录信息，请重试退出"));
        QCOMPARE(recoveryOf(state()), AuthRecovery::signOut);
        // The revocation follows a successful clear and is left out when the clear fails.
        QCOMPARE(repo->count(QStringLiteral("revoke")), 0);
    }

    void signInRightAfterInvalidationSavesAfterTheClear()
    {
        repo->onSignIn = [&](auto, auto, auto, auto) { return session("qh2_a"); };
        run(controller->signIn(QStringLiteral("u"), QStringLiteral("p")));
        repo->onSignIn = [&](auto, auto, auto, auto) { return session("qh2_b"); };
        // Forgets the setup calls, so the comparison below covers the overlapping operations
        // alone.
        repo->calls.clear();
        // The clear of the invalidation is still queued when the new sign-in's save arrives.
        auto out = controller->invalidateSession(QStringLiteral("qh2_a"));
        auto in = controller->signIn(QStringLiteral("u"), QStringLiteral("p"));
        // Both operations have started by now. Awaiting them one after the other does not put them
        // in sequence; their order comes from the controller.
        run(std::move(out));
        run(std::move(in));
        // The save must come after the clear. In the reverse order the invalidation of "qh2_a"
        // would erase the record of "qh2_b" and the next restore would find nothing.
        QCOMPARE(repo->calls, (QStringList{"clear", "signIn", "save"}));
        QCOMPARE(repo->stored->accessToken(), QStringLiteral("qh2_b"));
        QCOMPARE(phase(), AuthPhase::authenticated);
    }

    void renewalCanRunAgainAfterAnAbandonedOne()
    {
        // Sessions of 60 s are due for renewal at once, so refreshSession sends a request without
        // the clock being moved.
        repo->onSignIn = [&](auto, auto, auto, auto) { return session("qh2_a", 60s); };
        repo->onRefresh = [&](const AuthSession &) { return session("qh2_b", 60s); };
        run(controller->signIn(QStringLiteral("u"), QStringLiteral("p")));
        auto renewal = controller->refreshSession();
        controller->invalidateSession(QStringLiteral("qh2_a")); // the renewal's answer is now stale
        // The abandoned renewal must still finish for its caller, although its answer is dropped.
        run(std::move(renewal));
        run(controller->signIn(QStringLiteral("u"), QStringLiteral("p")));
        run(controller->refreshSession());
        // One request belongs to the abandoned renewal and one to the new session. If the old
        // renewal were still registered as running, the new call would join it and the count would
        // stay at 1.
        QCOMPARE(repo->count(QStringLiteral("refresh")), 2);
        QCOMPARE(state().session()->accessToken(), QStringLiteral("qh2_b"));
    }

    void disposeDropsLateAnswers()
    {
        QSignalSpy spy(controller.get(), &AuthController::stateChanged);
        repo->onSignIn = [&](auto, auto, auto, auto) { return session("qh2_a"); };
        auto pending = controller->signIn(QStringLiteral("u"), QStringLiteral("p"));
        // The phase changes within the call itself, before the repository's answer is processed.
        QCOMPARE(phase(), AuthPhase::signingIn);
        controller->dispose();
        QCOMPARE(disposeCalls, 1);
        // The operation still completes for the caller after disposal, so nobody is left waiting
        // on the task.
        run(std::move(pending));
        drainEvents();
        // The state stays as it was at disposal, and the answer with "qh2_a" is neither shown nor
        // saved.
        QCOMPARE(phase(), AuthPhase::signingIn);
        QVERIFY(!repo->stored);
        QCOMPARE(repo->count(QStringLiteral("save")), 0);
        // The one signal is the change to signingIn; disposal and the late answer add none.
        QCOMPARE(spy.count(), 1);
        // Every operation now returns at once.
        run(controller->restore());
        QCOMPARE(repo->count(QStringLiteral("read")), 0);
    }

    void destroyedWhileACallIsOutstanding()
    {
        repo->onSignIn = [&](auto, auto, auto, auto) { return session("qh2_a"); };
        auto pending = controller->signIn(QStringLiteral("u"), QStringLiteral("p"));
        controller->dispose();
        // The task is held by the test and outlives the controller. The repository stays alive
        // too, because the fixture keeps its own shared pointer.
        controller.reset();
        run(std::move(pending)); // resumes after the controller is gone: must not touch it
        QVERIFY(!repo->stored);
    }

    // ---- WeChat ----

    void wechatPollsEveryTwoSecondsUntilSuccess()
    {
        repo->onStartWechat = [&] { return challenge("s1"); };
        int polls = 0;
        // Answers by poll number: the first three fail with a network error, the fourth is pending
        // and the fifth succeeds.
        repo->onCheckWechat = [&](const WechatChallenge &) -> WechatResult {
            ++polls;
            if (polls <= 3)
                throw failure(AuthFailureKind::network, "网络");
            if (polls == 4)
                return WechatResult(WechatStatus::pending);
            return WechatResult(WechatStatus::success, session("qh2_w", 2h, "wechat"));
        };
        run(controller->startWechat());
        QCOMPARE(phase(), AuthPhase::wechatPending);
        // Starting sends no poll; the first one is due two seconds later.
        QCOMPARE(polls, 0);
        for (int i = 1; i <= 3; ++i) {
            // Stops 1 ms short of the interval to show that no poll is sent early, then takes the
            // last step.
            advance(1999ms);
            QCOMPARE(polls, i - 1);
            advance(1ms);
            QCOMPARE(polls, i);
            QCOMPARE(phase(), AuthPhase::wechatPending);
            // A network failure while polling is just a notice: the challenge stays open and the
            // next poll is scheduled as usual.
            QCOMPARE(state().failure()->kind(), AuthFailureKind::network);
        }
        advance(2s);
        QCOMPARE(polls, 4);
        QVERIFY(!state().failure()); // the pending answer clears the notice
        advance(2s);
        QCOMPARE(phase(), AuthPhase::authenticated);
        // The session saved is the one delivered by the fifth poll, ten seconds after the start.
        QCOMPARE(repo->stored->source(), QStringLiteral("wechat"));
        advance(10s);
        QCOMPARE(polls, 5); // no more polls once signed in
    }

    void wechatExpiresWhileAPollIsOutstanding()
    {
        repo->onStartWechat = [&] { return challenge("s1", 5s); };
        repo->onCheckWechat = [&](const WechatChallenge &) {
            return WechatResult(WechatStatus::success, session("qh2_w"));
        };
        run(controller->startWechat());
        // Given to the repository after the start, so the code is fetched without delay and just
        // the later calls are slowed down.
        repo->timers = timers.get();
        repo->delay = 10s; // the poll at 2 s answers at 12 s
        // Covers the poll sent at 2 s and the end of the challenge at 5 s. The expiry takes effect
        // without waiting for the outstanding answer.
        advance(5s);
        QCOMPARE(phase(), AuthPhase::signedOut);
        QCOMPARE(state().failure()->kind(), AuthFailureKind::expired);
        QCOMPARE(state().failure()->message(), QStringLiteral("二维码已过期，请重新获取"));
        // Time reaches 15 s, past the answer at 12 s. The success must not sign the user in,
        // because its challenge has already ended.
        advance(10s);
        QCOMPARE(phase(), AuthPhase::signedOut); // the late success is dropped
        QCOMPARE(repo->count(QStringLiteral("save")), 0);
    }

    void wechatRefusalsEndTheChallenge_data()
    {
        QTest::addColumn<int>("answer"); // 0 invalid reply; 1 status failed; 2 status expired; 3 save fails
        QTest::addColumn<QString>("message");
        // The texts of the first and last rows travel with the thrown failure. The two status rows
        // bring no text, so the controller supplies theirs.
        QTest::addRow("unrecognised status") << 0 << "扫码状态无法识别，请重新获取二维码";
        QTest::addRow("status failed") << 1 << "扫码登录失败，请重新获取二维码";
        QTest::addRow("status expired") << 2 << "二维码已过期，请重新获取";
        QTest::addRow("session cannot be saved") << 3 << "无法保存登录状态，请重试";
    }

    void wechatRefusalsEndTheChallenge()
    {
        QFETCH(int, answer);
        QFETCH(QString, message);
        repo->onStartWechat = [&] { return challenge("s1"); };
        repo->onCheckWechat = [&, answer](const WechatChallenge &) -> WechatResult {
            if (answer == 0)
                throw failure(AuthFailureKind::invalidResponse, "扫码状态无法识别，请重新获取二维码");
            if (answer == 1)
                return WechatResult(WechatStatus::failed);
            if (answer == 2)
                return WechatResult(WechatStatus::expired);
            return WechatResult(WechatStatus::success, session("qh2_w"));
        };
        // Installed for every row, but it matters for the last one alone, since the other answers
        // bring no session to save.
        repo->onSave = [](const AuthSession &) { throw failure(AuthFailureKind::storage, "无法保存登录状态，请重试"); };
        run(controller->startWechat());
        advance(2s);
        QCOMPARE(phase(), AuthPhase::signedOut);
        QCOMPARE(state().failure()->message(), message);
        // A failed save is also reported as a failure of the WeChat login, because that is the
        // operation the user started.
        QCOMPARE(state().failure()->operation(), std::optional(AuthOperation::wechat));
        // Ten seconds would be room for five more polls. The count stays at 1, so polling has
        // stopped with the challenge.
        advance(10s);
        QCOMPARE(repo->count(QStringLiteral("checkWechat")), 1);
    }

    void wechatRedirect()
    {
        repo->onStartWechat = [&] { return challenge("s1"); };
        repo->onCheckWechat = [&](const WechatChallenge &) { return WechatResult(WechatStatus::pending); };
        int completions = 0;
        // The first completion fails with a network error and the second succeeds, which lets one
        // challenge show both paths.
        repo->onCompleteWechat = [&](const WechatChallenge &, QString) -> WechatResult {
            if (completions++ == 0)
                throw failure(AuthFailureKind::network, "网络");
            return WechatResult(WechatStatus::success, session("qh2_w"));
        };
        run(controller->startWechat());

        // A blank ticket, or another state, carries nothing.
        QCOMPARE(QCoro::waitFor(controller->handleWechatRedirect(redirect("s1", "%20"))), false);
        // The challenge is "s1", so a redirect for "s2" is reported as not handled and leaves the
        // pending login alone.
        QCOMPARE(QCoro::waitFor(controller->handleWechatRedirect(redirect("s2"))), false);
        QCOMPARE(phase(), AuthPhase::wechatPending);

        // A completion that fails for the network returns to polling, with the notice.
        auto first = controller->handleWechatRedirect(redirect("s1"));
        // The task has not been awaited yet, but the phase already tells that a completion is
        // running. The repeated redirect below meets it in this phase.
        QCOMPARE(phase(), AuthPhase::wechatCompleting);
        // Reported twice (navigation and address change): completes once.
        QCOMPARE(QCoro::waitFor(controller->handleWechatRedirect(redirect("s1"))), true);
        // True means that the redirect belonged to the login, not that signing in worked: this
        // completion failed with a network error.
        QCOMPARE(QCoro::waitFor(std::move(first)), true);
        QCOMPARE(phase(), AuthPhase::wechatPending);
        QCOMPARE(state().failure()->kind(), AuthFailureKind::network);
        QCOMPARE(completions, 1);
        advance(2s);
        // No virtual time had passed before this step, so the single poll shows that polling
        // resumed after the failed completion.
        QCOMPARE(repo->count(QStringLiteral("checkWechat")), 1);

        // The same redirect is accepted again. Recognising duplicates must not outlast the failed
        // attempt, or the login could never be completed.
        QCOMPARE(QCoro::waitFor(controller->handleWechatRedirect(redirect("s1"))), true);
        QCOMPARE(phase(), AuthPhase::authenticated);
    }

    void wechatCompletionRefused()
    {
        repo->onStartWechat = [&] { return challenge("s1"); };
        repo->onCompleteWechat = [&](const WechatChallenge &, QString) -> WechatResult {
            throw AuthFailure(AuthFailureKind::expired, QStringLiteral("二维码已失效"),
                {.code = QStringLiteral("challenge_expired")});
        };
        run(controller->startWechat());
        // Handled counts as true here as well, although the completion was refused.
        QCOMPARE(QCoro::waitFor(controller->handleWechatRedirect(redirect("s1"))), true);
        // Unlike a network error, an expired challenge cannot be retried, so the login ends and
        // polling does not resume.
        QCOMPARE(phase(), AuthPhase::signedOut);
        QCOMPARE(state().failure()->message(), QStringLiteral("二维码已失效"));
        advance(10s);
        QCOMPARE(repo->count(QStringLiteral("checkWechat")), 0);
    }

    void restartingWechatDropsTheOldChallenge()
    {
        int starts = 0;
        // The first start gives "s1" and later ones give "s2", so the state tells which challenge
        // is in force.
        repo->onStartWechat = [&] { return challenge(++starts == 1 ? "s1" : "s2"); };
        QStringList polled;
        // Records the state of each challenge polled, which shows whether the old one is ever
        // asked about again.
        repo->onCheckWechat = [&](const WechatChallenge &c) {
            polled.append(c.state());
            return WechatResult(WechatStatus::pending);
        };
        run(controller->startWechat());
        repo->timers = timers.get();
        repo->delay = 1s;
        advance(2s); // poll of s1 sent, answers at 3 s
        // Removes the delay so that the second start is answered at once. The poll already sent
        // keeps its answer time of 3 s.
        repo->delay = std::chrono::microseconds(0);
        run(controller->startWechat()); // pending is not busy: a new code may be fetched
        QCOMPARE(state().wechatChallenge()->state(), QStringLiteral("s2"));
        advance(1s); // the old answer arrives and changes nothing
        QCOMPARE(state().wechatChallenge()->state(), QStringLiteral("s2"));
        // Time is now 4 s, two seconds after the second start, so the first poll of "s2" is due.
        // The old challenge would have been polled again around here had its loop survived.
        advance(1s);
        QCOMPARE(polled, (QStringList{"s1", "s2"}));

        // Cancelling takes effect at once, with nothing to await, and the ten seconds after it
        // bring no further poll.
        controller->cancelWechat();
        QCOMPARE(phase(), AuthPhase::signedOut);
        advance(10s);
        QCOMPARE(polled.size(), 2);
    }
};

QIHE_TEST_GUILESS_MAIN(TestAuthController)
#include "tst_auth_controller.moc"
