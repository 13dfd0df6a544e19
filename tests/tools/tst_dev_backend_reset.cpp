// The local backend's password-reset steps, called through the app's own encrypted transport.

#include "core/network/v2_failure.h"
#include "support/backend_fixture_transport.h"
#include "support/json_compare.h"
#include "support/test_main.h"

#include <qihe/build_settings.h>

#include <QDateTime>
#include <QRegularExpression>
#include <QTest>

#include <variant>

using namespace qihe;
using namespace qihe::network;

namespace {

using Outcome = testing::V2Outcome;
using testing::verdict;

// Seventeen characters with letters, digits and spaces, so it meets the backend's rule of 8 to 32
// characters. consoleShowsCodesOnly searches the console for this exact text, so it has to be a
// phrase that would not turn up there by chance.
const std::string kNewPassword = "Lanyu 2025 spring";

// These three fields are the ones a flow asks for under the default settings. withId takes its
// body by value, so adding a reset id never alters this constant.
const Json kSample
    = {{"accountName", "2024010101"}, {"name", "林晓舟"}, {"identityNo", "000000200401010000"}};

// Lists the member names in the object's own order. QStringList comparison is order-sensitive, so
// a check against the result pins the sequence of the fields as well as their presence.
QStringList keysOf(const Json &object)
{
    QStringList keys;
    for (const auto &member : object.items())
        keys << QString::fromStdString(member.key());
    return keys;
}

// The exact field sequence of a progress reply. A field added, dropped or moved in the backend's
// reply makes startIssuesAFlow fail until this list follows.
const QStringList kProgressKeys {"stage", "resetId", "expiresAt", "cooldownSeconds", "requiredFields",
    "methods", "maskedMobile", "maskedEmail", "question", "sentMethod", "passwordTips", "sessionsRevoked",
    "officialUrl"};

} // namespace

// Walks reset flows through the stages identity_pending, verify_pending, reset_pending and
// completed, and checks what each step refuses. All tests share one backend process; init puts its
// state back before each of them, while m_ids keeps growing for the console check at the end. Most
// tests get a flow from start() or identified() and send further steps with call(), adding the
// flow's id through withId().
class TestDevBackendReset final : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    // Qt Test runs this before each test function and also before each data row, so the rows of
    // attemptLimits and refusesPasswords do not see each other's flows or passwords.
    void init();

    void startIssuesAFlow();
    void resetByCode();
    void resetByQuestion();
    void attemptLimits_data();
    void attemptLimits();
    void cooldownAndSendLimit();
    void refusesPasswords_data();
    void refusesPasswords();
    void accountSettings();
    void unavailableAccount();
    void stepsOutOfOrder();
    void lapsedAndAbortedFlows();
    void refusesBadControl();
    // A new test that starts flows belongs above this slot, otherwise its ids are not yet in m_ids
    // when the console is searched.
    void consoleShowsCodesOnly();

private:
    // Gives either the reply's data or a V2Failure. std::get throws on the wrong alternative, so
    // tests compare the verdict before they read the details.
    Outcome call(const char *step, Json body = Json::object());
    // The code the backend printed last on its console.
    QString printedCode();
    // A started flow's reset id.
    std::string start();
    // A flow that has passed the identity step.
    std::string identified();
    // Gives the body with the flow's id added, ready to pass to call().
    Json withId(const std::string &id, Json body = Json::object());

    testing::BackendFixtureTransport m_backend;
    // Filled by start() alone and never cleared between tests. A flow whose id should be looked
    // for on the console must therefore begin through start() and not through call("start").
    std::vector<std::string> m_ids;
};

Outcome TestDevBackendReset::call(const char *step, Json body)
{
    const QString path = QStringLiteral("accounts/password-reset/") + QLatin1String(step);
    // The step name completes the path, as in accounts/password-reset/send-code. The last argument
    // is true for the status step alone; the steps that move a flow on, abort included, pass
    // false.
    return m_backend.call(path, std::move(body), path.endsWith(QLatin1String("status")));
}

QString TestDevBackendReset::printedCode()
{
    // The marker ends with its space, so the six characters asked for begin at the code's first
    // digit. With several codes on the console this is the latest one, so read it before sending
    // another.
    return m_backend.printedAfter("password-reset code ", 6);
}

Json TestDevBackendReset::withId(const std::string &id, Json body)
{
    // Overwrites a resetId the body may already hold.
    body["resetId"] = id;
    return body;
}

