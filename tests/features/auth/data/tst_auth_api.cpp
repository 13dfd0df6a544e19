// The backend's sign-in calls through the real transport, against the backend's side of the envelope.

#include "auth_outcome.h"
#include "core/async/clock.h"
#include "core/network/v2_transport.h"
#include "features/auth/data/auth_api.h"
#include "features/auth/domain/auth_failure.h"
#include "support/json_compare.h"
#include "support/scripted_backend.h"
#include "support/test_main.h"

#include <qihe/build_settings.h>

#include <QTest>

#include <chrono>
#include <optional>
#include <variant>

using namespace qihe;
using namespace qihe::auth;
using namespace qihe::testing;
using namespace std::chrono_literals;

// Drives AuthApi through a V2Transport whose client belongs to a ScriptedBackend, and checks both
// what goes out and how each answer is read back. init() builds a new backend and api and
// registers a good answer per path. A test then overrides the answers it cares about, runs an
// operation to its end on the event loop and inspects either the value or the AuthFailure. The
// data tables hold the rules in compact form, and withMember() turns one good reply into many
// slightly wrong ones. The metatype declared here lets AuthFailureKind be a column of such a
// table.
Q_DECLARE_METATYPE(qihe::auth::AuthFailureKind)

namespace {

// Every expiry below is relative to this instant, which is 1'800'000'000 seconds in microseconds.
// It has to agree with the expiresAt of sessionReply().
const async::Instant kNow = async::Instant(1'800'000'000'000'000us);
const QString kPrefix = QString::fromLatin1(build::kAccessTokenPrefix);
// The prefix comes from the build settings, so the good token stays acceptable when that setting
// changes. The text after it is arbitrary.
const QString kToken = kPrefix + QStringLiteral("AbCdEfGhIjKlMnOpQrStUvWxYz012345");
const QString kIncomplete = QStringLiteral("服务器返回的会话信息不完整");
const QString kUnknownStatus = QStringLiteral("扫码状态无法识别，请重新获取二维码");

// A reply that passes every session check; the tables spoil it one member at a time. Only the
// source varies between callers.
Json sessionReply(const char *source = "password")
{
    // expiresAt is in whole seconds: 1'800'007'200 is kNow plus 7'200 seconds, a session of two
    // hours.
    return Json {{"accessToken", toUtf8(kToken)}, {"tokenType", "Bearer"}, {"username", "2024010101"},
        {"source", source}, {"expiresAt", 1'800'007'200}};
}

Json challengeReply()
{
    // The state appears both as its own member and inside serviceUrl, so change both together
    // through this variable.
    const std::string state = "state-1";
    const std::string service
        = std::string("https://") + build::kPortalHost + "/portal/wechat-callback?zvitApiState=" + state;
    return Json {{"state", state},
        {"authUrl", std::string("https://") + build::kSsoHost + "/authserver/login?type=weixin"},
        {"serviceUrl", service}, {"expiresInSeconds", 300}};
}

// The domain object for challengeReply(), built from its addresses so that the two can't drift
// apart. The 300 seconds repeat expiresInSeconds, counted from kNow.
WechatChallenge challenge()
{
    const Json reply = challengeReply();
    return WechatChallenge(QStringLiteral("state-1"), QUrl(fromUtf8(reply["authUrl"].get<std::string>())),
        QUrl(fromUtf8(reply["serviceUrl"].get<std::string>())), kNow + 300s);
}

// The picture demand lies flat beside code and message in the error body, not in an object of its
// own.
Json captchaDemand()
{
    return Json {{"code", "captcha_required"}, {"message", "请输入图形验证码"}, {"challengeId", "c-9"},
        {"image", "data:image/png;base64,iVBORw0KGgo="}, {"expiresInSeconds", 120}};
}

// A copy of `json` with `key` set to the JSON `value`, or removed when `value` is empty.
Json withMember(Json json, const QString &key, const QString &value)
{
    // Tested before the value, because the rows for an unchanged reply leave both columns empty
    // and would otherwise reach erase().
    if (key.isEmpty())
        return json;
    // The value is parsed as JSON, so text must bring its own quotes: "120" in quotes becomes a
    // string, 0 without them a number. An empty value can therefore stand for removal, since it is
    // not valid JSON.
    if (value.isEmpty())
        json.erase(toUtf8(key));
    else
        json[toUtf8(key)] = Json::parse(toUtf8(value));
    return json;
}

template <typename T> using Outcome = AuthOutcome<T>;

template <typename T> Outcome<T> run(QCoro::Task<T> task)
{
    // Blocks until the task is done. Only an AuthFailure becomes part of the outcome;
    // authOutcomeOf() catches no other exception.
    return waitForOutcome(std::move(task));
}

// Runs the operation named in the tables below with fixed arguments; the failure it raised, if any.
QCoro::Task<std::optional<AuthFailure>> runOperation(const AuthApi *api, QString name)
{
    // Built without an expiry, which the calls taking a session don't need. The operation name is
    // a by-value parameter, so the coroutine keeps its own copy across each suspension; `api` is a
    // plain pointer and must outlive the task.
    const AuthSession session(kToken, QStringLiteral("2024010101"), QStringLiteral("password"));
    // The arguments carry blanks on purpose, and the expected bodies in sendsEachOperation_data()
    // show which of them survive. Changing an argument here means changing its row there. A name
    // that matches no branch ends the program instead of passing unnoticed.
    try {
        if (name == QLatin1String("signIn"))
            co_await api->signIn(QStringLiteral(" 2024010101 "), QStringLiteral("  pa ss\t"));
        else if (name == QLatin1String("signIn with captcha"))
            co_await api->signIn(QStringLiteral("2024010101"), QStringLiteral(" pw "),
                QStringLiteral(" c-1 "), QStringLiteral("\u3000k7mP \n"));
        else if (name == QLatin1String("signIn with challenge only"))
            co_await api->signIn(QStringLiteral("2024010101"), QStringLiteral("pw"), QStringLiteral("c-1"));
        else if (name == QLatin1String("current"))
            co_await api->current(session);
        else if (name == QLatin1String("refresh"))
            co_await api->refresh(session);
        else if (name == QLatin1String("revoke"))
            co_await api->revoke(session);
        else if (name == QLatin1String("startWechat"))
            co_await api->startWechat();
        else if (name == QLatin1String("checkWechat"))
            co_await api->checkWechat(challenge());
        else if (name == QLatin1String("completeWechat"))
            co_await api->completeWechat(challenge(), QStringLiteral("https://portal/cb?ticket=ST-1"));
        else if (name == QLatin1String("helpLinks"))
            co_await api->helpLinks();
        else
            qFatal("unknown operation %s", qPrintable(name));
    } catch (const AuthFailure &failure) {
        // Returned rather than rethrown, so a caller can test for a failure without its own try
        // block. The values of successful calls are dropped, as these tests look at the requests.
        co_return failure;
    }
    co_return std::nullopt;
}

} // namespace

// Qt Test calls init() and cleanup() around each test function and each data row, so an answer
// registered by one row is gone before the next.
class TestAuthApi : public QObject
{
    Q_OBJECT

    // Answers per operation path ("auth/login") and records every request it opened.
    std::unique_ptr<ScriptedBackend> backend;
    // Stands still unless a test sets it, which lets expiry times be compared exactly instead of
    // within a tolerance.
    async::ManualClock clock {kNow};
    std::unique_ptr<AuthApi> api;

    // Waits for the operation before returning, so the raw pointer handed to the coroutine stays
    // valid for as long as it is used.
    std::optional<AuthFailure> runNamed(const QString &name)
    {
        return QCoro::waitFor(runOperation(api.get(), name));
    }

private slots:
    void init()
    {
        backend = std::make_unique<ScriptedBackend>();
        // The clock is a plain member that lives through all tests, and startsWechat() moves it
        // on, so it must be put back here.
        clock.set(kNow);
        // The same clock goes to the transport and to the api, so both work from the same time.
        api = std::make_unique<AuthApi>(
            std::make_shared<network::V2Transport>(backend->client(), clock), clock);
        backend->answer("auth/login", sessionReply());
        backend->answer("sessions/current", sessionReply());
        backend->answer("sessions/refresh", sessionReply());
        // Deliberately not a session: revoke has to succeed without trying to read one from its
        // reply.
        backend->answer("sessions/revoke", Json {{"note", "not a session"}});
        backend->answer("auth/wechat/start", challengeReply());
        // Both WeChat paths answer with the state that challenge() carries. Any other state would
        // be refused, as readsWechatStatus_data() shows.
        backend->answer("auth/wechat/status", Json {{"state", "state-1"}, {"status", "pending"}});
        backend->answer("auth/wechat/complete", Json {{"state", "state-1"}, {"status", "pending"}});
        backend->answer("accounts/help-links",
            Json {{"activationUrl", "https://sso.school.example/activation"},
                {"forgotPasswordUrl", "https://sso.school.example/password/reset"}});
    }

    void cleanup()
    {
        // The api goes first, since its transport was built on the client of the backend.
        api.reset();
        backend.reset();
    }

    // clang-format off
    void sendsEachOperation_data()
    {
        // One table serves two tests: this one uses path and body, the replay test uses readOnly.
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("body"); // exactly, member order included
        QTest::addColumn<bool>("readOnly");

        // The user name goes as given (the controller trims it); the password is never trimmed.
        QTest::addRow("signIn") << "signIn" << "auth/login"
            << QByteArray(R"({"username":" 2024010101 ","password":"  pa ss\t"})") << false;
        // The challenge id goes out with its blanks, while the captcha loses its surrounding white
        // space, the ideographic space U+3000 and the line break included.
        QTest::addRow("signIn with captcha") << "signIn with captcha" << "auth/login"
            << QByteArray(R"({"username":"2024010101","password":" pw ","challengeId":" c-1 ","captcha":"k7mP"})")
            << false;
        // Without an answer the captcha member is left out altogether, not sent as null or as
        // empty text.
        QTest::addRow("signIn with challenge only") << "signIn with challenge only" << "auth/login"
            << QByteArray(R"({"username":"2024010101","password":"pw","challengeId":"c-1"})") << false;
        // The three calls on an existing session send nothing but its token, in the body. User
        // name and source stay behind.
        const QByteArray token = "{\"accessToken\":\"" + kToken.toLatin1() + "\"}";
        QTest::addRow("current") << "current" << "sessions/current" << token << true;
        QTest::addRow("refresh") << "refresh" << "sessions/refresh" << token << false;
        QTest::addRow("revoke") << "revoke" << "sessions/revoke" << token << false;
        // An operation without arguments still sends an empty JSON object.
        QTest::addRow("startWechat") << "startWechat" << "auth/wechat/start" << QByteArray("{}") << false;
        // Only the state identifies the challenge; its two addresses and its expiry are not sent.
        // Asking for the status counts as read-only, completing the sign-in does not.
        QTest::addRow("checkWechat") << "checkWechat" << "auth/wechat/status"
            << QByteArray(R"({"state":"state-1"})") << true;
        QTest::addRow("completeWechat") << "completeWechat" << "auth/wechat/complete"
            << QByteArray("{\"state\":\"state-1\",\"redirectUrl\":\"https://portal/cb?ticket=ST-1\"}") << false;
        QTest::addRow("helpLinks") << "helpLinks" << "accounts/help-links" << QByteArray("{}") << true;
    }
    // clang-format on

    void sendsEachOperation()
    {
        QFETCH(QString, operation);
        QFETCH(QString, path);
        QFETCH(QByteArray, body);
        const auto failure = runNamed(operation);
        // The failure is read only when there is one; the conditional keeps the message from
        // dereferencing an empty optional.
        QVERIFY2(!failure, failure ? qPrintable(failure->toString() + " " + failure->message()) : "");
        // Exactly one request was opened, so the operation neither repeated itself nor made a
        // second call.
        QCOMPARE(backend->received().size(), 1);
        QCOMPARE(backend->received()[0].first, path);
        // Compared as dumped text rather than as JSON values, which is what makes member order
        // count.
        QCOMPARE(QString::fromStdString(backend->received()[0].second.dump()), QString::fromUtf8(body));
    }

    void replaysOnlyReadOnlyCallsAfterAStaleEnvelope_data() { sendsEachOperation_data(); }

    void replaysOnlyReadOnlyCallsAfterAStaleEnvelope()
    {
        QFETCH(QString, operation);
        QFETCH(bool, readOnly);
        // One stale answer is scripted, and after it the usual answers apply again. A second
        // attempt would therefore succeed, so the outcome shows whether there was one.
        backend->answerStale(1);
        const auto failure = runNamed(operation);
        if (readOnly) {
            QVERIFY2(!failure, failure ? qPrintable(failure->toString()) : "");
            // Two posts but one opened request: the stale one never reached the recorded list, the
            // replay did.
            QCOMPARE(backend->client()->count(QStringLiteral("POST")), 2);
            QCOMPARE(backend->received().size(), 1);
        } else {
            QVERIFY(failure);
            // A call that changes something is posted once and its refusal is reported, because
            // repeating it could carry out the change twice.
            QCOMPARE(backend->client()->count(QStringLiteral("POST")), 1);
            QCOMPARE(failure->kind(), AuthFailureKind::rejected);
            QCOMPARE(failure->code(), QStringLiteral("invalid_envelope"));
            QVERIFY(backend->received().isEmpty());
        }
    }

    // clang-format off
    void mapsBackendFailures_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("code");
        QTest::addColumn<AuthFailureKind>("kind");

        using K = AuthFailureKind;
        // Three kinds need status and code to match together: 401 with session_invalid, 410 with
        // challenge_expired, 400 with invalid_input. The neighbouring rows change one half of a
        // pair, and the result falls back to rejected.
        QTest::addRow("401 session_invalid") << 401 << "session_invalid" << K::unauthorized;
        QTest::addRow("401 other code") << 401 << "invalid_credentials" << K::rejected;
        QTest::addRow("403 session_invalid") << 403 << "session_invalid" << K::rejected;
        QTest::addRow("410 challenge_expired") << 410 << "challenge_expired" << K::expired;
        QTest::addRow("410 other code") << 410 << "gone" << K::rejected;
        QTest::addRow("404 challenge_expired") << 404 << "challenge_expired" << K::rejected;
        QTest::addRow("400 invalid_input") << 400 << "invalid_input" << K::validation;
        QTest::addRow("422 invalid_input") << 422 << "invalid_input" << K::rejected;
        QTest::addRow("400 other code") << 400 << "bad_request" << K::rejected;
        QTest::addRow("400 captcha_required") << 400 << "captcha_required" << K::rejected;
        // The codes network and invalid_response decide the kind whatever the status is, even for
        // 429 and 503, which would otherwise mean server.
        QTest::addRow("401 network") << 401 << "network" << K::network;
        QTest::addRow("410 invalid_response") << 410 << "invalid_response" << K::invalidResponse;
        QTest::addRow("503 network") << 503 << "network" << K::network;
        // Next in rank come 429 and the statuses from 500 up: they give server even with a code
        // that forms a pair elsewhere, as with 503 invalid_input or 599 session_invalid. 499 lies
        // just below that range and is rejected.
        QTest::addRow("429 rate_limited") << 429 << "rate_limited" << K::server;
        QTest::addRow("429 invalid_input") << 429 << "invalid_input" << K::server;
        QTest::addRow("429 invalid_response") << 429 << "invalid_response" << K::invalidResponse;
        QTest::addRow("500 internal") << 500 << "internal" << K::server;
        QTest::addRow("503 invalid_input") << 503 << "invalid_input" << K::server;
        QTest::addRow("599 session_invalid") << 599 << "session_invalid" << K::server;
        QTest::addRow("499 other code") << 499 << "client_closed" << K::rejected;
        QTest::addRow("404 challenge_not_found") << 404 << "challenge_not_found" << K::rejected;
        QTest::addRow("422 other code") << 422 << "account_locked" << K::rejected;
    }
    // clang-format on

    void mapsBackendFailures()
    {
        QFETCH(int, status);
        QFETCH(QString, code);
        QFETCH(AuthFailureKind, kind);
        // The message contains the code, so it differs per row, and finding it unchanged proves
        // that the backend's own words are passed on.
        const QString message = QStringLiteral("后端的说明：") + code;
        backend->refuse(
            "sessions/refresh", status, Json {{"code", toUtf8(code)}, {"message", toUtf8(message)}});
        const AuthSession session(kToken, QStringLiteral("2024010101"), QStringLiteral("password"));

        const auto outcome = run(api->refresh(session));
        const auto *failure = failureIn(outcome);
        QVERIFY(failure);
        // Compared by name so that a mismatch prints readable words instead of bare enum numbers.
        QCOMPARE(nameOf(failure->kind()), nameOf(kind));
        QCOMPARE(failure->message(), message);
        QCOMPARE(failure->code(), code);
        QVERIFY(!failure->operation());
        // Holds for the row 400 captcha_required too: its body has no picture, and yet the failure
        // stays rejected with no captcha attached. The demands that are checked for a picture
        // below come with status 422.
        QVERIFY(!failure->captcha());
    }

    void mapsTransportFailures()
    {
        const AuthSession session(kToken, QStringLiteral("2024010101"), QStringLiteral("password"));

        // The backend cannot be reached: status 0 and the transport's own code and message.
        backend->client()->enqueueFailure();
        // init() left a good answer for this path, so the failure can only stem from the one
        // queued on the client.
        auto outcome = run(api->current(session));
        auto *failure = failureIn(outcome);
        QVERIFY(failure);
        QCOMPARE(failure->kind(), AuthFailureKind::network);
        QCOMPARE(failure->code(), QStringLiteral("network"));
        QCOMPARE(failure->message(), QStringLiteral("网络连接失败，请检查网络后重试"));

        // A reply that is not sealed.
        backend->reply("sessions/current", [](const FakeBackend &, const FakeBackend::Opened &) {
            // Status and content would be fine, and the session in it is a good one. It is refused
            // only because it arrives as plain JSON outside the envelope.
            return FakeBackend::jsonReply(200, Json {{"ok", true}, {"data", sessionReply()}});
        });
        outcome = run(api->current(session));
        // The pointer refers into `outcome`, which has just been assigned anew, so it has to be
        // fetched again.
        failure = failureIn(outcome);
        QVERIFY(failure);
        QCOMPARE(failure->kind(), AuthFailureKind::invalidResponse);
        QCOMPARE(failure->code(), QStringLiteral("invalid_response"));
        QCOMPARE(failure->message(), QStringLiteral("无法验证服务器响应，请稍后重试"));
    }

    void attachesTheCaptchaToItsDemand()
    {
        // Status 422 with this code maps to rejected like other refusals; the picture is what the
        // failure carries in addition.
        backend->refuse("auth/login", 422, captchaDemand());
        const auto outcome = run(api->signIn(QStringLiteral("2024010101"), QStringLiteral("pw")));
        const auto *failure = failureIn(outcome);
        QVERIFY(failure);
        QCOMPARE(failure->kind(), AuthFailureKind::rejected);
        QCOMPARE(failure->code(), QStringLiteral("captcha_required"));
        QCOMPARE(failure->message(), QStringLiteral("请输入图形验证码"));
        QVERIFY(failure->captcha());
        QCOMPARE(failure->captcha()->challengeId(), QStringLiteral("c-9"));
        // The part of the data address after the comma, decoded from base64, so callers get image
        // bytes and not text.
        QCOMPARE(failure->captcha()->image(), QByteArray::fromBase64("iVBORw0KGgo="));
        // The lifetime of 120 seconds becomes a point in time, counted from the api's clock, which
        // stands at kNow.
        QCOMPARE(failure->captcha()->expiresAt(), kNow + 120s);
    }

    // clang-format off
    void refusesUnreadableCaptchas_data()
    {
        QTest::addColumn<QString>("key"); // the member of the demand to change
        QTest::addColumn<QString>("value"); // its JSON value; empty to remove it
        // Each row spoils one member of an otherwise good demand. The picture must be of an
        // accepted type and marked as base64, the challenge id must be there, and the lifetime
        // must be a number above zero.
        QTest::addRow("svg picture") << "image" << R"("data:image/svg+xml;base64,PHN2Zy8+")";
        QTest::addRow("picture not base64") << "image" << R"("data:image/png,iVBORw0KGgo=")";
        QTest::addRow("no picture") << "image" << "";
        QTest::addRow("no challenge id") << "challengeId" << "";
        QTest::addRow("lifetime as text") << "expiresInSeconds" << R"("120")";
        QTest::addRow("lifetime zero") << "expiresInSeconds" << "0";
    }
    // clang-format on

    void refusesUnreadableCaptchas()
    {
        QFETCH(QString, key);
        QFETCH(QString, value);
        backend->refuse("auth/login", 422, withMember(captchaDemand(), key, value));
        const auto outcome = run(api->signIn(QStringLiteral("2024010101"), QStringLiteral("pw")));
        const auto *failure = failureIn(outcome);
        QVERIFY(failure);
        // A demand the user could not answer is not passed on as captcha_required: the kind
        // changes from rejected to invalidResponse, and the backend's code is dropped along with
        // the picture.
        QCOMPARE(failure->kind(), AuthFailureKind::invalidResponse);
        QCOMPARE(failure->message(), QStringLiteral("验证码图片无效，请重试"));
        QVERIFY(!failure->code());
        QVERIFY(!failure->captcha());
    }

    // clang-format off
    void checksSessionReplies_data()
    {
        QTest::addColumn<QString>("key"); // the member of a good reply to change; empty for none
        QTest::addColumn<QString>("value"); // its JSON value; empty to remove it
        QTest::addColumn<QString>("message"); // the failure's message; empty when accepted

        // Used only for a whole number that can't be turned into a time. An expiry that is missing
        // or of the wrong JSON type counts as an incomplete session instead.
        const QString expiry = QStringLiteral("登录有效期格式错误，请重试");
        QTest::addRow("good reply") << "" << "" << "";
        QTest::addRow("wechat source") << "source" << R"("wechat")" << "";
        // Accepted as milliseconds: 1800007200000 must give the same instant as 1800007200 in
        // seconds, which the test compares for each accepted row.
        QTest::addRow("expiry in milliseconds") << "expiresAt" << "1800007200000" << "";
        QTest::addRow("expiresAt numeric text") << "expiresAt" << R"("1800007200")" << kIncomplete;
        QTest::addRow("expiresAt fraction") << "expiresAt" << "1800007200.5" << kIncomplete;
        // The value is whole, but JSON text with a decimal point parses as a floating-point
        // number, and only integers are taken.
        QTest::addRow("expiresAt whole fraction") << "expiresAt" << "1800007200.0" << kIncomplete;
        QTest::addRow("expiresAt null") << "expiresAt" << "null" << kIncomplete;
        QTest::addRow("no expiresAt") << "expiresAt" << "" << kIncomplete;
        // Still fits a signed 64-bit integer, so it passes the type check and fails later, with
        // the other message.
        QTest::addRow("expiresAt out of range") << "expiresAt" << "9000000000000000000" << expiry;
        // The source must be one of the known words, letter case included.
        QTest::addRow("other source") << "source" << R"("sms")" << kIncomplete;
        QTest::addRow("source in capitals") << "source" << R"("Password")" << kIncomplete;
        QTest::addRow("no source") << "source" << "" << kIncomplete;
        // The escape stays in the raw string and is resolved by the JSON parser, giving a name
        // made only of a blank and an ideographic space. That counts as no name.
        QTest::addRow("blank username") << "username" << R"(" \u3000")" << kIncomplete;
        QTest::addRow("username a number") << "username" << "2024010101" << kIncomplete;
        QTest::addRow("no username") << "username" << "" << kIncomplete;
        QTest::addRow("token without prefix") << "accessToken" << R"("AbCdEfGhIjKlMnOpQrStUvWxYz012345")"
            << kIncomplete;
        // The token must begin with the prefix as received. Blanks after it are trimmed instead,
        // see acceptedSessionIsTrimmed().
        QTest::addRow("token with a blank before the prefix") << "accessToken"
            << "\" " + kToken + "\"" << kIncomplete;
        QTest::addRow("token prefix in capitals") << "accessToken"
            << "\"" + kPrefix.toUpper() + "AbCd\"" << kIncomplete;
        QTest::addRow("token not text") << "accessToken" << "12" << kIncomplete;
        // Compared exactly: neither letter case nor a trailing blank is forgiven.
        QTest::addRow("tokenType in lower case") << "tokenType" << R"("bearer")" << kIncomplete;
        QTest::addRow("tokenType with a blank") << "tokenType" << R"("Bearer ")" << kIncomplete;
        QTest::addRow("no tokenType") << "tokenType" << "" << kIncomplete;
    }
    // clang-format on

    void checksSessionReplies()
    {
        QFETCH(QString, key);
        QFETCH(QString, value);
        QFETCH(QString, message);
        const Json reply = withMember(sessionReply(), key, value);
        // The three calls that return a session must judge it alike, so they all get the same
        // reply and share one set of expectations.
        for (const char *path : {"auth/login", "sessions/current", "sessions/refresh"})
            backend->answer(path, reply);
        const AuthSession session(kToken, QStringLiteral("2024010101"), QStringLiteral("password"));

        const Outcome<AuthSession> outcomes[]
            = {run(api->signIn(QStringLiteral("2024010101"), QStringLiteral("pw"))),
                run(api->current(session)), run(api->refresh(session))};
        for (const auto &outcome : outcomes) {
            const auto *failure = failureIn(outcome);
            // An empty message column marks a reply that has to be accepted.
            if (message.isEmpty()) {
                QVERIFY2(!failure, failure ? qPrintable(failure->message()) : "");
                QCOMPARE(std::get<AuthSession>(outcome).accessToken(), kToken);
                QCOMPARE(std::get<AuthSession>(outcome).expiresAt(), async::Instant(1'800'007'200s));
            } else {
                QVERIFY(failure);
                QCOMPARE(failure->kind(), AuthFailureKind::invalidResponse);
                QCOMPARE(failure->message(), message);
                // The finding was made on this side, so there is no backend code to report.
                QVERIFY(!failure->code());
            }
        }
    }

    void acceptedSessionIsTrimmed()
    {
        Json reply = sessionReply("wechat");
        // Blanks behind the token and around the user name are removed, the ideographic space
        // among them. The stored values must be the clean ones, since the token is sent back as it
        // is held.
        reply["accessToken"] = toUtf8(kToken + QStringLiteral(" \t"));
        reply["username"] = " 2024010101\u3000";
        backend->answer("auth/login", reply);
        const auto outcome = run(api->signIn(QStringLiteral("2024010101"), QStringLiteral("pw")));
        QVERIFY(std::holds_alternative<AuthSession>(outcome));
        // Compares whole sessions, so the source and the expiry are covered as well.
        QCOMPARE(std::get<AuthSession>(outcome),
            AuthSession(kToken, QStringLiteral("2024010101"), QStringLiteral("wechat"),
                async::Instant(1'800'007'200s)));
    }

    // clang-format off
    void readsWechatStatus_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QString>("expected"); // "pending", "success" or the failure's message

        // Members without the enclosing braces, so that they can be joined to state and status: a
        // successful reply is one flat object, not a session nested in it.
        const QByteArray session = "\"accessToken\":\"" + kToken.toLatin1()
            + "\",\"tokenType\":\"Bearer\",\"username\":\"2024010101\",\"source\":\"wechat\","
              "\"expiresAt\":1800007200";
        QTest::addRow("pending") << QByteArray(R"({"state":"state-1","status":"pending"})") << "pending";
        QTest::addRow("success") << R"({"state":"state-1","status":"success",)" + session + "}" << "success";
        // replace() changes the array in place, hence the copy. Once the status is success, a bad
        // session is reported with the session's message and not as an unknown status.
        QTest::addRow("success with a bad session")
            << R"({"state":"state-1","status":"success",)" + QByteArray(session).replace("Bearer", "bearer") + "}"
            << kIncomplete;
        QTest::addRow("success without a session") << QByteArray(R"({"state":"state-1","status":"success"})")
            << kIncomplete;
        // The state must equal that of the challenge to the letter. A trailing blank is not
        // trimmed, so a reply meant for another code can't be taken for this one.
        QTest::addRow("other state") << QByteArray(R"({"state":"state-2","status":"pending"})") << kUnknownStatus;
        QTest::addRow("state with a blank") << QByteArray(R"({"state":"state-1 ","status":"pending"})")
            << kUnknownStatus;
        QTest::addRow("no state") << QByteArray(R"({"status":"pending"})") << kUnknownStatus;
        // Only pending and success are understood in a reply. Even plausible words such as expired
        // and failed count as unknown.
        QTest::addRow("expired") << QByteArray(R"({"state":"state-1","status":"expired"})") << kUnknownStatus;
        QTest::addRow("failed") << QByteArray(R"({"state":"state-1","status":"failed"})") << kUnknownStatus;
        QTest::addRow("status in capitals") << QByteArray(R"({"state":"state-1","status":"PENDING"})")
            << kUnknownStatus;
        QTest::addRow("status a number") << QByteArray(R"({"state":"state-1","status":0})") << kUnknownStatus;
        QTest::addRow("no status") << QByteArray(R"({"state":"state-1"})") << kUnknownStatus;
    }
    // clang-format on

    void readsWechatStatus()
    {
        QFETCH(QByteArray, reply);
        QFETCH(QString, expected);
        // Checking and completing read their replies by the same rules, so both paths get the same
        // one.
        backend->answer("auth/wechat/status", Json::parse(reply.toStdString()));
        backend->answer("auth/wechat/complete", Json::parse(reply.toStdString()));

        const Outcome<WechatResult> outcomes[] = {run(api->checkWechat(challenge())),
            run(api->completeWechat(challenge(), QStringLiteral("https://portal/cb?ticket=ST-1")))};
        for (const auto &outcome : outcomes) {
            const auto *failure = failureIn(outcome);
            if (expected == QLatin1String("pending")) {
                QVERIFY(!failure);
                // A pending result equals one built without a session.
                QCOMPARE(std::get<WechatResult>(outcome), WechatResult(WechatStatus::pending));
            } else if (expected == QLatin1String("success")) {
                QVERIFY2(!failure, failure ? qPrintable(failure->message()) : "");
                QCOMPARE(std::get<WechatResult>(outcome),
                    WechatResult(WechatStatus::success,
                        AuthSession(kToken, QStringLiteral("2024010101"), QStringLiteral("wechat"),
                            async::Instant(1'800'007'200s))));
            } else {
                QVERIFY(failure);
                QCOMPARE(failure->kind(), AuthFailureKind::invalidResponse);
                QCOMPARE(failure->message(), expected);
            }
        }
    }

    void startsWechat()
    {
        clock.set(kNow + 5s); // the challenge lapses counted from the reply
        auto outcome = run(api->startWechat());
        QVERIFY(std::holds_alternative<WechatChallenge>(outcome));
        // Copied out because `outcome` is assigned again further down.
        const WechatChallenge started = std::get<WechatChallenge>(outcome);
        QCOMPARE(started.state(), QStringLiteral("state-1"));
        // 5 seconds of clock movement plus a lifetime of 300 gives 305, which would be 300 if an
        // earlier time had been used.
        QCOMPARE(started.expiresAt(), kNow + 305s);

        // An address that leads away from the sign-in host must not be opened. The inner quotes
        // are needed because withMember() parses the value as JSON.
        backend->answer("auth/wechat/start",
            withMember(challengeReply(), QStringLiteral("authUrl"),
                QStringLiteral("\"https://elsewhere.example/login\"")));
        outcome = run(api->startWechat());
        const auto *failure = failureIn(outcome);
        QVERIFY(failure);
        QCOMPARE(failure->kind(), AuthFailureKind::invalidResponse);
        QCOMPARE(failure->message(), QStringLiteral("扫码登录入口无效，请重新获取"));
    }

    // clang-format off
    void readsHelpLinks_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("accepted");
        // Both links are required and both must be https; one bad link refuses the pair. An
        // address with a user name before the host is refused even with https.
        QTest::addRow("both https") << "" << "" << true;
        QTest::addRow("forgotPasswordUrl http") << "forgotPasswordUrl"
            << R"("http://sso.school.example/password/reset")" << false;
        QTest::addRow("no forgotPasswordUrl") << "forgotPasswordUrl" << "" << false;
        QTest::addRow("activationUrl http") << "activationUrl" << R"("http://sso.school.example/activation")"
            << false;
        QTest::addRow("activationUrl with user info") << "activationUrl"
            << R"("https://me@sso.school.example/activation")" << false;
        QTest::addRow("activationUrl not text") << "activationUrl" << "[]" << false;
    }
    // clang-format on

    void readsHelpLinks()
    {
        QFETCH(QString, key);
        QFETCH(QString, value);
        QFETCH(bool, accepted);
        // Has the same content as the answer set in init(), written out because the rows change
        // it.
        const Json good = {{"activationUrl", "https://sso.school.example/activation"},
            {"forgotPasswordUrl", "https://sso.school.example/password/reset"}};
        backend->answer("accounts/help-links", withMember(good, key, value));
        const auto outcome = run(api->helpLinks());
        const auto *failure = failureIn(outcome);
        if (accepted) {
            QVERIFY(!failure);
            QCOMPARE(std::get<HelpLinks>(outcome).activationUrl(),
                QUrl(QStringLiteral("https://sso.school.example/activation")));
        } else {
            QVERIFY(failure);
            QCOMPARE(failure->kind(), AuthFailureKind::invalidResponse);
            QCOMPARE(failure->message(), QStringLiteral("学校帮助链接无效"));
        }
    }
};

// The class with Q_OBJECT lives in a .cpp file, so its moc output has to be included here, after
// the class definition.
QIHE_TEST_GUILESS_MAIN(TestAuthApi)
#include "tst_auth_api.moc"
