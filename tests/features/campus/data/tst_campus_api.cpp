// The campus runner over the real transport and an in-process backend: the token, the renewal
// and revision checks, and the translation of every failure into a campus failure.

#include "core/network/http_client.h"
#include "features/campus/data/campus_api.h"
#include "support/campus_outcome.h"
#include "support/fake_backend.h"
#include "support/fake_campus_session.h"
#include "support/json_compare.h"
#include "support/scripted_http_client.h"
#include "support/test_main.h"

#include <QTest>

using namespace qihe;
using namespace qihe::campus;
using namespace qihe::testing;

namespace {

using Kind = CampusFailureKind;

// The text a money request must show in place of the backend's message when its outcome is
// unknown.
const QString kUnconfirmed = QString::fromUtf16(kPaymentUnconfirmedMessage);

} // namespace

// A call goes from run() through the runner to the scripted client, whose handler is the fake
// backend; the backend opens the request and passes it to the installed answer. The fake session
// supplies the token and records renewals and invalidations. init() rebuilds all of this before
// every slot and every data row, so nothing carries over.
class TestCampusApi : public QObject
{
    Q_OBJECT

    std::shared_ptr<ScriptedHttpClient> client;
    // Its handler is what the client normally calls. transportFailures() wraps that handler to
    // break only the POST.
    std::unique_ptr<FakeBackend> backend;
    // Tests steer it through `currentToken` and `onRefresh`, and read back `refreshes` and
    // `invalidated`.
    std::shared_ptr<FakeCampusSession> session;
    std::unique_ptr<CampusApi> api;
    // Holds only requests the backend could open and pass to the answer, whereas
    // `client->requests()` also counts whatever else was sent.
    QList<FakeBackend::Opened> opened;

    // Blocks until the call ends and returns a failure as a value, so tests can inspect it without
    // catching anything.
    CampusOutcome<Json> run(CampusFeature feature, Json params = Json::object())
    {
        return waitForOutcome(api->run(feature, std::move(params)));
    }

    // A failing QCOMPARE returns only from this helper: the test is marked as failed, but the
    // caller carries on. Passing nullopt for `code` demands that the failure has no code at all.
    // Kinds are compared by name so that a mismatch is readable in the output.
    static void expectFailure(const CampusOutcome<Json> &outcome, CampusFeature feature, Kind kind,
        const QString &message, std::optional<QString> code)
    {
        const CampusFailure failure = failureOf(outcome);
        QCOMPARE(nameOf(failure.kind()), nameOf(kind));
        QCOMPARE(failure.message(), message);
        QCOMPARE(failure.operation(), std::optional(keyOf(feature)));
        QCOMPARE(failure.code(), code);
    }

    // Every opened request is kept; the reply comes from `answer`.
    void answerWith(
        std::function<network::HttpResponse(const FakeBackend &, const FakeBackend::Opened &)> answer)
    {
        // `answer` is copied into the lambda because the backend calls it long after this function
        // has returned. A later call replaces the answer set by init().
        backend->setOperation([this, answer](const FakeBackend &b, const FakeBackend::Opened &request) {
            opened.append(request);
            return answer(b, request);
        });
    }

    // The same error answers every request until another answer is installed, so a loop over
    // several features needs it set only once.
    void answerError(int status, const QString &code, const QString &message)
    {
        answerWith([=](const FakeBackend &b, const FakeBackend::Opened &request) {
            return b.error(
                request, status, Json {{"code", code.toStdString()}, {"message", message.toStdString()}});
        });
    }

private slots:
    void init()
    {
        client = std::make_shared<ScriptedHttpClient>();
        backend = std::make_unique<FakeBackend>();
        client->setHandler(backend->handler());
        session = std::make_shared<FakeCampusSession>();
        api = std::make_unique<CampusApi>(client, session);
        opened.clear();
        // The default answer is a success with an empty account list, so a test installs its own
        // only when the reply matters.
        answerWith([](const FakeBackend &b, const FakeBackend::Opened &request) {
            return b.success(request, Json {{"accounts", Json::array()}});
        });
    }

    void featureTable()
    {
        QCOMPARE(keyOf(CampusFeature::campusCode), QStringLiteral("newcard.campus_code.qrcode"));
        QCOMPARE(pathOf(CampusFeature::electricityConfig), QStringLiteral("electricity/recharge/config"));
        QCOMPARE(textOf(CampusFeature::cardOrder), QStringLiteral("CampusFeature.cardOrder"));
        QStringList moving;
        // Walks the complete feature list, so a feature newly marked as moving money fails here
        // until it is added to the expected keys. That matters because such features get stricter
        // failure handling and are never sent twice.
        for (CampusFeature feature : kCampusFeatures) {
            if (movesMoney(feature))
                moving.append(keyOf(feature));
        }
        QCOMPARE(moving,
            (QStringList {QStringLiteral("newcard.recharge.create_order"),
                QStringLiteral("newcard.electricity.recharge.pay")}));
    }