// Gives an empty string when the backend refuses. The helper returns a value, so it cannot use
// QVERIFY, which leaves with a bare return; the caller has to check.
std::string TestDevBackendReset::start()
{
    const Outcome outcome = call("start");
    if (!std::holds_alternative<Json>(outcome))
        return {};
    const std::string id = std::get<Json>(outcome).value("resetId", "");
    // A reply without a resetId puts an empty string here, which consoleShowsCodesOnly later
    // reports as a failure.
    m_ids.push_back(id);
    return id;
}

// Leaves the flow in verify_pending with no code sent yet. An empty result covers both a failed
// start and a refused identity, so callers test for it before going on.
std::string TestDevBackendReset::identified()
{
    const std::string id = start();
    const Outcome outcome = call("identity", withId(id, kSample));
    return verdict(outcome) == QLatin1String("success") ? id : std::string();
}

void TestDevBackendReset::initTestCase()
{
    // A failure here makes Qt Test skip every test function, so none of them runs against a
    // backend that did not start.
    QVERIFY2(m_backend.isValid(), qPrintable(m_backend.errorString()));
}

void TestDevBackendReset::init()
{
    // Tests change the account's status, methods, required fields and password. Without both
    // commands, stepsOutOfOrder would meet the frozen account that unavailableAccount leaves
    // behind.
    QVERIFY(m_backend.plain().control(Json {{"scenario", "reset"}}));
    QVERIFY(m_backend.plain().control(Json {{"scenario", "password_reset_defaults"}}));
}

void TestDevBackendReset::startIssuesAFlow()
{
    const Outcome outcome = call("start");
    QCOMPARE(verdict(outcome), "success");
    const Json reply = std::get<Json>(outcome);
    QCOMPARE(keysOf(reply), kProgressKeys);
    // The prefix is escaped because it comes from the build settings and might hold characters
    // with a meaning in a pattern. Exactly 43 characters follow it; lapsedAndAbortedFlows builds
    // an unknown but well-formed id to the same shape.
    static const QRegularExpression idForm(
        QStringLiteral("^%1[A-Za-z0-9_-]{43}$").arg(QRegularExpression::escape(build::kResetIdPrefix)));
    QVERIFY(idForm.match(QString::fromStdString(reply["resetId"].get<std::string>())).hasMatch());
    QCOMPARE_JSON(reply["stage"], "identity_pending");
    const qint64 fifteenMinutesOn = QDateTime::currentSecsSinceEpoch() + 15 * 60;
    // expiresAt is in Unix seconds. The clock is read after the reply arrived: a flow started at
    // 1000 expires at 1900, and a check at 1002 expects 1902, a difference of 2. The minute of
    // tolerance absorbs a slow call.
    QVERIFY(qAbs(reply["expiresAt"].get<qint64>() - fifteenMinutesOn) <= 60);
    QCOMPARE_JSON(reply["cooldownSeconds"], 0);
    QCOMPARE_JSON(reply["requiredFields"], (Json {"accountName", "name", "identityNo"}));
    // Nothing about the account is told before it is identified.
    QCOMPARE_JSON(reply["methods"], Json::array());
    QCOMPARE_JSON(reply["maskedMobile"], "");
    QCOMPARE_JSON(reply["question"], "");
    QCOMPARE_JSON(reply["officialUrl"],
        std::string("https://") + build::kSsoHost + "/cas/personal/forgotYourPassword?service=");

    // Every flow gets its own id.
    const Outcome second = call("start");
    QVERIFY(std::get<Json>(second)["resetId"] != reply["resetId"]);
}

