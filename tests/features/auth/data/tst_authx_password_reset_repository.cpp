// The password-reset steps through the real transport, against the backend's side of the envelope.

#include "core/async/clock.h"
#include "core/network/v2_transport.h"
#include "features/auth/data/authx_password_reset_repository.h"
#include "features/auth/domain/password_reset_failure.h"
#include "support/scripted_backend.h"
#include "support/test_main.h"

#include <qihe/build_settings.h>

#include <QTest>

#include <chrono>
#include <variant>

using namespace qihe;
using namespace qihe::auth;
using namespace qihe::testing;
using namespace std::chrono_literals;

namespace {

using Op = PasswordResetOperation;
using Phase = PasswordResetPhase;

// The replies below count expiry in whole seconds on this same scale, so 1'800'000'900 in a flow
// reply is 900 seconds after this instant and 1'800'000'800 in a send-code reply is 800 seconds
// after it.
const async::Instant kResetNow = async::Instant(1'800'000'000'000'000us);
// The tail is 43 characters long: 26 letters, 10 digits, the two marks - and _, and 5 more
// letters. The rows that change the id depend on that length and alphabet, so a change here has to
// be made in body43 as well.
const std::string kId = std::string(build::kResetIdPrefix) + "AbCdEfGhIjKlMnOpQrStUvWxYz0123456789-_abcde";
const std::string kOtherId
    = std::string(build::kResetIdPrefix) + "zyxwvutsrqponmlkjihgfedcba9876543210_-ABCDE";
const std::string kOfficial = "https://sso.example.edu/cas/personal/forgotYourPassword?service=";
// Expected whenever the repository rejects the content of a reply. The transport reports its own
// faults under the same code, invalid_response, so this text is what tells the two apart.
const QString kUnreadable = QStringLiteral("找回密码响应异常，请查询进度");

// The progress reply of every step but send-code and complete.
Json flowReply(const char *stage = "identity_pending", const std::string &id = kId)
{
    // Rows and steps change one member of this valid reply at a time, so whatever a test then sees
    // comes from that member. A cool-down of 0 means there is none, which keeps the standard
    // progress free of a cool-down time.
    return Json {{"stage", stage}, {"resetId", id}, {"expiresAt", 1'800'000'900}, {"cooldownSeconds", 0},
        {"requiredFields", {"accountName", "name", "identityNo"}}, {"methods", {"mobile", "question"}},
        {"maskedMobile", "138****0101"}, {"maskedEmail", "l***@stu.example.edu"},
        {"question", "班主任姓什么？"}, {"sentMethod", ""}, {"passwordTips", "8 至 32 位"},
        {"sessionsRevoked", false}, {"officialUrl", kOfficial}};
}

// The reply carries no resetId, methods, question or password tips, so the progress after
// send-code has to be merged with the last one. The masked target, 139****9999, differs from both
// masked values of flowReply, which makes the merged member easy to tell from a carried-over one.
Json codeSentReply(const char *method = "mobile")
{
    return Json {{"stage", "verify_pending"}, {"method", method}, {"maskedTarget", "139****9999"},
        {"expiresAt", 1'800'000'800}, {"cooldownSeconds", 60}, {"officialUrl", kOfficial}};
}

Json resetDoneReply()
{
    return Json {
        {"stage", "completed"}, {"status", "reset"}, {"sessionsRevoked", true}, {"officialUrl", kOfficial}};
}

// A copy of `json` with `key` set to the JSON text `value`, or removed when `value` is empty.
Json withResetMember(Json json, const QString &key, const QString &value)
{
    // Empty text is not valid JSON, so it is free to stand for removal. An empty JSON string would
    // be written as two quote marks. The value keeps its JSON type: 60 becomes a number, while 60
    // in quotes becomes a string.
    if (value.isEmpty())
        json.erase(toUtf8(key));
    else
        json[toUtf8(key)] = Json::parse(toUtf8(value));
    return json;
}

/// What one step ended with: the progress, the password-reset failure, or another error's text.
using ResetOutcome = std::variant<std::monostate, PasswordResetProgress, PasswordResetFailure, QString>;

// Turns the ways a step can end into values, so that a test can inspect a failure without a try
// block of its own. The task is taken by value and moved into the co_await, so the coroutine frame
// owns it for as long as the step runs.
QCoro::Task<ResetOutcome> resetOutcomeOf(QCoro::Task<PasswordResetProgress> task)
{
    try {
        std::optional<PasswordResetProgress> progress;
        progress = co_await std::move(task);
        co_return *progress;
    } catch (const PasswordResetFailure &failure) {
        // The failure is kept whole, with its code, message and details. Other standard exceptions
        // are reduced to their text, and the backendFailures rows marked "plain" rely on that
        // difference.
        co_return failure;
    } catch (const std::exception &error) {
        co_return QString::fromUtf8(error.what());
    }
}

// Gives null when the outcome is something else. The pointer refers into the outcome passed in, so
// the outcome has to be kept in a variable if the progress is read after the full expression ends.
const PasswordResetProgress *resetProgressIn(const ResetOutcome &outcome)
{
    return std::get_if<PasswordResetProgress>(&outcome);
}

// The same contract as resetProgressIn: null for the other alternatives, and valid only while the
// outcome lives.
const PasswordResetFailure *resetFailureIn(const ResetOutcome &outcome)
{
    return std::get_if<PasswordResetFailure>(&outcome);
}

// Supplies the text for QVERIFY2, so that a failed check shows which failure or error arrived in
// place of the expected one.
QString describe(const ResetOutcome &outcome)
{
    if (const auto *failure = resetFailureIn(outcome))
        return failure->toString() + QLatin1Char(' ') + failure->message();
    if (const auto *text = std::get_if<QString>(&outcome))
        return *text;
    return resetProgressIn(outcome) ? QStringLiteral("progress") : QStringLiteral("nothing");
}

} // namespace

// Qt Test calls init() before and cleanup() after each test function, and for a data-driven test
// around each row. Every row therefore starts with a new backend and repository and without a
// flow, and a test that needs a flow runs started() or its own start first.
class TestAuthXPasswordResetRepository final : public QObject
{
    Q_OBJECT

    // Answers per operation path (a later answer replaces an earlier one) and records every request
    // it opened.
    std::unique_ptr<ScriptedBackend> backend;
    // Given to both the transport and the repository, and not moved by any test here, so cool-down
    // ends can be compared exactly. It is declared before repo and is therefore destroyed after
    // it.
    async::ManualClock clock {kResetNow};
    std::unique_ptr<AuthXPasswordResetRepository> repo;
    // Read by the client handler at the time of each request, so a test can let the start succeed
    // and switch it on for the next step.
    bool clientFails = false;

    void answer(const std::string &segment, const Json &data)
    {
        backend->answer("accounts/password-reset/" + segment, data);
    }

    void refuse(const std::string &segment, int status, const Json &error)
    {
        backend->refuse("accounts/password-reset/" + segment, status, error);
    }

    // Runs the step to its end in a nested event loop, so tests read as plain sequential code. The
    // default body is empty, which suits the tests that look at the reply and not at what was
    // sent.
    ResetOutcome perform(Op operation, PasswordResetBody body = {})
    {
        return QCoro::waitFor(resetOutcomeOf(repo->perform(operation, std::move(body))));
    }

    // A started flow with the standard reply.
    void started()
    {
        answer("start", flowReply());
        const ResetOutcome outcome = perform(Op::start);
        QVERIFY2(resetProgressIn(outcome), qPrintable(describe(outcome)));
        // Empties the list of opened requests, so later checks see just the step under test. The
        // client's own count of POST requests is not reset by this: the start still counts there
        // as one.
        backend->clearReceived();
    }

    // Checks the message as well as the code, because the code alone would also match a reply that
    // the transport could not open.
    void expectUnreadable(const ResetOutcome &outcome)
    {
        const auto *failure = resetFailureIn(outcome);
        QVERIFY2(failure, qPrintable(describe(outcome)));
        QCOMPARE(failure->code(), QStringLiteral("invalid_response"));
        QCOMPARE(failure->message(), kUnreadable);
    }

private slots:
    void init()
    {
        backend = std::make_unique<ScriptedBackend>();
        clientFails = false;
        // Wraps the envelope's handler, so ordinary requests go through the fake backend and a
        // test can still cut the connection. The inner handler is fetched once, here, and captured
        // by value.
        backend->client()->setHandler(
            [this, handler = backend->envelope().handler()](const ScriptedHttpClient::Request &request) {
                // Only POST requests fail. Requests with another method still reach the envelope
                // handler, so the fault hits the step itself.
                if (clientFails && request.method == QLatin1String("POST"))
                    throw network::HttpClientError("connection refused");
                return handler(request);
            });
        clock.set(kResetNow);
        // The repository is built on a real V2Transport over the scripted client, so the tests
        // cover the sealing and opening of messages along with the checks on the reply.
        repo = std::make_unique<AuthXPasswordResetRepository>(
            std::make_shared<network::V2Transport>(backend->client(), clock), clock);
    }

    void cleanup()
    {
        // The repository goes first, because its transport uses the client that came from the
        // backend.
        repo.reset();
        backend.reset();
    }

    void startReadsTheWholeProgress()
    {
        answer("start", flowReply());
        const ResetOutcome outcome = perform(Op::start);
        const auto *progress = resetProgressIn(outcome);
        QVERIFY2(progress, qPrintable(describe(outcome)));
        QCOMPARE(backend->received().size(), 1);
        QCOMPARE(backend->received()[0].first, QStringLiteral("accounts/password-reset/start"));
        // A start sends an empty object: there is no reset id yet, and the later steps are the
        // ones that add it.
        QCOMPARE(QString::fromStdString(backend->received()[0].second.dump()), QStringLiteral("{}"));

        QCOMPARE(progress->phase(), Phase::identityPending);
        // The reply gives expiry as an absolute time in seconds, so it is read without the clock.
        // The cool-down is a length of time and is added to the clock's present time, as
        // coolDown() checks.
        QVERIFY(progress->expiresAt() == async::Instant(1'800'000'900s));
        QVERIFY(!progress->cooldownUntil());
        QCOMPARE(progress->requiredFields(), (QStringList {"accountName", "name", "identityNo"}));
        QCOMPARE(progress->methods(), (QStringList {"mobile", "question"}));
        QCOMPARE(progress->maskedMobile(), QStringLiteral("138****0101"));
        QCOMPARE(progress->maskedEmail(), QStringLiteral("l***@stu.example.edu"));
        QCOMPARE(progress->question(), QStringLiteral("班主任姓什么？"));
        QCOMPARE(progress->sentMethod(), QString());
        QCOMPARE(progress->passwordTips(), QStringLiteral("8 至 32 位"));
        QVERIFY(!progress->sessionsRevoked());
        QCOMPARE(progress->officialUrl(), QUrl(QString::fromStdString(kOfficial)));
        QCOMPARE(repo->resetId(), QString::fromStdString(kId));
        // The progress returned to the caller and the one kept by the repository must be equal,
        // because later steps such as send-code fill their gaps from the kept one.
        QVERIFY(repo->last() == *progress);
    }

    // clang-format off
    void sendsEachStep_data()
    {
        // The operation travels as an int, a type Qt Test can store in a column without
        // registration, and is cast back to Op in the test.
        QTest::addColumn<int>("operation");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("body"); // exactly, member order included; the id is <id>
        // True for status alone. It decides whether the transport may send the request again by
        // itself after a stale envelope.
        QTest::addColumn<bool>("readOnly");

        QTest::addRow("status") << int(Op::status) << "status" << QByteArray(R"({"resetId":"<id>"})") << true;
        // Status has no values of its own, so the body consists of the id that the repository
        // adds.
        QTest::addRow("identity") << int(Op::identity) << "identity"
            << QByteArray(R"({"accountName":"2024010101","name":"林晓舟","identityNo":"","resetId":"<id>"})") << false;
        QTest::addRow("send code") << int(Op::sendCode) << "send-code"
            << QByteArray(R"({"method":"mobile","resetId":"<id>"})") << false;
        QTest::addRow("verify code") << int(Op::verifyCode) << "verify-code"
            << QByteArray(R"({"code":"123456","method":"mobile","resetId":"<id>"})") << false;
        QTest::addRow("verify question") << int(Op::verifyQuestion) << "verify-question"
            << QByteArray(R"({"answer":"陈","resetId":"<id>"})") << false;
        // The spaces around the password must arrive untouched. This row also pins the member
        // order, since newPassword before confirmPassword is not alphabetical, and the id comes
        // last.
        QTest::addRow("complete") << int(Op::complete) << "complete"
            << QByteArray(R"({"newPassword":" pw ","confirmPassword":" pw ","resetId":"<id>"})") << false;
        QTest::addRow("abort") << int(Op::abort) << "abort" << QByteArray(R"({"resetId":"<id>"})") << false;
    }
    // clang-format on

    void sendsEachStep()
    {
        QFETCH(int, operation);
        QFETCH(QString, path);
        QFETCH(QByteArray, body);
        QFETCH(bool, readOnly);
        started();
        // The body as the controller builds it, from the expected text.
        PasswordResetBody values;
        // The row's text serves as both input and expectation. Its resetId is left out of the
        // values, because the repository has to append that member from the flow it holds. The
        // values in these rows are all strings, which get<std::string>() requires.
        const Json expected = Json::parse(body.toStdString());
        for (const auto &member : expected.items()) {
            if (member.key() != "resetId")
                values.append({QString::fromStdString(member.key()),
                    QString::fromStdString(member.value().get<std::string>())});
        }
        // Replies are set for all the steps, whichever one the row performs, so one test body
        // serves every row. They are set after started(), which has already used the start reply.
        answer("status", flowReply());
        answer("identity", flowReply("verify_pending"));
        answer("send-code", codeSentReply());
        answer("verify-code", flowReply("reset_pending"));
        answer("verify-question", flowReply("reset_pending"));
        answer("complete", resetDoneReply());
        answer("abort", Json::object());

        // A stale envelope is sent again only for the read-only status query.
        backend->answerStale(1);
        const ResetOutcome outcome = perform(Op(operation), values);
        // The count includes the start. For status that makes 1 start, 1 stale attempt and 1
        // repeat, so 3. For the other steps it makes 1 start and 1 stale attempt, so 2, and the
        // caller gets the error.
        QCOMPARE(backend->client()->count(QStringLiteral("POST")), readOnly ? 3 : 2);
        if (!readOnly) {
            QCOMPARE(resetFailureIn(outcome)->code(), QStringLiteral("invalid_envelope"));
            QCOMPARE(repo->resetId(), QString::fromStdString(kId));
            // A step that changes something may be repeated by the caller: the flow survived the
            // stale reply, and the same values are accepted the second time. Index 1 of
            // ResetOutcome is the progress. This holds for abort too, whose first, failed attempt
            // must not drop the id.
            QVERIFY(perform(Op(operation), values).index() == 1);
        }
        // One entry for every row, because a request answered as stale is not among those the
        // backend opened. What remains is the transport's own repeat for status, or the second
        // perform() for the others.
        QCOMPARE(backend->received().size(), 1);
        QCOMPARE(backend->received()[0].first, QStringLiteral("accounts/password-reset/") + path);
        QCOMPARE(QString::fromStdString(backend->received()[0].second.dump()),
            QString::fromUtf8(body).replace(QStringLiteral("<id>"), QString::fromStdString(kId)));
    }

    // clang-format off
    void checksEachMemberOfAFlowReply_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value"); // JSON text; empty removes the member
        QTest::addColumn<bool>("accepted");

        const QString prefix = QString::fromLatin1(build::kResetIdPrefix);
        // The same 43 characters as in kId, so the id rows below differ from a valid id in one
        // respect each.
        const QString body43 = QStringLiteral("AbCdEfGhIjKlMnOpQrStUvWxYz0123456789-_abcde");
        // The length is exact: 42 characters are too few and, in the next row, 44 are too many.
        QTest::addRow("id: 42 after the prefix") << "resetId" << "\"" + prefix + body43.left(42) + "\"" << false;
        QTest::addRow("id: 44 after the prefix") << "resetId" << "\"" + prefix + body43 + "f\"" << false;
        // Here the length is right, 42 characters and the dot making 43, so the refusal has to
        // come from the character itself. The plus row works the same way at the front of the
        // tail.
        QTest::addRow("id: a dot") << "resetId" << "\"" + prefix + body43.left(42) + ".\"" << false;
        QTest::addRow("id: a plus") << "resetId" << "\"" + prefix + "+" + body43.mid(1) + "\"" << false;
        // This is 43 characters but 44 bytes in UTF-8, since é takes two bytes, so it is refused
        // whether length or alphabet is looked at first.
        QTest::addRow("id: non-ASCII") << "resetId" << "\"" + prefix + QStringLiteral("é") + body43.mid(1) + "\""
                                      << false;
        QTest::addRow("id: another prefix") << "resetId" << "\"qh2x_" + body43 + "\"" << false;
        // The tail is valid here, so this row fails on the prefix alone: an access token must not
        // pass for a reset id.
        QTest::addRow("id: the access-token prefix")
            << "resetId" << "\"" + QString::fromLatin1(build::kAccessTokenPrefix) + body43 + "\"" << false;
        QTest::addRow("id: a number") << "resetId" << "7" << false;
        QTest::addRow("id: absent") << "resetId" << "" << false;
        QTest::addRow("stage: completed") << "stage" << "\"completed\"" << true;
        // Accepted in a flow reply, although completeReply_data refuses the same stage in the
        // answer to complete.
        QTest::addRow("stage: unknown") << "stage" << "\"unknown\"" << true;
        QTest::addRow("stage: expired") << "stage" << "\"expired\"" << false;
        // The repository reports idle itself after an abort. A backend reply may not put a flow
        // into that phase.
        QTest::addRow("stage: idle") << "stage" << "\"idle\"" << false;
        QTest::addRow("official link: http") << "officialUrl" << "\"http://sso.example.edu/reset\"" << false;
        QTest::addRow("official link: user info") << "officialUrl" << "\"https://a:b@sso.example.edu/\"" << false;
        QTest::addRow("official link: no host") << "officialUrl" << "\"https:///reset\"" << false;
        QTest::addRow("official link: absent") << "officialUrl" << "" << false;
        // The link is required in a flow reply, and null does not count as leaving it out. In an
        // error object null is allowed, as backendFailures_data shows.
        QTest::addRow("official link: null") << "officialUrl" << "null" << false;
        QTest::addRow("expiry: text") << "expiresAt" << "\"1800000900\"" << false;
        // The value is whole, but the decimal point makes it a floating-point number in JSON, and
        // an integer is required.
        QTest::addRow("expiry: fraction") << "expiresAt" << "1800000900.0" << false;
        // This fits a 64-bit integer as seconds, but in microseconds it would be 10 to the power
        // of 23, far past the 64-bit limit of about 9.2 times 10 to the power of 18.
        QTest::addRow("expiry: out of range") << "expiresAt" << "100000000000000000" << false;
        QTest::addRow("expiry: absent") << "expiresAt" << "" << false;
        QTest::addRow("cool-down: text") << "cooldownSeconds" << "\"60\"" << false;
        QTest::addRow("cool-down: absent") << "cooldownSeconds" << "" << false;
        // An empty list is valid. The two rows after it show that the member must be a list and
        // that its items must be strings.
        QTest::addRow("fields: empty") << "requiredFields" << "[]" << true;
        QTest::addRow("fields: text") << "requiredFields" << "\"accountName\"" << false;
        QTest::addRow("fields: a number in it") << "requiredFields" << "[\"name\",1]" << false;
        QTest::addRow("methods: null") << "methods" << "null" << false;
        QTest::addRow("masked phone: null") << "maskedMobile" << "null" << false;
        QTest::addRow("masked mail: absent") << "maskedEmail" << "" << false;
        QTest::addRow("question: a number") << "question" << "3" << false;
        QTest::addRow("sent method: absent") << "sentMethod" << "" << false;
        QTest::addRow("tips: absent") << "passwordTips" << "" << false;
        QTest::addRow("revoked: text") << "sessionsRevoked" << "\"false\"" << false;
        QTest::addRow("revoked: absent") << "sessionsRevoked" << "" << false;
    }
    // clang-format on

    void checksEachMemberOfAFlowReply()
    {
        QFETCH(QString, key);
        QFETCH(QString, value);
        QFETCH(bool, accepted);
        // A start is used because it has no earlier flow to fall back on, so a refused reply must
        // leave the repository empty.
        answer("start", withResetMember(flowReply(), key, value));
        const ResetOutcome outcome = perform(Op::start);
        if (accepted) {
            QVERIFY2(resetProgressIn(outcome), qPrintable(describe(outcome)));
            return;
        }
        expectUnreadable(outcome);
        // A refused start leaves no flow behind: the next step is refused without a request.
        backend->clearReceived();
        const ResetOutcome next = perform(Op::status);
        // Without an id there is nothing to send, so the repository raises this failure itself and
        // the backend sees no request.
        QCOMPARE(resetFailureIn(next)->code(), QStringLiteral("reset_expired"));
        QVERIFY(backend->received().isEmpty());
    }

    // clang-format off
    void coolDown_data()
    {
        QTest::addColumn<int>("seconds");
        // The marker is negative so that it cannot be confused with a real length. Both 0 and -5
        // seconds from the backend must give no cool-down time at all, not one that lies in the
        // past.
        QTest::addColumn<int>("endsIn"); // -1: none
        QTest::addRow("0: none") << 0 << -1;
        QTest::addRow("negative: none") << -5 << -1;
        QTest::addRow("1 second") << 1 << 1;
        QTest::addRow("a minute") << 60 << 60;
    }
    // clang-format on

    void coolDown()
    {
        QFETCH(int, seconds);
        QFETCH(int, endsIn);
        Json reply = flowReply();
        reply["cooldownSeconds"] = seconds;
        answer("start", reply);
        const ResetOutcome outcome = perform(Op::start);
        const auto *progress = resetProgressIn(outcome);
        QVERIFY2(progress, qPrintable(describe(outcome)));
        // With 60 seconds the cool-down ends at kResetNow plus 60 seconds, measured on the
        // repository's clock and not on a time in the reply.
        if (endsIn < 0)
            QVERIFY(!progress->cooldownUntil());
        else
            QVERIFY(progress->cooldownUntil() == kResetNow + std::chrono::seconds(endsIn));
    }

    void forgetEndsTheFlowWithoutARequest()
    {
        started();
        repo->forget();
        QVERIFY(!repo->resetId());
        QVERIFY(!repo->last());
        // Start is left out of the list because it needs no earlier flow. Abort is in it: with the
        // flow gone there is nothing left to abort, and it fails like the others.
        for (const Op operation : {Op::status, Op::identity, Op::complete, Op::abort}) {
            const ResetOutcome outcome = perform(operation);
            const auto *failure = resetFailureIn(outcome);
            QVERIFY2(failure, qPrintable(describe(outcome)));
            QCOMPARE(failure->code(), QStringLiteral("reset_expired"));
            QCOMPARE(failure->message(), QStringLiteral("流程已结束，请重新开始"));
        }
        // The one request is the start made by started(), so none of the four steps reached the
        // client.
        QCOMPARE(backend->client()->count(QStringLiteral("POST")), 1);
    }

    void replyMustKeepTheResetId()
    {
        started();
        const auto before = repo->last();
        // The reply is valid in itself and differs from the flow only in its id. It must be
        // refused as a whole: taking over its stage while keeping the old id would mix two flows.
        answer("status", flowReply("verify_pending", kOtherId));
        expectUnreadable(perform(Op::status));
        QCOMPARE(repo->resetId(), QString::fromStdString(kId));
        QVERIFY(repo->last() == before);

        answer("status", flowReply("verify_pending"));
        const ResetOutcome outcome = perform(Op::status);
        QCOMPARE(resetProgressIn(outcome)->phase(), Phase::verifyPending);
        // The same stage is accepted once the id matches, which shows that the refusal above was
        // about the id.
        QVERIFY(repo->last() == *resetProgressIn(outcome));

        // A new start takes whatever id the backend issues.
        answer("start", flowReply("identity_pending", kOtherId));
        QVERIFY(resetProgressIn(perform(Op::start)));
        // The check on the id applies within a flow. A start made while another flow is held
        // replaces that flow's id.
        QCOMPARE(repo->resetId(), QString::fromStdString(kOtherId));
    }

    // clang-format off
    void sendCodeReply_data()
    {
        // The methods that the start reply offers. The step then asks for the method in the next
        // column, and the reply names that same method.
        QTest::addColumn<QStringList>("offered");
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("stage");
        QTest::addColumn<bool>("accepted");
        const QStringList both {"mobile", "emailAddress", "question"};
        QTest::addRow("mobile") << both << "mobile" << "verify_pending" << true;
        QTest::addRow("e-mail") << both << "emailAddress" << "verify_pending" << true;
        // The reply matches the request here, so the refusal has to come from comparing the method
        // with the list in the last progress.
        QTest::addRow("a method not offered") << QStringList {"mobile"} << "emailAddress" << "verify_pending" << false;
        QTest::addRow("the question") << both << "question" << "verify_pending" << false;
        // Being offered is not enough. Of the methods tried here only mobile and emailAddress are
        // accepted, the two for which the progress has a masked target.
        QTest::addRow("another method offered") << QStringList {"wechat"} << "wechat" << "verify_pending" << false;
        QTest::addRow("another stage") << both << "mobile" << "reset_pending" << false;
    }
    // clang-format on

    void sendCodeReply()
    {
        QFETCH(QStringList, offered);
        QFETCH(QString, method);
        QFETCH(QString, stage);
        QFETCH(bool, accepted);
        Json start = flowReply("verify_pending");
        // The standard list is emptied first, since push_back() would otherwise add to it and
        // offer methods that the row does not name.
        start["methods"] = Json::array();
        for (const QString &m : offered)
            start["methods"].push_back(toUtf8(m));
        answer("start", start);
        QVERIFY(resetProgressIn(perform(Op::start)));
        // A copy, taken before the step, because a successful send-code replaces the progress that
        // the repository holds.
        const PasswordResetProgress before = *repo->last();

        // The temporary string behind c_str() lives to the end of this statement, and the Json
        // built in the call holds its own copy of the text.
        Json reply = codeSentReply(toUtf8(method).c_str());
        reply["stage"] = toUtf8(stage);
        answer("send-code", reply);
        const ResetOutcome outcome = perform(Op::sendCode, {{QStringLiteral("method"), method}});
        if (!accepted) {
            expectUnreadable(outcome);
            // A refused reply changes nothing: the earlier progress stays, without a new cool-down
            // or sent method.
            QVERIFY(repo->last() == before);
            return;
        }
        const auto *progress = resetProgressIn(outcome);
        QVERIFY2(progress, qPrintable(describe(outcome)));
        const bool mobile = method == QLatin1String("mobile");
        // Only the target of this method changes; the rest comes from the last progress.
        QCOMPARE(progress->maskedMobile(), mobile ? QStringLiteral("139****9999") : before.maskedMobile());
        // In the e-mail row the same masked target must land here, and the phone keeps its
        // 138****0101 from the start.
        QCOMPARE(progress->maskedEmail(), mobile ? before.maskedEmail() : QStringLiteral("139****9999"));
        QCOMPARE(progress->sentMethod(), method);
        QCOMPARE(progress->methods(), before.methods());
        QCOMPARE(progress->requiredFields(), before.requiredFields());
        QCOMPARE(progress->question(), before.question());
        QCOMPARE(progress->passwordTips(), before.passwordTips());
        // The expiry is taken from the new reply even though it is earlier than the one from the
        // start, which was 1'800'000'900.
        QVERIFY(progress->expiresAt() == async::Instant(1'800'000'800s));
        QVERIFY(progress->cooldownUntil() == kResetNow + 60s);
        QCOMPARE(repo->resetId(), QString::fromStdString(kId));
    }

    // clang-format off
    void completeReply_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("accepted");
        // An empty key stands for the unchanged reply. The test has to look for it before calling
        // withResetMember(), which would otherwise act on a member with an empty name.
        QTest::addRow("as sent") << "" << "" << true;
        QTest::addRow("status other than reset") << "status" << "\"done\"" << false;
        QTest::addRow("status absent") << "status" << "" << false;
        // Complete is stricter than the other steps: the stage has to be completed and the status
        // reset, or the password change does not count as confirmed.
        QTest::addRow("stage unknown") << "stage" << "\"unknown\"" << false;
        QTest::addRow("stage reset pending") << "stage" << "\"reset_pending\"" << false;
        QTest::addRow("revoked absent") << "sessionsRevoked" << "" << false;
        QTest::addRow("official link http") << "officialUrl" << "\"http://sso.example.edu/\"" << false;
    }
    // clang-format on

    void completeReply()
    {
        QFETCH(QString, key);
        QFETCH(QString, value);
        QFETCH(bool, accepted);
        answer("start", flowReply("reset_pending"));
        QVERIFY(resetProgressIn(perform(Op::start)));
        answer("complete", key.isEmpty() ? resetDoneReply() : withResetMember(resetDoneReply(), key, value));
        const ResetOutcome outcome = perform(Op::complete);
        if (!accepted) {
            expectUnreadable(outcome);
            // The flow stays in the phase it had before, so a following status query can still ask
            // the backend how the step really ended.
            QCOMPARE(repo->last()->phase(), Phase::resetPending);
            return;
        }
        const auto *progress = resetProgressIn(outcome);
        QVERIFY2(progress, qPrintable(describe(outcome)));
        QCOMPARE(progress->phase(), Phase::completed);
        QVERIFY(progress->sessionsRevoked());
        // The expiry and the tips carry over; the rest of the record is empty.
        QVERIFY(progress->expiresAt() == async::Instant(1'800'000'900s));
        QCOMPARE(progress->passwordTips(), QStringLiteral("8 至 32 位"));
        // The standard start offered two methods and a masked phone, so finding them empty shows
        // that the completed progress is built anew and not merged as after send-code.
        QVERIFY(progress->methods().isEmpty());
        QCOMPARE(progress->maskedMobile(), QString());
        // Completing keeps the id, whereas a successful abort drops it.
        QCOMPARE(repo->resetId(), QString::fromStdString(kId));
    }

    void abortAcceptsAnyReply()
    {
        started();
        // A number as stage and an ftp link would each be refused in a flow reply. Abort must not
        // look at them, because the flow is over on this side whatever the answer contains.
        answer("abort", Json {{"stage", 17}, {"officialUrl", "ftp://nowhere"}});
        const ResetOutcome outcome = perform(Op::abort);
        const auto *progress = resetProgressIn(outcome);
        QVERIFY2(progress, qPrintable(describe(outcome)));
        // The result is a fresh idle progress, with nothing carried over from the flow. Both the
        // id and the last progress are cleared with it.
        QVERIFY(*progress == PasswordResetProgress(Phase::idle));
        QVERIFY(!repo->resetId());
        QVERIFY(!repo->last());
    }

    // clang-format off
    void backendFailures_data()
    {
        QTest::addColumn<QString>("details"); // members added to the error object, as JSON
        // The three results are a PasswordResetFailure with the backend's code and details, one
        // with code invalid_response and a message about the link, and some other exception that
        // is seen only as text.
        QTest::addColumn<QString>("result"); // "backend", "bad link" or "plain"
        QTest::addRow("every detail")
            << R"({"attemptsRemaining":2,"retryAfterSeconds":30,"reason":"frozen","passwordTips":"须含数字","pending":true,"sessionsRevoked":false,"officialUrl":"https://sso.example.edu/help"})"
            << "backend";
        // Null counts as not given, so the failure keeps its code and message and leaves every
        // detail unset.
        QTest::addRow("every detail null")
            << R"({"attemptsRemaining":null,"retryAfterSeconds":null,"reason":null,"passwordTips":null,"pending":null,"sessionsRevoked":null,"officialUrl":null})"
            << "backend";
        QTest::addRow("official link http") << R"({"officialUrl":"http://sso.example.edu/help"})" << "bad link";
        // Both members are wrong here, and the expected result fixes which one is reported: the
        // link comes before the attempts.
        QTest::addRow("official link a number") << R"({"officialUrl":5,"attemptsRemaining":"2"})" << "bad link";
        QTest::addRow("attempts as text") << R"({"attemptsRemaining":"2"})" << "plain";
        QTest::addRow("retry as a fraction") << R"({"retryAfterSeconds":1.5})" << "plain";
        QTest::addRow("reason as a number") << R"({"reason":3})" << "plain";
        QTest::addRow("tips as a list") << R"({"passwordTips":["x"]})" << "plain";
        QTest::addRow("pending as text") << R"({"pending":"yes"})" << "plain";
        // Types are not converted: 0 is not taken for false, just as the text 2 is not taken for a
        // number above.
        QTest::addRow("revoked as a number") << R"({"sessionsRevoked":0})" << "plain";
    }
    // clang-format on

    void backendFailures()
    {
        QFETCH(QString, details);
        QFETCH(QString, result);
        started();
        const auto before = repo->last();
        Json error = {{"code", "identity_rejected"}, {"message", "身份信息不一致"}};
        // The details are merged into an object that already has a code and a message, so a row
        // differs from a plain refusal only by its own members.
        error.update(Json::parse(details.toStdString()));
        refuse("identity", 400, error);
        const ResetOutcome outcome = perform(Op::identity);

        // A failure leaves the flow as it was.
        QCOMPARE(repo->resetId(), QString::fromStdString(kId));
        // Checked before the results are told apart, so it holds for all the rows, including those
        // where the error object itself could not be read.
        QVERIFY(repo->last() == before);
        if (result == QLatin1String("plain")) {
            QVERIFY2(std::holds_alternative<QString>(outcome), qPrintable(describe(outcome)));
            return;
        }
        const auto *failure = resetFailureIn(outcome);
        QVERIFY2(failure, qPrintable(describe(outcome)));
        if (result == QLatin1String("bad link")) {
            QCOMPARE(failure->code(), QStringLiteral("invalid_response"));
            QCOMPARE(failure->message(), QStringLiteral("学校帮助链接无效，请查询进度"));
            return;
        }
        QCOMPARE(failure->code(), QStringLiteral("identity_rejected"));
        QCOMPARE(failure->message(), QStringLiteral("身份信息不一致"));
        // The text form shows the code and leaves out the message, which describe() adds
        // separately.
        QCOMPARE(failure->toString(), QStringLiteral("PasswordResetFailure(identity_rejected)"));
        // Tells the two remaining rows apart: attemptsRemaining is the number 2 in the first and
        // null in the second. The expected details are then either all set or all missing. The
        // false in sessionsRevoked must stay distinct from a missing value.
        const bool all = error["attemptsRemaining"].is_number();
        QCOMPARE(failure->attemptsRemaining(), all ? std::optional<qint64>(2) : std::nullopt);
        QCOMPARE(failure->retryAfterSeconds(), all ? std::optional<qint64>(30) : std::nullopt);
        QCOMPARE(failure->reason(), all ? std::optional<QString>("frozen") : std::nullopt);
        QCOMPARE(failure->passwordTips(), all ? std::optional<QString>("须含数字") : std::nullopt);
        QCOMPARE(failure->pending(), all ? std::optional<bool>(true) : std::nullopt);
        QCOMPARE(failure->sessionsRevoked(), all ? std::optional<bool>(false) : std::nullopt);
        QCOMPARE(failure->officialUrl(),
            all ? std::optional<QUrl>(QUrl("https://sso.example.edu/help")) : std::nullopt);
    }

    // clang-format off
    void transportFailuresKeepTheirCodes_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("code");
        QTest::addRow("client down") << "client" << "network";
        // A reply in plain JSON is refused although its content would be a valid flow reply,
        // because it did not come inside the envelope.
        QTest::addRow("reply not sealed") << "plain" << "invalid_response";
    }
    // clang-format on

    void transportFailuresKeepTheirCodes()
    {
        QFETCH(QString, fault);
        QFETCH(QString, code);
        started();
        // Set after started(), so the flow exists and the fault hits the identity step alone.
        if (fault == QLatin1String("client"))
            clientFails = true;
        else
            backend->reply(
                "accounts/password-reset/identity", [](const FakeBackend &, const FakeBackend::Opened &) {
                    return FakeBackend::jsonReply(
                        200, Json {{"ok", true}, {"data", flowReply("verify_pending")}});
                });
        const ResetOutcome outcome = perform(Op::identity);
        const auto *failure = resetFailureIn(outcome);
        QVERIFY2(failure, qPrintable(describe(outcome)));
        QCOMPARE(failure->code(), code);
        // The transport's own words, not the repository's.
        QVERIFY(failure->message() != kUnreadable);
        // After a lost connection it is unknown whether the backend did the step, so the id has to
        // remain for a later status query.
        QCOMPARE(repo->resetId(), QString::fromStdString(kId));
    }

    void aStepOutlivesTheRepository()
    {
        started();
        answer("identity", flowReply("verify_pending"));
        // QCoro tasks start when they are called, so the step is already under way when the
        // repository is destroyed on the next line. Its coroutine must therefore hold what it
        // still needs and not reach back through the repository object. The backend stays alive
        // until cleanup().
        auto step = resetOutcomeOf(repo->perform(Op::identity, {}));
        repo.reset();
        const ResetOutcome outcome = QCoro::waitFor(std::move(step));
        QVERIFY2(resetProgressIn(outcome), qPrintable(describe(outcome)));
    }
};

// The class with Q_OBJECT is defined in this source file and not in a header, so the moc output
// has to be included after it.
QIHE_TEST_GUILESS_MAIN(TestAuthXPasswordResetRepository)
#include "tst_authx_password_reset_repository.moc"