    void sendsTheMembersWithTheTokenLast()
    {
        const Json params = {{"pageNo", 1}, {"pageSize", 20}, {"tradeType", "1,2,3"}};
        const Json before = params;
        const auto outcome = run(CampusFeature::transactions, params);
        QVERIFY(std::holds_alternative<Json>(outcome));
        QCOMPARE(opened.size(), 1);
        QCOMPARE(QString::fromStdString(opened[0].path), QStringLiteral("/api/v2/campus-card/transactions"));
        // The caller passes only the three query members; the runner adds the access token to the
        // sealed payload itself.
        QCOMPARE_JSON(opened[0].payload,
            (Json {{"pageNo", 1}, {"pageSize", 20}, {"tradeType", "1,2,3"},
                {"accessToken", "qh2_campus-token"}}));
        QCOMPARE_JSON(params, before);
        // One request asks the session for one renewal check, even when the token is still good.
        QCOMPARE(session->refreshes, 1);
    }

    void noSessionSendsNothing()
    {
        // Without a token the runner must stop before the renewal, so both counters stay at zero:
        // no renewal and no request of any method.
        session->currentToken.reset();
        expectFailure(run(CampusFeature::balance), CampusFeature::balance, Kind::unauthenticated,
            QStringLiteral("请重新登录"), std::nullopt);
        QCOMPARE(client->requests().size(), 0);
        QCOMPARE(session->refreshes, 0);
    }

    // A sign-in change at any point wins over whatever the backend answered.
    void signInChanges_data()
    {
        // `when` picks the hook that makes the change: "refresh" runs it during the renewal,
        // "reply" while the backend is answering. The expected posts follow from that: 0 for the
        // former, 1 for the latter.
        QTest::addColumn<QString>("when");
        QTest::addColumn<bool>("signedOut");
        QTest::addColumn<bool>("moneyFeature");
        QTest::addColumn<bool>("backendFails");
        QTest::addColumn<int>("expectedPosts");
        QTest::addColumn<int>("expectedKind");

        QTest::addRow("revision moves during the renewal")
            << "refresh" << false << false << false << 0 << int(Kind::cancelled);
        QTest::addRow("token lost during the renewal")
            << "refresh" << true << false << false << 0 << int(Kind::unauthenticated);
        QTest::addRow("sign-out while a read is in flight")
            << "reply" << false << false << false << 1 << int(Kind::cancelled);
        // A 500 on a top-up would normally be an unknown outcome, as failureTable() expects. Here
        // the changed sign-in must win and give `cancelled`.
        QTest::addRow("sign-out before a failed top-up answers")
            << "reply" << false << true << true << 1 << int(Kind::cancelled);
        QTest::addRow("token lost before a failed read answers")
            << "reply" << true << false << true << 1 << int(Kind::unauthenticated);
    }

    void signInChanges()
    {
        QFETCH(QString, when);
        QFETCH(bool, signedOut);
        QFETCH(bool, moneyFeature);
        QFETCH(bool, backendFails);
        QFETCH(int, expectedPosts);
        QFETCH(int, expectedKind);

        // Losing the token must end as `unauthenticated`, while a moved revision with a token
        // still present must end as `cancelled`.
        const auto change = [this, signedOut] {
            if (signedOut)
                session->currentToken.reset();
            else
                session->signInChanged();
        };
        if (when == u"refresh")
            session->onRefresh = change;
        answerWith([=](const FakeBackend &b, const FakeBackend::Opened &request) {
            // The change happens after the request was sent but before its reply exists, so the
            // runner has to check the session again once the reply arrives.
            if (when == u"reply")
                change();
            if (backendFails)
                return b.error(request, 500, Json {{"code", "internal"}, {"message", "boom"}});
            return b.success(request, Json {{"accounts", Json::array()}});
        });

        const CampusFeature feature = moneyFeature ? CampusFeature::cardOrder : CampusFeature::balance;
        const auto outcome = run(feature);
        QCOMPARE(client->count(QStringLiteral("POST")), expectedPosts);
        const CampusFailure failure = failureOf(outcome);
        QCOMPARE(nameOf(failure.kind()), nameOf(Kind(expectedKind)));
        QCOMPARE(failure.message(),
            Kind(expectedKind) == Kind::cancelled ? QStringLiteral("登录状态已改变")
                                                  : QStringLiteral("请重新登录"));
        QCOMPARE(failure.operation(), std::optional(keyOf(feature)));
        // A sign-in change is not the backend rejecting a token, so no token may be reported as
        // invalid.
        QVERIFY(session->invalidated.isEmpty());
    }