void TestDevBackendReset::resetByCode()
{
    // The long way through all stages on a single id; each step below depends on the one before
    // having succeeded.
    const std::string id = start();
    Outcome outcome = call("identity", withId(id, kSample));
    QCOMPARE(verdict(outcome), "success");
    Json reply = std::get<Json>(outcome);
    QCOMPARE_JSON(reply["stage"], "verify_pending");
    QCOMPARE_JSON(reply["methods"], (Json {"mobile", "emailAddress", "question"}));
    QCOMPARE_JSON(reply["maskedMobile"], "138****0101");
    QCOMPARE_JSON(reply["question"], "你的小学班主任姓什么？");

    outcome = call("send-code", withId(id, {{"method", "mobile"}}));
    QCOMPARE(verdict(outcome), "success");
    reply = std::get<Json>(outcome);
    // The send-code reply has its own shorter set of fields and is not the progress object that
    // start returns.
    QCOMPARE(keysOf(reply),
        (QStringList {"stage", "method", "maskedTarget", "expiresAt", "cooldownSeconds", "officialUrl"}));
    QCOMPARE_JSON(reply["method"], "mobile");
    QCOMPARE_JSON(reply["maskedTarget"], "138****0101");
    // The wait is counted in whole seconds, so one may pass between the sending and the reply: 60
    // or 59 are both right.
    QVERIFY(reply["cooldownSeconds"].get<int>() >= 59 && reply["cooldownSeconds"].get<int>() <= 60);
    const QString code = printedCode();
    QVERIFY2(QRegularExpression(QStringLiteral("^[0-9]{6}$")).match(code).hasMatch(), qPrintable(code));
    // The status tells which method the code went to and how long the cool-down lasts.
    reply = std::get<Json>(call("status", withId(id)));
    QCOMPARE_JSON(reply["sentMethod"], "mobile");
    QVERIFY(reply["cooldownSeconds"].get<int>() > 0);

    // The code counts only for the method it went to.
    outcome = call("verify-code", withId(id, {{"code", code.toStdString()}, {"method", "emailAddress"}}));
    // The code itself is right here, but naming the other method still costs one of the five
    // attempts, which leaves 4.
    QCOMPARE(verdict(outcome), "400 code_rejected");
    QCOMPARE_JSON(std::get<V2Failure>(outcome).details()["attemptsRemaining"], 4);
    // The failed attempt did not use up the code, and the blanks around it are ignored.
    outcome
        = call("verify-code", withId(id, {{"code", " " + code.toStdString() + " "}, {"method", "mobile"}}));
    QCOMPARE(verdict(outcome), "success");
    reply = std::get<Json>(outcome);
    QCOMPARE_JSON(reply["stage"], "reset_pending");
    // The text says 8 to 32 characters with both letters and digits, the rule that
    // refusesPasswords tests at its edges.
    QCOMPARE_JSON(reply["passwordTips"], "8 至 32 位，须同时包含字母和数字");

    outcome
        = call("complete", withId(id, {{"newPassword", kNewPassword}, {"confirmPassword", kNewPassword}}));
    QCOMPARE(verdict(outcome), "success");
    // Compares the whole object, so an extra field in the final reply fails too.
    QCOMPARE_JSON(std::get<Json>(outcome),
        (Json {{"stage", "completed"}, {"status", "reset"}, {"sessionsRevoked", false},
            {"officialUrl",
                std::string("https://") + build::kSsoHost + "/cas/personal/forgotYourPassword?service="}}));
    // The control tells whether a given password is the account's present one, and how many resets
    // were completed. The count is 1 because init cleared the state before this test.
    const Json check
        = m_backend.control(Json {{"scenario", "password_reset_check"}, {"password", kNewPassword}});
    QCOMPARE_JSON(check["matches"], true);
    QCOMPARE_JSON(check["resets"], 1);
    // A second password must not match, which shows that the check above does not simply agree to
    // anything.
    QCOMPARE_JSON(m_backend.control(
                      Json {{"scenario", "password_reset_check"}, {"password", "qihe-demo-2024"}})["matches"],
        false);

    // A completed flow can still be read, unlike an aborted or lapsed one, which answers 410. The
    // password sent next meets the rule, so its refusal comes from the stage alone.
    QCOMPARE_JSON(std::get<Json>(call("status", withId(id)))["stage"], "completed");
    QCOMPARE(
        verdict(call("complete", withId(id, {{"newPassword", "x1x1x1x1"}, {"confirmPassword", "x1x1x1x1"}}))),
        "409 reset_out_of_order");
}

void TestDevBackendReset::resetByQuestion()
{
    // The shorter way to reset_pending, with no code to send. One wrong answer leaves 4 of the
    // five attempts, and the right one is still accepted afterwards.
    const std::string id = identified();
    QVERIFY(!id.empty());
    Outcome outcome = call("verify-question", withId(id, {{"answer", "王"}}));
    QCOMPARE(verdict(outcome), "400 question_rejected");
    QCOMPARE_JSON(std::get<V2Failure>(outcome).details()["attemptsRemaining"], 4);
    outcome = call("verify-question", withId(id, {{"answer", "陈"}}));
    QCOMPARE(verdict(outcome), "success");
    QCOMPARE_JSON(std::get<Json>(outcome)["stage"], "reset_pending");
}

