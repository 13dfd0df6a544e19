// The repository hands each operation to the backend calls or to the session store, unchanged.

#include "auth_outcome.h"
#include "core/async/clock.h"
#include "core/async/later_turn.h"
#include "core/network/v2_transport.h"
#include "features/auth/data/default_auth_repository.h"
#include "support/fake_backend.h"
#include "support/scripted_http_client.h"
#include "support/test_main.h"

#include <qihe/build_settings.h>

#include <QTest>

#include <chrono>

using namespace qihe;
using namespace qihe::auth;
using namespace qihe::testing;
using namespace std::chrono_literals;

namespace {

// The session used throughout expires 7200 seconds later, which is two hours.
const async::Instant kRepositoryNow = async::Instant(1'800'000'000s);
const QString kRepositoryToken = QString::fromLatin1(build::kAccessTokenPrefix) + QStringLiteral("token-1");

// Has to agree with sessionJson() in token, user name, source and expiry, because the tests
// compare sessions parsed from that JSON with this one.
AuthSession session(const QString &source = QStringLiteral("password"))
{
    return AuthSession(kRepositoryToken, QStringLiteral("2024010101"), source, async::Instant(1'800'007'200s));
}

Json sessionJson(const char *source)
{
    return Json {{"accessToken", toUtf8(kRepositoryToken)}, {"tokenType", "Bearer"}, {"username", "2024010101"},
        {"source", source}, {"expiresAt", 1'800'007'200}};
}

// A session store that records its calls and answers on a later turn, or fails with a given failure.
class RecordingStore final : public SessionStore
{
public:
    // Filled before the first suspension, so the list shows the order in which the calls were
    // made, including calls that then fail.
    QStringList calls;
    std::optional<AuthSession> stored;
    // While this is set, each of the three operations throws it. The test sets it after its
    // successful calls.
    std::optional<AuthFailure> failure;

    // Waits for a later turn before it fails or answers, so the caller must really await the task,
    // and a failure arrives through the task and not from the call itself.
    QCoro::Task<std::optional<AuthSession>> read() override
    {
        calls << QStringLiteral("read");
        co_await async::laterTurn();
        fail();
        co_return stored;
    }

    // The session is taken by value, so it lives in the coroutine frame and is still there after
    // the wait.
    QCoro::Task<> write(AuthSession session) override
    {
        calls << QStringLiteral("write");
        co_await async::laterTurn();
        fail();
        // Reached only when fail() did not throw, so a failed write leaves the earlier record in
        // place. clear() keeps the same order.
        stored = session;
    }

    QCoro::Task<> clear() override
    {
        calls << QStringLiteral("clear");
        co_await async::laterTurn();
        fail();
        stored.reset();
    }

private:
    void fail() const
    {
        // The throw copies the stored failure, so the identity that the test compares has to be
        // one that copies share.
        if (failure)
            throw *failure;
    }
};

} // namespace

// Joins a real AuthApi and transport to a fake backend on one side and a recording store on the
// other. Each side keeps a list of what reached it, so a test can also show that the other side
// was left alone.
class TestDefaultAuthRepository : public QObject
{
    Q_OBJECT

    std::shared_ptr<ScriptedHttpClient> client;
    std::unique_ptr<FakeBackend> backend;
    async::ManualClock clock {kRepositoryNow};
    std::shared_ptr<RecordingStore> store;
    std::unique_ptr<DefaultAuthRepository> repository;
    QStringList received; // path and payload of each backend call

private slots:
    void init()
    {
        client = std::make_shared<ScriptedHttpClient>();
        backend = std::make_unique<FakeBackend>();
        client->setHandler(backend->handler());
        store = std::make_shared<RecordingStore>();
        repository = std::make_unique<DefaultAuthRepository>(
            AuthApi(std::make_shared<network::V2Transport>(client, clock), clock), store);
        received.clear();
        backend->setOperation([this](const FakeBackend &b, const FakeBackend::Opened &request) {
            // Cuts off the common prefix, so both the comparisons below and the recorded entries
            // use the short path, such as auth/login.
            const std::string path = request.path.substr(std::string("/api/v2/").size());
            received << QString::fromStdString(path + " " + request.payload.dump());
            // Three operations share one answer, so their results look alike, and the recorded
            // paths are what proves that each call went to its own address.
            if (path == "auth/login" || path == "sessions/current" || path == "sessions/refresh")
                return b.success(request, sessionJson("password"));
            // The state s-1 appears here and in the status and complete replies, and the challenge
            // made from this reply sends it back in those two calls.
            if (path == "auth/wechat/start") {
                return b.success(request,
                    Json {{"state", "s-1"},
                        {"authUrl", std::string("https://") + build::kSsoHost + "/authserver/login"},
                        {"serviceUrl",
                            std::string("https://") + build::kPortalHost + "/portal/cb?zvitApiState=s-1"},
                        {"expiresInSeconds", 300}});
            }
            if (path == "auth/wechat/status")
                return b.success(request, Json {{"state", "s-1"}, {"status", "pending"}});
            if (path == "auth/wechat/complete") {
                // The session members sit beside state and status in the same object, not in a
                // nested one, and their source is wechat.
                Json reply = {{"state", "s-1"}, {"status", "success"}};
                reply.update(sessionJson("wechat"));
                return b.success(request, reply);
            }
            if (path == "accounts/help-links") {
                return b.success(request,
                    Json {{"activationUrl", "https://sso.school.example/a"},
                        {"forgotPasswordUrl", "https://sso.school.example/f"}});
            }
            // The one operation set up to fail, so that a backend refusal is seen to come through
            // the repository too.
            if (path == "sessions/revoke")
                return b.error(
                    request, 401, Json {{"code", "session_invalid"}, {"message", "登录状态已失效"}});
            // A call to an unplanned path is still recorded and then refused, so it shows up as a
            // failure and not as a hang.
            return b.error(request, 404, Json {{"code", "not_found"}, {"message", "没有这个操作"}});
        });
    }

    void cleanup()
    {
        // The repository goes first because it uses the store and the client. The backend goes
        // before the client, which is sent no more requests by then.
        repository.reset();
        store.reset();
        backend.reset();
        client.reset();
    }

    void forwardsTheStoredRecord()
    {
        QVERIFY(!waitForFailure(repository->saveSession(session())));
        QCOMPARE(store->stored, std::optional(session()));
        // Declared without const because the same variable receives the failed read later on.
        auto read = waitForOutcome(repository->readSession());
        QVERIFY(std::holds_alternative<std::optional<AuthSession>>(read));
        QCOMPARE(std::get<std::optional<AuthSession>>(read), std::optional(session()));
        QVERIFY(!waitForFailure(repository->clearSession()));
        QCOMPARE(store->calls, (QStringList {"write", "read", "clear"}));
        QVERIFY(!store->stored);

        // The store's failures reach the caller as they were raised (the same failure, not a copy
        // of its fields).
        const AuthFailure failure(AuthFailureKind::storage, QStringLiteral("无法读取安全存储，请重试"));
        // The store copies this failure and throws it from now on, so the three calls below all
        // have to end with the same identity.
        store->failure = failure;
        read = waitForOutcome(repository->readSession());
        QVERIFY(failureIn(read));
        QCOMPARE(failureIn(read)->identity(), failure.identity());
        QCOMPARE(waitForFailure(repository->saveSession(session()))->identity(), failure.identity());
        QCOMPARE(waitForFailure(repository->clearSession())->identity(), failure.identity());
    }

    void forwardsBackendCalls()
    {
        // The spaces show what happens to each argument: the expected request further down keeps
        // them in the user name and password but has the captcha trimmed to ab12.
        auto signedIn = waitForOutcome(repository->signIn(QStringLiteral(" 2024010101"),
            QStringLiteral(" pw "), QStringLiteral("c-1"), QStringLiteral(" ab12 ")));
        QCOMPARE(std::get<AuthSession>(signedIn), session());
        QCOMPARE(std::get<AuthSession>(waitForOutcome(repository->current(session()))), session());
        QCOMPARE(std::get<AuthSession>(waitForOutcome(repository->refresh(session()))), session());

        // The backend answers with status 401, which must arrive as an unauthorized failure and
        // not be swallowed.
        const auto revoked = waitForFailure(repository->revoke(session()));
        QVERIFY(revoked);
        QCOMPARE(revoked->kind(), AuthFailureKind::unauthorized);

        const auto started = waitForOutcome(repository->startWechat());
        QVERIFY(!failureIn(started));
        const WechatChallenge challenge = std::get<WechatChallenge>(started);
        // The reply gives a length of 300 seconds, which is added to the clock's present time, so
        // the manual clock makes this exact.
        QCOMPARE(challenge.expiresAt(), kRepositoryNow + 300s);
        QCOMPARE(std::get<WechatResult>(waitForOutcome(repository->checkWechat(challenge))),
            WechatResult(WechatStatus::pending));
        QCOMPARE(std::get<WechatResult>(waitForOutcome(repository->completeWechat(challenge, "https://r"))),
            WechatResult(WechatStatus::success, session(QStringLiteral("wechat"))));
        QCOMPARE(std::get<HelpLinks>(waitForOutcome(repository->helpLinks())).activationUrl(),
            QUrl(QStringLiteral("https://sso.school.example/a")));

        // The session calls send the access token alone, without user name, source or expiry.
        const QString token = "{\"accessToken\":\"" + kRepositoryToken + "\"}";
        // Compares the whole list, so an extra, missing or reordered backend call fails the test
        // as well as a changed payload.
        QCOMPARE(received,
            (QStringList {
                "auth/login {\"username\":\" 2024010101\",\"password\":\" pw \",\"challengeId\":\"c-1\","
                "\"captcha\":\"ab12\"}",
                "sessions/current " + token, "sessions/refresh " + token, "sessions/revoke " + token,
                "auth/wechat/start {}", "auth/wechat/status {\"state\":\"s-1\"}",
                "auth/wechat/complete {\"state\":\"s-1\",\"redirectUrl\":\"https://r\"}",
                "accounts/help-links {}"}));
        // Signing in, refreshing and revoking do not touch the stored record. Saving or clearing
        // it is a separate call for the caller to make.
        QVERIFY(store->calls.isEmpty());
    }
};

QIHE_TEST_GUILESS_MAIN(TestDefaultAuthRepository)
#include "tst_default_auth_repository.moc"