    void failedRenewalIsTheRequestsFailure()
    {
        // The failure thrown here names no operation, yet expectFailure() requires one: the runner
        // must add it while keeping kind and message. Nothing is sent after a failed renewal.
        session->onRefresh = [] { throw CampusFailure(Kind::network, QStringLiteral("网络不可用")); };
        expectFailure(run(CampusFeature::grades), CampusFeature::grades, Kind::network,
            QStringLiteral("网络不可用"), std::nullopt);
        QCOMPARE(client->requests().size(), 0);
    }

    void sessionInvalidInvalidatesTheTokenSent()
    {
        answerError(401, QStringLiteral("session_invalid"), QStringLiteral("登录状态已失效，请重新登录"));
        // One read and one money feature. For this code even a payment is `unauthenticated`,
        // unlike a 401 with another code, which leaves a payment's outcome unknown.
        for (CampusFeature feature : {CampusFeature::exams, CampusFeature::electricityPay}) {
            // Each round has its own token, so the recorded value proves that the token sent with
            // this very request was invalidated.
            session->currentToken = QStringLiteral("qh2_token-%1").arg(int(feature));
            expectFailure(run(feature), feature, Kind::unauthenticated,
                QStringLiteral("登录状态已失效，请重新登录"), QStringLiteral("session_invalid"));
            QCOMPARE(session->invalidated.last(), QStringLiteral("qh2_token-%1").arg(int(feature)));
        }
        // Exactly one invalidation for each of the two requests.
        QCOMPARE(session->invalidated.size(), 2);
    }

    // The first matching row decides; a top-up reports only definite refusals as such.
    void failureTable_data()
    {
        // `ownMessage` tells whether the backend's text is passed on. It is false in exactly the
        // rows that expect `outcomeUnknown`, where the fixed warning replaces it.
        QTest::addColumn<bool>("money");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("code");
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("ownMessage");

        // The kind travels as an int and is cast back in the test. `own` defaults to true, so only
        // the rows with an unknown outcome have to spell it out.
        const auto row = [](const char *name, bool money, int status, const char *code, Kind kind,
                             bool own = true) {
            QTest::addRow("%s", name) << money << status << QString::fromLatin1(code) << int(kind) << own;
        };
        row("read 400 invalid_input", false, 400, "invalid_input", Kind::validation);
        row("top-up 400 invalid_input", true, 400, "invalid_input", Kind::validation);
        row("read 422 school_rejected", false, 422, "school_rejected", Kind::rejected);
        row("top-up 422 payment_rejected", true, 422, "payment_rejected", Kind::rejected);
        row("top-up 429 school_rate_limited", true, 429, "school_rate_limited", Kind::server);
        // The school answered and may have booked the money.
        row("top-up 502 school_response_invalid", true, 502, "school_response_invalid", Kind::outcomeUnknown,
            false);
        row("read 502 school_response_invalid", false, 502, "school_response_invalid", Kind::server);
        row("read 503 school_unavailable", false, 503, "school_unavailable", Kind::server);
        // The code decides here, not the 5xx status: school_unavailable stays a plain server
        // failure even for a top-up, while a 500 or school_response_invalid leaves the outcome
        // open.
        row("top-up 503 school_unavailable", true, 503, "school_unavailable", Kind::server);
        row("top-up 500", true, 500, "internal", Kind::outcomeUnknown, false);
        // This row and the next two have 4xx statuses that look like refusals. Their codes are not
        // among the definite ones, so a top-up must still treat the outcome as unknown.
        row("top-up 401 other code", true, 401, "unauthorized", Kind::outcomeUnknown, false);
        row("top-up 422 other code", true, 422, "amount_too_large", Kind::outcomeUnknown, false);
        row("top-up 400 other code", true, 400, "bad_request", Kind::outcomeUnknown, false);
        row("read 500", false, 500, "internal", Kind::server);
        row("read 429 other code", false, 429, "too_many", Kind::server);
        row("read 502 other code", false, 502, "bad_gateway", Kind::server);
        row("read 403", false, 403, "forbidden", Kind::forbidden);
        // For reads, a 4xx without a special rule ends as `rejected`. The rows show 403 and 429 as
        // the exceptions, with kinds of their own.
        row("read 401 other code", false, 401, "unauthorized", Kind::rejected);
        row("read 404", false, 404, "not_found", Kind::rejected);
        row("read 422 other code", false, 422, "captcha_required", Kind::rejected);
    }