// clang-format off
void TestDevBackendReset::attemptLimits_data()
{
    // The wrong body is kept as JSON text and parsed for each attempt, which lets steps with
    // different fields share one test.
    QTest::addColumn<QString>("step");
    QTest::addColumn<QByteArray>("wrong");
    QTest::addColumn<QString>("refusal");
    QTest::addColumn<QString>("exhausted");
    // Only identityNo differs from kSample, so a single wrong field is enough for a refusal.
    QTest::addRow("identity") << "identity"
                              << QByteArray(R"({"accountName":"2024010101","name":"林晓舟","identityNo":"1"})")
                              << "400 identity_rejected" << "410 reset_identity_attempts_exceeded";
    // No code has been sent in this row. The attempt is still counted and refused as a wrong code,
    // not as a step out of order.
    QTest::addRow("code") << "verify-code" << QByteArray(R"({"code":"abcdef","method":"mobile"})")
                          << "400 code_rejected" << "410 reset_code_attempts_exceeded";
    QTest::addRow("question") << "verify-question" << QByteArray(R"({"answer":"王"})") << "400 question_rejected"
                              << "410 verification_failed";
}
// clang-format on

void TestDevBackendReset::attemptLimits()
{
    QFETCH(QString, step);
    QFETCH(QByteArray, wrong);
    QFETCH(QString, refusal);
    QFETCH(QString, exhausted);
    // The identity row needs a flow that still waits for its identity; the other two steps are
    // open only after it.
    const std::string id = step == QLatin1String("identity") ? start() : identified();
    QVERIFY(!id.empty());
    const QByteArray path = step.toLatin1();
    // Five attempts in all: the first four are refused with 4, 3, 2 and 1 left, and the fifth,
    // after the loop, ends the flow with a failure code of its own.
    for (int left = 4; left >= 1; --left) {
        const Outcome outcome = call(path.constData(), withId(id, Json::parse(wrong.toStdString())));
        QCOMPARE(verdict(outcome), refusal);
        QCOMPARE_JSON(std::get<V2Failure>(outcome).details()["attemptsRemaining"], left);
    }
    QCOMPARE(verdict(call(path.constData(), withId(id, Json::parse(wrong.toStdString())))), exhausted);
    // The flow is over.
    QCOMPARE(verdict(call("status", withId(id))), "410 reset_expired");
}

void TestDevBackendReset::cooldownAndSendLimit()
{
    const std::string id = identified();
    QVERIFY(!id.empty());
    // Odd sends go to the mobile and even ones to the e-mail address, so the limit of five counts
    // both methods together. The early tries in between are refused and do not count, or the fifth
    // send would fail.
    for (int sent = 1; sent <= 5; ++sent) {
        QCOMPARE(verdict(call("send-code", withId(id, {{"method", sent % 2 ? "mobile" : "emailAddress"}}))),
            "success");
        // Leaves the fifth cool-down running, so the next send meets both refusals at once and
        // must be told of the limit.
        if (sent == 5)
            break;
        // After the second and fourth sends this asks for the other method, so the cool-down holds
        // for the flow and not for each method.
        const Outcome early = call("send-code", withId(id, {{"method", "mobile"}}));
        QCOMPARE(verdict(early), "429 reset_cooldown");
        const int wait = std::get<V2Failure>(early).details()["retryAfterSeconds"].get<int>();
        QVERIFY2(wait >= 1 && wait <= 60, qPrintable(QString::number(wait)));
        QCOMPARE_JSON(m_backend.control(Json {{"scenario", "password_reset_end_cooldown"}})["ended"], 1);
    }
    // The limit holds even after the cool-down.
    QCOMPARE(verdict(call("send-code", withId(id, {{"method", "mobile"}}))), "429 reset_send_limit");
    // The refused sixth send has left the cool-down in place, so there is still one to end. The
    // same refusal then comes from the limit alone.
    QCOMPARE_JSON(m_backend.control(Json {{"scenario", "password_reset_end_cooldown"}})["ended"], 1);
    QCOMPARE(verdict(call("send-code", withId(id, {{"method", "mobile"}}))), "429 reset_send_limit");
    // A method the account does not offer, or the question, is no way to send a code.
    QVERIFY(
        m_backend.control(Json {{"scenario", "password_reset_account"}, {"methods", {"mobile", "question"}}})
        != nullptr);
    // A flow started after the settings changed. The question is among this account's methods and
    // is still refused, because nothing can be sent to it.
    const std::string other = identified();
    QCOMPARE(verdict(call("send-code", withId(other, {{"method", "emailAddress"}}))), "400 invalid_input");
    QCOMPARE(verdict(call("send-code", withId(other, {{"method", "question"}}))), "400 invalid_input");
}

