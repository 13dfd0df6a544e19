/*
 * Checks the adapter through which campus code sees the sign-in: its token, user name and
 * revision, and how the end of a renewal or an invalidation is reported. A real AuthController
 * runs over a fake repository whose answers the tests script, with a manual clock and virtual
 * timers. Calls are wrapped so that their outcome becomes a text, which is then compared with the
 * expected one. The session's lifetime decides whether a refresh does anything: the tests use 60
 * seconds for one that is due and two hours for one that is not.
 */
#include "core/async/virtual_timer_source.h"
#include "features/auth/application/auth_controller.h"
#include "features/campus/campus/auth_campus_session.h"
#include "features/campus/domain/campus_failure.h"
#include "support/event_loop.h"
#include "support/fake_auth_repository.h"
#include "support/test_main.h"

#include <QTest>

#include <memory>
#include <stdexcept>

using namespace qihe;
using namespace qihe::auth;
using namespace qihe::campus;
using namespace qihe::testing;
using namespace std::chrono_literals;

namespace {

// A fixed starting point. Session expiries are computed relative to it, so the results do not
// depend on the real date.
const async::Instant kStart {std::chrono::seconds(1'800'000'000)};
const QString kUser = QStringLiteral("2024010101");

// "done", or "<campus failure kind>: <message>", with any operation or code it carries.
QCoro::Task<QString> endingOf(QCoro::Task<> task)
{
    // Turning the outcome into a value lets a failure be held and compared later, instead of being
    // thrown into the test.
    QString ending;
    try {
        co_await std::move(task);
        ending = QStringLiteral("done");
    } catch (const CampusFailure &failure) {
        ending = nameOf(failure.kind()) + QStringLiteral(": ") + failure.message();
        // The expected endings in this file carry neither suffix. They thus also check that a
        // campus failure brings along no operation or code, even where the sign-in failure behind
        // it had one.
        if (failure.operation())
            ending += QStringLiteral(" [operation %1]").arg(*failure.operation());
        if (failure.code())
            ending += QStringLiteral(" [code %1]").arg(*failure.code());
    } catch (const std::exception &error) {
        // No test expects this prefix, so a standard exception that was not translated into a
        // CampusFailure shows up as a mismatch.
        ending = QStringLiteral("other: ") + QString::fromUtf8(error.what());
    }
    co_return ending;
}

// Runs the event loop (virtual time stands still) until the wrapped call has ended.
QString finish(QCoro::Task<QString> ending)
{
    // Up to 200 short drains, stopping early once the call has ended. Timers on virtual time do
    // not fire here; a test that needs them advances them first.
    for (int i = 0; i < 200 && !ending.isReady(); ++i)
        drainEvents(1);
    // Waiting for a task that cannot end would hang the test, so this reports it as text. Past
    // this check waitFor() only fetches the result.
    if (!ending.isReady())
        return QStringLiteral("still running");
    return QCoro::waitFor(std::move(ending));
}

QString settle(QCoro::Task<> task)
{
    return finish(endingOf(std::move(task)));
}

} // namespace

// The adapter under test gets a plain pointer to the controller, and one test destroys the
// controller first on purpose. The tests therefore read the state from both sides: from the
// adapter, and from the controller or the repository behind it.
class TestAuthCampusSession : public QObject
{
    Q_OBJECT

    std::unique_ptr<async::ManualClock> clock;
    std::unique_ptr<async::VirtualTimerSource> timers;
    std::shared_ptr<FakeAuthRepository> repo;
    std::unique_ptr<AuthController> controller;
    std::unique_ptr<AuthCampusSession> campus;

    // The expiry is counted from the clock at the time of the call. A negative expiresIn gives a
    // session that has already ended, as the "lapsed" answer needs.
    AuthSession session(const char *token, std::chrono::seconds expiresIn)
    {
        return AuthSession(
            QString::fromLatin1(token), kUser, QStringLiteral("password"), clock->now() + expiresIn);
    }

    void signIn(AuthSession signedIn)
    {
        // Holds its own copy of the session, so the answer stays valid after this helper returns.
        repo->onSignIn = [signedIn](auto, auto, auto, auto) { return signedIn; };
        QCOMPARE(settle(controller->signIn(kUser, QStringLiteral("pw"))), QStringLiteral("done"));
        QCOMPARE(controller->state().phase(), AuthPhase::authenticated);
    }

private slots:
    void init()
    {
        clock = std::make_unique<async::ManualClock>(kStart);
        timers = std::make_unique<async::VirtualTimerSource>(*clock);
        repo = std::make_shared<FakeAuthRepository>();
        controller = std::make_unique<AuthController>(repo, nullptr, *clock, *timers);
        campus = std::make_unique<AuthCampusSession>(controller.get());
    }

    void cleanup()
    {
        // The adapter goes before the controller it points to. The loop is then drained while the
        // repository, timers and clock are still there for any work the controller left.
        campus.reset();
        controller.reset();
        drainEvents();
        repo.reset();
        timers.reset();
        clock.reset();
    }

    void tokenOnlyWhileSignedIn()
    {
        // Signed out, the adapter has no token and no user name but does have a revision, the
        // controller's own.
        QVERIFY(!campus->token());
        QVERIFY(!campus->username());
        QCOMPARE(campus->revision(), controller->revision());

        repo->onSignIn = [this](auto, auto, auto, auto) { return session("qh2_a", 60s); };
        // The task is kept and not awaited, so the state in the middle of the sign-in can be
        // examined: the phase has already changed, but there is no token yet.
        auto signingIn = controller->signIn(kUser, QStringLiteral("pw"));
        QCOMPARE(controller->state().phase(), AuthPhase::signingIn);
        QVERIFY(!campus->token());
        QCOMPARE(settle(std::move(signingIn)), QStringLiteral("done"));
        QCOMPARE(campus->token(), std::optional(QStringLiteral("qh2_a")));
        QCOMPARE(campus->username(), std::optional(kUser));
        QCOMPARE(campus->revision(), controller->revision());
        // Kept to compare with later: a renewal must leave this number alone and a sign-out must
        // change it.
        const qint64 signedIn = campus->revision();

        // While the token is renewed the old one is still the one to send, and a renewal is no
        // new sign-in: the revision stays.
        repo->onRefresh = [this](const AuthSession &) { return session("qh2_b", 2h); };
        // Again not awaited, so that the next checks run while the renewal is under way.
        auto renewal = campus->refresh();
        QVERIFY(controller->state().refreshing());
        QCOMPARE(campus->token(), std::optional(QStringLiteral("qh2_a")));
        QCOMPARE(settle(std::move(renewal)), QStringLiteral("done"));
        QCOMPARE(campus->token(), std::optional(QStringLiteral("qh2_b")));
        QCOMPARE(campus->revision(), signedIn);

        QCOMPARE(settle(controller->signOut()), QStringLiteral("done"));
        QVERIFY(!campus->token());
        QVERIFY(!campus->username());
        QCOMPARE(campus->revision(), controller->revision());
        QVERIFY(campus->revision() != signedIn);
    }

    void refreshOutcome_data()
    {
        // answer: how the backend (or the record store) answers the renewal.
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("ending");
        QTest::addRow("not due") << "not due"
                                 << "done";
        QTest::addRow("renewed") << "renewed"
                                 << "done";
        QTest::addRow("network") << "network"
                                 << "network: 网络连接失败，请检查网络后重试";
        // Of the failures listed here, this one and "expired" mean that the student has to sign in
        // again, and become "unauthenticated". "network" keeps its kind, and the rest are reported
        // as "server". The message of a sign-in failure is passed on unchanged.
        QTest::addRow("unauthorized") << "unauthorized"
                                      << "unauthenticated: 登录状态已失效";
        QTest::addRow("expired") << "expired"
                                 << "unauthenticated: 登录已过期";
        QTest::addRow("server") << "server"
                                << "server: 服务繁忙";
        QTest::addRow("rejected") << "rejected"
                                  << "server: 已拒绝";
        QTest::addRow("validation") << "validation"
                                    << "server: 参数错误";
        QTest::addRow("invalid response") << "invalidResponse"
                                          << "server: 回复无法识别";
        QTest::addRow("storage") << "storage"
                                 << "server: 安全存储不可用";
        // Here the backend does renew the session, but storing the new one fails, and the caller
        // is told of it.
        QTest::addRow("record not saved") << "save fails"
                                          << "server: 无法保存登录状态，请重试";
        // The answer is a session that ended a second ago. It counts as a failed renewal even
        // though the backend reported no error.
        QTest::addRow("lapsed session") << "lapsed"
                                        << "server: 登录信息已过期，请重试";
        // An error that is not a sign-in failure has its own text replaced by a general message,
        // so "not a sign-in failure" does not reach the caller.
        QTest::addRow("foreign error") << "foreign"
                                       << "server: 操作未完成，请稍后重试";
    }

    void refreshOutcome()
    {
        QFETCH(QString, answer);
        QFETCH(QString, ending);
        // Two hours leave nothing to renew; 60 seconds make the renewal due, so the scripted
        // answer is really asked for.
        signIn(session("qh2_a", answer == QLatin1String("not due") ? 2h : 60s));

        const QHash<QString, std::pair<AuthFailureKind, QString>> failures {
            {QStringLiteral("network"),
                {AuthFailureKind::network, QStringLiteral("网络连接失败，请检查网络后重试")}},
            {QStringLiteral("unauthorized"),
                {AuthFailureKind::unauthorized, QStringLiteral("登录状态已失效")}},
            {QStringLiteral("expired"), {AuthFailureKind::expired, QStringLiteral("登录已过期")}},
            {QStringLiteral("server"), {AuthFailureKind::server, QStringLiteral("服务繁忙")}},
            {QStringLiteral("rejected"), {AuthFailureKind::rejected, QStringLiteral("已拒绝")}},
            {QStringLiteral("validation"), {AuthFailureKind::validation, QStringLiteral("参数错误")}},
            {QStringLiteral("invalidResponse"),
                {AuthFailureKind::invalidResponse, QStringLiteral("回复无法识别")}},
            {QStringLiteral("storage"), {AuthFailureKind::storage, QStringLiteral("安全存储不可用")}},
        };
        // The return type is spelled out because the lambda serves as an answer that either throws
        // or returns. "renewed" and "save fails" are not in the table and fall through to the
        // valid session at the end.
        repo->onRefresh = [this, answer, failures](const AuthSession &) -> AuthSession {
            if (answer == QLatin1String("lapsed"))
                return session("qh2_b", -1s);
            if (answer == QLatin1String("foreign"))
                throw std::runtime_error("not a sign-in failure");
            const auto found = failures.constFind(answer);
            // The code is given on purpose: the expected endings show none, so it must not travel
            // on into the campus failure.
            if (found != failures.cend())
                throw AuthFailure(found->first, found->second, {.code = QStringLiteral("backend_code")});
            return session("qh2_b", 2h);
        };
        // Set after signIn(), so that it is the renewal's save that fails and not one made by the
        // sign-in.
        if (answer == QLatin1String("save fails"))
            repo->onSave = [](const AuthSession &) {
                throw AuthFailure(AuthFailureKind::storage, QStringLiteral("无法保存登录状态，请重试"));
            };

        QCOMPARE(settle(campus->refresh()), ending);
        // Confirms that the outcome came from exactly one request to the repository, or from none
        // where the session was not due.
        QCOMPARE(repo->count(QStringLiteral("refresh")), answer == QLatin1String("not due") ? 0 : 1);
        if (answer == QLatin1String("renewed"))
            QCOMPARE(campus->token(), std::optional(QStringLiteral("qh2_b")));
    }

    void onlyThisWaitsRenewalFailureCounts()
    {
        signIn(session("qh2_a", 60s));
        repo->onRefresh = [this](const AuthSession &) { return session("qh2_b", 2h); };
        repo->onSave = [](const AuthSession &) {
            throw AuthFailure(AuthFailureKind::storage, QStringLiteral("无法保存登录状态，请重试"));
        };
        // The renewal fails only at saving. The two-hour session is in use all the same, which is
        // why the refresh below finds nothing due.
        QCOMPARE(settle(campus->refresh()), QStringLiteral("server: 无法保存登录状态，请重试"));

        // The failure stays in the sign-in state, but the new session is not due: the next
        // refresh renews nothing, and an old failure is not its own.
        QVERIFY(controller->state().failure());
        QCOMPARE(settle(campus->refresh()), QStringLiteral("done"));
        // Still one: the second refresh ended without asking the backend, and the old failure left
        // in the state did not become its result.
        QCOMPARE(repo->count(QStringLiteral("refresh")), 1);
    }

    void everyFailedRenewalFailsItsWaiters()
    {
        signIn(session("qh2_a", 60s));
        // Throws on each call, so the later refresh meets a failure with the same kind and
        // message.
        repo->onRefresh = [](const AuthSession &) -> AuthSession {
            throw AuthFailure(AuthFailureKind::network, QStringLiteral("网络连接失败"));
        };
        // Two callers share one renewal and both learn of its failure.
        auto first = campus->refresh();
        // Started before the first has been waited for, so it joins the renewal already running.
        // The count of one below confirms it.
        auto second = campus->refresh();
        QCOMPARE(settle(std::move(first)), QStringLiteral("network: 网络连接失败"));
        QCOMPARE(settle(std::move(second)), QStringLiteral("network: 网络连接失败"));
        QCOMPARE(repo->count(QStringLiteral("refresh")), 1);

        // The session is kept and still due. The next renewal fails the same way: a new failure
        // that looks like the one already in the state still fails the caller.
        QCOMPARE(campus->token(), std::optional(QStringLiteral("qh2_a")));
        // Comparing only the kind and message of the failure before and after would miss this one,
        // as both are equal. The count of two shows that a new attempt was made.
        QCOMPARE(settle(campus->refresh()), QStringLiteral("network: 网络连接失败"));
        QCOMPARE(repo->count(QStringLiteral("refresh")), 2);
    }

    void failureOfAnotherOperationIsNotTheRenewals()
    {
        signIn(session("qh2_a", 60s));
        // Gives the repository the virtual timers, so its delay passes only when the test advances
        // them.
        repo->timers = timers.get();
        repo->delay = 10s; // the renewal answers in ten seconds
        repo->onRefresh = [this](const AuthSession &) { return session("qh2_b", 2h); };
        // Wrapped at once, so that the call is under way and its outcome is caught while the test
        // goes on with the sign-out.
        auto waiting = endingOf(campus->refresh());
        QVERIFY(controller->state().refreshing());

        // Meanwhile the student signs out, and clearing the record fails at once.
        repo->delay = 0s;
        // The record is cleared during the sign-out, so this puts a failure into the state while
        // the renewal is still waiting for its answer.
        repo->onClear = [] {
            throw AuthFailure(AuthFailureKind::storage, QStringLiteral("无法清除本地登录信息，请重试退出"));
        };
        // The sign-out call itself ends normally; its failure is found in the state, marked with
        // the operation it belongs to.
        QCOMPARE(settle(controller->signOut()), QStringLiteral("done"));
        QVERIFY(controller->state().failure());
        QCOMPARE(controller->state().failure()->operation(), std::optional(AuthOperation::signOut));
        QVERIFY(!waiting.isReady());

        // Lets the late answer arrive. The state holds a failure at this point, but one of the
        // sign-out, so the waiting refresh ends as "done".
        timers->advance(10s);
        QCOMPARE(finish(std::move(waiting)), QStringLiteral("done"));
    }

    void invalidateSignsOutOnlyTheCurrentToken()
    {
        signIn(session("qh2_a", 2h));
        const qint64 signedIn = campus->revision();

        // A rejection can arrive for a token that has since been replaced. It must not end the
        // newer session, so token, revision and stored record stay as they were.
        QCOMPARE(settle(campus->invalidate(QStringLiteral("qh2_old"))), QStringLiteral("done"));
        QCOMPARE(campus->token(), std::optional(QStringLiteral("qh2_a")));
        QCOMPARE(campus->revision(), signedIn);
        QCOMPARE(repo->count(QStringLiteral("clear")), 0);

        // The call ends once the sign-in has let go of the record.
        QCOMPARE(settle(campus->invalidate(QStringLiteral("qh2_a"))), QStringLiteral("done"));
        QCOMPARE(controller->state().phase(), AuthPhase::signedOut);
        QVERIFY(!campus->token());
        QCOMPARE(repo->count(QStringLiteral("clear")), 1);
        // Checked right after the call has ended: whoever waits for invalidate() can rely on the
        // record being gone.
        QVERIFY(!repo->stored);
        QVERIFY(campus->revision() != signedIn);
    }

    void controllerGoneDuringARenewal()
    {
        signIn(session("qh2_a", 60s));
        repo->timers = timers.get();
        repo->delay = 10s;
        repo->onRefresh = [this](const AuthSession &) { return session("qh2_b", 2h); };
        auto waiting = endingOf(campus->refresh());
        // Read before the controller is destroyed, as it cannot be asked afterwards.
        const qint64 last = controller->revision();

        // Destroyed in the middle of the renewal. The adapter has to notice, since it was given
        // only a plain pointer: it then answers as if signed out and shows a different revision.
        controller.reset();
        QVERIFY(!campus->token());
        QVERIFY(!campus->username());
        QVERIFY(campus->revision() != last);

        // The repository's answer arrives with no controller left to take it. The caller still
        // gets an end, and not a failure.
        timers->advance(10s);
        QCOMPARE(finish(std::move(waiting)), QStringLiteral("done"));
        // Without a controller, refresh and invalidate have nothing to act on and simply end. The
        // count stays at the one request made before.
        QCOMPARE(settle(campus->refresh()), QStringLiteral("done"));
        QCOMPARE(settle(campus->invalidate(QStringLiteral("qh2_a"))), QStringLiteral("done"));
        QCOMPARE(repo->count(QStringLiteral("refresh")), 1);
    }
};

QIHE_TEST_GUILESS_MAIN(TestAuthCampusSession)
#include "tst_auth_campus_session.moc"