    void failureTable()
    {
        QFETCH(bool, money);
        QFETCH(int, status);
        QFETCH(QString, code);
        QFETCH(int, kind);
        QFETCH(bool, ownMessage);

        // The message contains the code, so each row has its own text and a message from elsewhere
        // cannot pass by accident.
        answerError(status, code, QStringLiteral("学校说：%1").arg(code));
        const CampusFeature feature = money ? CampusFeature::electricityPay : CampusFeature::balance;
        // For example, a top-up with 422 payment_rejected must show "学校说：payment_rejected", while
        // one with 502 school_response_invalid must show the fixed warning. The code is kept in
        // both cases.
        expectFailure(run(feature), feature, Kind(kind),
            ownMessage ? QStringLiteral("学校说：%1").arg(code) : kUnconfirmed, code);
        // A request that moves money is sent once, whatever came back.
        QCOMPARE(client->count(QStringLiteral("POST")), 1);
        // The 401 rows with another code matter most here: the status alone must not invalidate
        // the session.
        QVERIFY(session->invalidated.isEmpty());
    }

    // The transport's own failures go through the same table.
    void transportFailures_data()
    {
        // `code` is the runner's own label for the fault, since no backend error code arrives in
        // these cases. `posts` counts the sends, including a repeat.
        QTest::addColumn<QString>("fault");
        QTest::addColumn<bool>("money");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("code");
        QTest::addColumn<int>("posts");

        QTest::addRow("read, no connection") << "network" << false << int(Kind::network) << "network" << 1;
        QTest::addRow("top-up, no connection")
            << "network" << true << int(Kind::outcomeUnknown) << "network" << 1;
        QTest::addRow("read, unreadable reply")
            << "garbage" << false << int(Kind::invalidResponse) << "invalid_response" << 1;
        QTest::addRow("top-up, unreadable reply")
            << "garbage" << true << int(Kind::outcomeUnknown) << "invalid_response" << 1;
        // A read is sent once more under a fresh key; a top-up never is.
        QTest::addRow("read, stale envelope twice")
            << "stale" << false << int(Kind::rejected) << "invalid_envelope" << 2;
        QTest::addRow("top-up, stale envelope")
            << "stale" << true << int(Kind::outcomeUnknown) << "invalid_envelope" << 1;
    }

    void transportFailures()
    {
        QFETCH(QString, fault);
        QFETCH(bool, money);
        QFETCH(int, kind);
        QFETCH(QString, code);
        QFETCH(int, posts);

        // Fetched before the client's handler is replaced. GET requests still go to the fake
        // backend, so the fault hits only the POST that carries the operation.
        const auto handler = backend->handler();
        client->setHandler([=](const ScriptedHttpClient::Request &request) -> network::HttpResponse {
            if (request.method == u"GET")
                return handler(request);
            if (fault == u"network")
                throw network::HttpClientError("connection refused");
            // A valid 200 JSON reply that is not the expected envelope, so the failure comes from
            // reading the reply and not from its status.
            if (fault == u"garbage")
                return FakeBackend::jsonReply(200, Json {{"unexpected", true}});
            // Given for every POST, so a repeated read fails as well and the call ends after two
            // sends instead of looping.
            return FakeBackend::staleReply();
        });
        const CampusFeature feature = money ? CampusFeature::cardOrder : CampusFeature::profile;
        const CampusFailure failure = failureOf(run(feature));
        QCOMPARE(nameOf(failure.kind()), nameOf(Kind(kind)));
        // The cause stays in the code even when a top-up's kind and message are replaced by the
        // unknown outcome, so "network" is still visible there.
        QCOMPARE(failure.code(), std::optional(code));
        QCOMPARE(failure.operation(), std::optional(keyOf(feature)));
        if (money)
            QCOMPARE(failure.message(), kUnconfirmed);
        QCOMPARE(client->count(QStringLiteral("POST")), posts);
    }

    void anotherErrorBecomesMalformedReply()
    {
        // Not a CampusFailure, so there is no kind or message to keep. Any such error must become
        // the generic malformed-reply failure without a code, and must not escape from the call.
        session->onRefresh = [] { throw std::runtime_error("unexpected"); };
        expectFailure(run(CampusFeature::balance), CampusFeature::balance, Kind::invalidResponse,
            QStringLiteral("数据格式异常，请稍后重试"), std::nullopt);
    }

    void callOutlivesTheRunner()
    {
        // The runner is destroyed between creating the call and waiting for it. The call must
        // therefore own whatever it still needs and must not reach back into the runner, or the
        // wait would touch freed memory.
        auto call = api->run(CampusFeature::balance, Json::object());
        api.reset();
        const auto outcome = QCoro::waitFor(campusOutcomeOf(std::move(call)));
        QCOMPARE_JSON(std::get<Json>(outcome), (Json {{"accounts", Json::array()}}));
    }
};

QIHE_TEST_GUILESS_MAIN(TestCampusApi)
#include "tst_campus_api.moc"