// clang-format off
void TestDevBackendReset::refusesPasswords_data()
{
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("confirmation");
    QTest::addColumn<QString>("expected");
    QTest::addRow("seven characters") << "abcd123" << "abcd123" << "422 password_rejected";
    // 31 letters and 2 digits make 33, one over the limit.
    QTest::addRow("33 characters") << QString(31, u'a') + "12" << QString(31, u'a') + "12" << "422 password_rejected";
    QTest::addRow("no digit") << "abcdefgh" << "abcdefgh" << "422 password_rejected";
    QTest::addRow("no letter") << "12345678" << "12345678" << "422 password_rejected";
    // Both strings meet the password rule, so the refusal comes from the difference between them,
    // with 400 and not 422.
    QTest::addRow("not the same") << "abcd1234" << "abcd12345" << "400 invalid_input";
    // 1 + 29 + 2 characters make exactly 32. Were the outer spaces trimmed, the stored password
    // would have 30 characters and the check for the untrimmed text would fail.
    QTest::addRow("32 characters, spaces kept") << " " + QString(29, u'a') + "1 " << " " + QString(29, u'a') + "1 "
                                                << "success";
}
// clang-format on

void TestDevBackendReset::refusesPasswords()
{
    QFETCH(QString, password);
    QFETCH(QString, confirmation);
    QFETCH(QString, expected);
    const std::string id = identified();
    QVERIFY(!id.empty());
    // The security question is the quickest way to reset_pending, since it needs no code from the
    // console.
    QCOMPARE(verdict(call("verify-question", withId(id, {{"answer", "陈"}}))), "success");
    const Outcome outcome = call("complete",
        withId(
            id, {{"newPassword", password.toStdString()}, {"confirmPassword", confirmation.toStdString()}}));
    QCOMPARE(verdict(outcome), expected);
    if (expected == QLatin1String("422 password_rejected"))
        QCOMPARE_JSON(
            std::get<V2Failure>(outcome).details()["passwordTips"], "8 至 32 位，须同时包含字母和数字");
    // Checked after refusals too: a rejected password must not have become the account's, and an
    // accepted one must be stored exactly as typed.
    const Json check = m_backend.control(
        Json {{"scenario", "password_reset_check"}, {"password", password.toStdString()}});
    QCOMPARE_JSON(check["matches"], expected == QLatin1String("success"));
}

void TestDevBackendReset::accountSettings()
{
    const Json answer = m_backend.control(Json {{"scenario", "password_reset_account"},
        {"requiredFields", {"accountName"}}, {"methods", {"question"}}, {"question", "最喜欢的颜色？"}});
    QVERIFY(answer != nullptr);
    // The control answers with the account as it now stands, which shows the setting was taken
    // before any flow uses it.
    QCOMPARE_JSON(answer["account"]["requiredFields"], (Json {"accountName"}));

    const std::string id = start();
    QCOMPARE_JSON(std::get<Json>(call("status", withId(id)))["requiredFields"], (Json {"accountName"}));
    // Fields that are not required are sent empty.
    const Outcome outcome
        = call("identity", withId(id, {{"accountName", " 2024010101 "}, {"name", ""}, {"identityNo", ""}}));
    QCOMPARE(verdict(outcome), "success");
    const Json reply = std::get<Json>(outcome);
    QCOMPARE_JSON(reply["methods"], (Json {"question"}));
    // With the question as the account's sole method, even the masked number is withheld.
    QCOMPARE_JSON(reply["maskedMobile"], "");
    QCOMPARE_JSON(reply["question"], "最喜欢的颜色？");

    // A required field left blank is no identity at all.
    const std::string second = start();
    // The blank is trimmed away first, so this is bad input and not a rejected identity.
    QCOMPARE(
        verdict(call("identity", withId(second, {{"accountName", " "}, {"name", ""}, {"identityNo", ""}}))),
        "400 invalid_input");
}

void TestDevBackendReset::unavailableAccount()
{
    QVERIFY(
        m_backend.control(Json {{"scenario", "password_reset_account"}, {"status", "frozen"}}) != nullptr);
    // The identity given is right, so the refusal rests on the account's status. The failure
    // carries that status as its reason and the flow ends at once.
    const std::string id = start();
    const Outcome outcome = call("identity", withId(id, kSample));
    QCOMPARE(verdict(outcome), "403 account_unavailable");
    QCOMPARE_JSON(std::get<V2Failure>(outcome).details()["reason"], "frozen");
    QCOMPARE(verdict(call("status", withId(id))), "410 reset_expired");
}

void TestDevBackendReset::stepsOutOfOrder()
{
    const std::string id = start();
    // Three steps tried too early, with input that would do at the right stage. None of them harms
    // the flow: the same id then passes the identity step, which cannot be repeated.
    QCOMPARE(verdict(call("send-code", withId(id, {{"method", "mobile"}}))), "409 reset_out_of_order");
    QCOMPARE(verdict(call("verify-question", withId(id, {{"answer", "陈"}}))), "409 reset_out_of_order");
    QCOMPARE(
        verdict(call("complete", withId(id, {{"newPassword", "abcd1234"}, {"confirmPassword", "abcd1234"}}))),
        "409 reset_out_of_order");
    QCOMPARE(verdict(call("identity", withId(id, kSample))), "success");
    QCOMPARE(verdict(call("identity", withId(id, kSample))), "409 reset_out_of_order");
}

void TestDevBackendReset::lapsedAndAbortedFlows()
{
    const std::string lapsing = identified();
    // The control reports how many flows it expired, here the one just identified. The right
    // answer no longer helps afterwards.
    QCOMPARE_JSON(m_backend.control(Json {{"scenario", "password_reset_expire"}})["expired"], 1);
    QCOMPARE(verdict(call("status", withId(lapsing))), "410 reset_expired");
    QCOMPARE(verdict(call("verify-question", withId(lapsing, {{"answer", "陈"}}))), "410 reset_expired");

    const std::string aborted = start();
    Outcome outcome = call("abort", withId(aborted));
    QCOMPARE(verdict(outcome), "success");
    QCOMPARE_JSON(std::get<Json>(outcome), (Json {{"aborted", true}}));
    QCOMPARE(verdict(call("status", withId(aborted))), "410 reset_expired");
    // Aborting again is no failure; the reply says false because there was nothing left to abort.
    QCOMPARE_JSON(std::get<Json>(call("abort", withId(aborted))), (Json {{"aborted", false}}));

    QCOMPARE(verdict(call("status")), "400 invalid_input");
    // An id that is missing or not a string is bad input. A well-formed id the backend never
    // issued gets the same answer as an expired one.
    QCOMPARE(verdict(call("status", {{"resetId", 7}})), "400 invalid_input");
    QCOMPARE(verdict(call("status", withId(std::string(build::kResetIdPrefix) + std::string(43, 'x')))),
        "410 reset_expired");
}

void TestDevBackendReset::refusesBadControl()
{
    // A refused command gives null. The cases are an unknown status, an unknown field, methods
    // given as a string instead of a list, and a check without a password.
    QCOMPARE_JSON(
        m_backend.control(Json {{"scenario", "password_reset_account"}, {"status", "sleeping"}}), nullptr);
    QCOMPARE_JSON(
        m_backend.control(Json {{"scenario", "password_reset_account"}, {"requiredFields", {"studentCard"}}}),
        nullptr);
    QCOMPARE_JSON(
        m_backend.control(Json {{"scenario", "password_reset_account"}, {"methods", "mobile"}}), nullptr);
    QCOMPARE_JSON(m_backend.control(Json {{"scenario", "password_reset_check"}}), nullptr);
    // A refused setting changes nothing.
    const std::string id = start();
    QCOMPARE_JSON(std::get<Json>(call("status", withId(id)))["requiredFields"],
        (Json {"accountName", "name", "identityNo"}));
}

void TestDevBackendReset::consoleShowsCodesOnly()
{
    // Run last (slots run in order): every id and the new password used so far stay off the console.
    const auto text = m_backend.console();
    QVERIFY(text);
    // Without this an empty console would pass the searches below. It relies on earlier tests
    // having sent codes, so this slot cannot pass when run by itself.
    QVERIFY(text->contains("password-reset code "));
    QVERIFY(!m_ids.empty());
    for (const std::string &id : m_ids)
        QVERIFY2(!id.empty() && !text->contains(QByteArray::fromStdString(id)), id.c_str());
    QVERIFY(!text->contains(QByteArray::fromStdString(kNewPassword)));
}

// The moc file is included after the class because a Q_OBJECT class defined in a source file needs
// its generated code in the same unit.
QIHE_TEST_GUILESS_MAIN(TestDevBackendReset)
#include "tst_dev_backend_reset.moc"
