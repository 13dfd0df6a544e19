// The local backend's sign-in operations, called through the app's own encrypted transport.

#include "core/network/v2_failure.h"
#include "support/backend_fixture_transport.h"
#include "support/json_compare.h"
#include "support/test_main.h"

#include <qihe/build_settings.h>

#include <QDateTime>
#include <QImage>
#include <QRegularExpression>
#include <QTest>
#include <QUrl>
#include <QUrlQuery>

#include <variant>

using namespace qihe;
using namespace qihe::network;

namespace {

// Signs a sample student in, by password or by WeChat challenge, and checks the sessions that
// result through their whole life: reading, renewing, revoking and expiring. Operations go through
// the fixture's encrypted transport and come back as an outcome holding either the reply data or a
// V2Failure, which verdict() turns into text such as "401 session_invalid". Control calls play the
// parts that a person or time would: scanning a code, obtaining a ticket, letting challenges and
// sessions lapse. Captcha answers are read from the backend's console output. The backend keeps
// its count of wrong passwords between calls, so tests that enter wrong ones sign in correctly to
// clear it.
constexpr char student[] = "2024010101";
constexpr char password[] = "qihe-demo-2024";

using Outcome = testing::V2Outcome;
using testing::verdict;

// The user name is fixed, so wrong passwords given through this helper count against the same
// student whom signIn() later clears.
Json credentials(const std::string &secret = password)
{
    return Json {{"username", student}, {"password", secret}};
}

// A missing token becomes an empty string and does not throw, so the caller's own comparison or
// pattern check reports it.
std::string token(const Json &session)
{
    return session.value("accessToken", "");
}

// Empty when `data` holds a session of the sample student, issued now for two hours, with the session
// keys in order after `leading` (the WeChat status reply puts "state" and "status" first).
QString sessionProblem(const Json &data, const char *source, const QStringList &leading = {})
{
    QStringList keys;
    for (const auto &member : data.items())
        keys << QString::fromStdString(member.key());
    // Exact list equality catches a missing, an additional and a reordered member alike. It also
    // has to come first: the lookups below use operator[] on a const object, which requires the
    // key to exist.
    const QStringList expected
        = leading + QStringList {"accessToken", "tokenType", "username", "source", "expiresAt"};
    if (keys != expected)
        return QStringLiteral("keys %1").arg(keys.join(','));
    // The prefix comes from the build settings, so it is escaped in case it holds characters with
    // a meaning in a pattern. Being static, the expression is compiled once for all calls.
    static const QRegularExpression tokenForm(
        QStringLiteral("^%1[A-Za-z0-9_-]{32}$")
            .arg(QRegularExpression::escape(qihe::build::kAccessTokenPrefix)));
    if (!tokenForm.match(QString::fromStdString(token(data))).hasMatch())
        return QStringLiteral("token form");
    if (data["tokenType"] != "Bearer" || data["username"] != student || data["source"] != source)
        return QStringLiteral("token type, user name or source: %1").arg(QString::fromStdString(data.dump()));
    // Times are in seconds, and up to 60 either way are tolerated. With the clock at 1000 the
    // session should expire at 8200, and 8140 to 8260 is accepted. The integer check comes first
    // because get() would convert a fraction silently.
    const qint64 twoHoursOn = QDateTime::currentSecsSinceEpoch() + 2 * 60 * 60;
    if (!data["expiresAt"].is_number_integer() || qAbs(data["expiresAt"].get<qint64>() - twoHoursOn) > 60)
        return QStringLiteral("expiresAt %1").arg(QString::fromStdString(data["expiresAt"].dump()));
    // An empty string means no problem. Callers test it with isEmpty() and otherwise print it as
    // the failure message.
    return {};
}

} // namespace

class TestDevBackendAuth final : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void passwordSignInIssuesASession();
    void refusesBadSignIns_data();
    void refusesBadSignIns();
    void captchaAfterTwoWrongPasswords();
    void lapsedCaptchaIsReplaced();
    void sessionsRenewAndRevoke();
    void expiredSessionsAreRefused();
    void queuedScenariosApplyToSignInOperations();
    void wechatSignInByScan();
    void wechatSignInByRedirect();
    void refusesBadRedirects_data();
    void refusesBadRedirects();
    void lapsedWechatChallenge();
    void servesHelpLinks();

private:
    // Operations are named relative to the API root, as in "auth/login". The tests set readOnly
    // for sessions/current, auth/wechat/status and accounts/help-links, and leave it false for the
    // others.
    Outcome call(const char *path, const Json &body, bool readOnly = false);
    // The captcha answer the backend printed last on its console.
    QString printedCaptchaAnswer();
    // A password sign-in of the sample student, answering the captcha that earlier wrong passwords
    // may have left demanded.
    Outcome signIn();

    // One backend serves all tests here. Its plain() client sends control calls that just succeed
    // or fail, while its own control() returns the reply's JSON.
    testing::BackendFixtureTransport m_backend;
};

Outcome TestDevBackendAuth::call(const char *path, const Json &body, bool readOnly)
{
    return m_backend.call(QString::fromLatin1(path), body, readOnly);
}

QString TestDevBackendAuth::printedCaptchaAnswer()
{
    // The demand brings the answer as a picture, so the text is taken from the console. Since this
    // gives the last one printed, it has to be read before another captcha is issued, or it
    // belongs to a different challenge.
    return m_backend.printedAfter("captcha answer ", 4);
}

Outcome TestDevBackendAuth::signIn()
{
    // The first try goes without a captcha, and just a 422 leads to a second one. Other failures
    // are returned unchanged, as is the result of the second try, so callers still have to compare
    // the verdict.
    Outcome outcome = call("auth/login", credentials());
    if (const auto *failure = std::get_if<V2Failure>(&outcome); failure && failure->status() == 422) {
        Json body = credentials();
        // The id comes from the same refusal that made the backend print the answer read on the
        // next line, which keeps the two paired.
        body["challengeId"] = failure->details()["challengeId"];
        body["captcha"] = printedCaptchaAnswer().toStdString();
        outcome = call("auth/login", body);
    }
    return outcome;
}

void TestDevBackendAuth::initTestCase()
{
    QVERIFY2(m_backend.isValid(), qPrintable(m_backend.errorString()));
}

void TestDevBackendAuth::init()
{
    // Tests that depend on the number of wrong passwords do not rely on this reset. They call
    // signIn() to bring the count to zero.
    QVERIFY(m_backend.plain().control(Json {{"scenario", "reset"}}));
}

void TestDevBackendAuth::passwordSignInIssuesASession()
{
    // Calls the operation directly and not through signIn(), which would hide a captcha demanded
    // when no wrong password had been entered.
    const Outcome outcome = call("auth/login", credentials());
    QCOMPARE(verdict(outcome), "success");
    const Json session = std::get<Json>(outcome);
    const QString problem = sessionProblem(session, "password");
    QVERIFY2(problem.isEmpty(), qPrintable(problem));

    const Outcome current = call("sessions/current", {{"accessToken", token(session)}}, true);
    QCOMPARE(verdict(current), "success");
    // The session read back equals the one issued, expiresAt included, so looking at a session
    // does not extend it.
    QCOMPARE_JSON(std::get<Json>(current), session);

    // Every sign-in gets its own token.
    const Outcome second = call("auth/login", credentials());
    QCOMPARE(verdict(second), "success");
    QVERIFY(token(std::get<Json>(second)) != token(session));
}

void TestDevBackendAuth::refusesBadSignIns_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QString>("message");
    // A wrong password and an unknown student get the same code and text, so the reply does not
    // reveal which student numbers exist.
    QTest::addRow("wrong password") << QByteArray(R"({"username":"2024010101","password":"qihe-demo-2025"})")
                                    << "401 invalid_credentials"
                                    << "学号或密码错误";
    // The password is compared as typed: a trailing blank makes it wrong and is not trimmed away.
    QTest::addRow("password with a blank added")
        << QByteArray(R"({"username":"2024010101","password":"qihe-demo-2024 "})")
        << "401 invalid_credentials"
        << "学号或密码错误";
    QTest::addRow("unknown student") << QByteArray(R"({"username":"2099000000","password":"qihe-demo-2024"})")
                                     << "401 invalid_credentials"
                                     << "学号或密码错误";
    // Input that is blank, absent or not text is refused with 400 as incomplete, before it is
    // treated as an attempt with a wrong password.
    QTest::addRow("blank user name") << QByteArray(R"({"username":"  ","password":"qihe-demo-2024"})")
                                     << "400 invalid_input"
                                     << "请输入学号和密码";
    QTest::addRow("blank password") << QByteArray(R"({"username":"2024010101","password":" "})")
                                    << "400 invalid_input"
                                    << "请输入学号和密码";
    QTest::addRow("no password") << QByteArray(R"({"username":"2024010101"})") << "400 invalid_input"
                                 << "请输入学号和密码";
    QTest::addRow("password not text")
        << QByteArray(R"({"username":"2024010101","password":2024})") << "400 invalid_input"
        << "请输入学号和密码";
}

// The first two rows both enter a wrong password for the sample student. Two are enough to have a
// captcha demanded, so without the sign-in at the end of each row, later rows for that student
// could be answered with 422.
void TestDevBackendAuth::refusesBadSignIns()
{
    QFETCH(QByteArray, body);
    QFETCH(QString, expected);
    QFETCH(QString, message);
    const Outcome outcome = call("auth/login", Json::parse(body.toStdString()));
    QCOMPARE(verdict(outcome), expected);
    // std::get throws if the outcome holds data instead. The comparison before it has already left
    // the test in that case.
    QCOMPARE(std::get<V2Failure>(outcome).message(), message);
    // A correct sign-in clears the count of wrong passwords for the next rows.
    QCOMPARE(verdict(signIn()), "success");
}

void TestDevBackendAuth::captchaAfterTwoWrongPasswords()
{
    QCOMPARE(verdict(signIn()), "success"); // no wrong passwords counted yet
    for (int i = 0; i < 2; ++i)
        QCOMPARE(verdict(call("auth/login", credentials("wrong"))), "401 invalid_credentials");

    // From now on even the right password needs the picture.
    Outcome outcome = call("auth/login", credentials());
    QCOMPARE(verdict(outcome), "422 captcha_required");
    // Copied out because outcome is assigned again further down.
    const V2Failure demand = std::get<V2Failure>(outcome);
    QCOMPARE(demand.message(), QStringLiteral("请输入图形验证码"));
    // The lookups below give a default, so a missing member fails its own check with a clear
    // message and does not throw.
    const Json details = demand.details();
    const std::string firstId = details.value("challengeId", "");
    QVERIFY(!firstId.empty());
    QCOMPARE(details.value("expiresInSeconds", 0), 120);
    const QString image = QString::fromStdString(details.value("image", ""));
    const QString dataPrefix = QStringLiteral("data:image/png;base64,");
    QVERIFY2(image.startsWith(dataPrefix), qPrintable(image.left(40)));
    // Removes the prefix, decodes the base64 text and reads the bytes strictly as PNG. Damaged
    // data gives a null image, which the next check catches.
    const QImage picture
        = QImage::fromData(QByteArray::fromBase64(image.mid(dataPrefix.size()).toLatin1()), "PNG");
    QVERIFY(!picture.isNull());
    QVERIFY(picture.width() > picture.height());

    // A wrong answer uses the picture up and brings a new one.
    Json body = credentials();
    body["challengeId"] = firstId;
    body["captcha"] = "0000"; // no captcha contains a 0
    outcome = call("auth/login", body);
    QCOMPARE(verdict(outcome), "422 captcha_required");
    const std::string secondId = std::get<V2Failure>(outcome).details().value("challengeId", "");
    QVERIFY(!secondId.empty() && secondId != firstId);
    // Sends the same body again. The first picture is now spent, so the reply is 410 and not
    // another 422, which keeps a used challenge apart from a wrong answer.
    QCOMPARE(verdict(call("auth/login", body)), "410 challenge_expired");

    // The right answer with a wrong password is still a wrong password, and the demand stays.
    body = credentials("wrong");
    body["challengeId"] = secondId;
    // The answer printed last still belongs to secondId, because the 410 reply in between issued
    // no new picture.
    body["captcha"] = printedCaptchaAnswer().toStdString();
    QCOMPARE(verdict(call("auth/login", body)), "401 invalid_credentials");
    // The picture just used is gone although its answer was right. A plain sign-in with the
    // correct password is therefore refused once more and brings the third challenge.
    outcome = call("auth/login", credentials());
    QCOMPARE(verdict(outcome), "422 captcha_required");

    // The printed answer, in any case, with the right password signs in and lifts the demand.
    body = credentials();
    body["challengeId"] = std::get<V2Failure>(outcome).details()["challengeId"];
    body["captcha"] = printedCaptchaAnswer().toLower().toStdString();
    // Guards against reading nothing from the console: an empty answer would fail the sign-in
    // below for a reason hard to recognise.
    QVERIFY(!body["captcha"].get<std::string>().empty());
    outcome = call("auth/login", body);
    QCOMPARE(verdict(outcome), "success");
    const QString problem = sessionProblem(std::get<Json>(outcome), "password");
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
    // Goes without a captcha on purpose, to show that the success before it cleared the count of
    // wrong passwords.
    QCOMPARE(verdict(call("auth/login", credentials())), "success");
}

void TestDevBackendAuth::lapsedCaptchaIsReplaced()
{
    QCOMPARE(verdict(signIn()), "success");
    // Two wrong passwords are what it takes to have the captcha demanded. The signIn() before them
    // makes sure that the count starts from zero.
    for (int i = 0; i < 2; ++i)
        QCOMPARE(verdict(call("auth/login", credentials("wrong"))), "401 invalid_credentials");
    Outcome outcome = call("auth/login", credentials());
    QCOMPARE(verdict(outcome), "422 captcha_required");
    Json body = credentials();
    body["challengeId"] = std::get<V2Failure>(outcome).details()["challengeId"];
    body["captcha"] = printedCaptchaAnswer().toStdString();

    // The answer in the body is correct and was prepared beforehand, so the refusal below can come
    // only from the expiry.
    QVERIFY(!m_backend.control(Json {{"scenario", "expire_challenges"}}).is_null());
    outcome = call("auth/login", body);
    // A lapsed captcha is answered with a fresh one, unlike a used one, which gives 410. The user
    // can go on at once with the new picture.
    QCOMPARE(verdict(outcome), "422 captcha_required");
    QVERIFY(std::get<V2Failure>(outcome).details()["challengeId"] != body["challengeId"]);
    // Picks up the demand that is still open, answers it and so leaves no wrong passwords counted
    // for the next test.
    QCOMPARE(verdict(signIn()), "success");
}

void TestDevBackendAuth::sessionsRenewAndRevoke()
{
    const Outcome signedIn = signIn();
    QCOMPARE(verdict(signedIn), "success");
    const Json first = std::get<Json>(signedIn);

    const Outcome refreshed = call("sessions/refresh", {{"accessToken", token(first)}});
    QCOMPARE(verdict(refreshed), "success");
    const Json second = std::get<Json>(refreshed);
    // The renewed session still names "password" as its source, as renewing does not count as a
    // sign-in of its own.
    const QString problem = sessionProblem(second, "password");
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
    QVERIFY(token(second) != token(first));

    // The renewal revoked the old token.
    const Outcome old = call("sessions/current", {{"accessToken", token(first)}}, true);
    QCOMPARE(verdict(old), "401 session_invalid");
    QCOMPARE(std::get<V2Failure>(old).message(), QStringLiteral("登录状态已失效，请重新登录"));
    // A replaced token cannot be renewed again either. The check after it shows that these refused
    // attempts left the new session untouched.
    QCOMPARE(verdict(call("sessions/refresh", {{"accessToken", token(first)}})), "401 session_invalid");
    QCOMPARE(verdict(call("sessions/current", {{"accessToken", token(second)}}, true)), "success");

    const Outcome revoked = call("sessions/revoke", {{"accessToken", token(second)}});
    QCOMPARE(verdict(revoked), "success");
    // The reply to a revocation is an empty object, with nothing about the session that ended.
    QCOMPARE_JSON(std::get<Json>(revoked), Json::object());
    QCOMPARE(
        verdict(call("sessions/current", {{"accessToken", token(second)}}, true)), "401 session_invalid");
    // Revoking is idempotent: an unknown token is fine.
    QCOMPARE(verdict(call("sessions/revoke", {{"accessToken", token(second)}})), "success");
}

void TestDevBackendAuth::expiredSessionsAreRefused()
{
    const Outcome signedIn = signIn();
    QCOMPARE(verdict(signedIn), "success");
    const Json body = {{"accessToken", token(std::get<Json>(signedIn))}};
    // A null reply means that the control call was refused, so this makes sure the expiry took
    // place before the refusals below are judged.
    QVERIFY(!m_backend.control(Json {{"scenario", "expire_sessions"}}).is_null());
    QCOMPARE(verdict(call("sessions/current", body, true)), "401 session_invalid");
    // Renewal needs a session that is still valid. An expired one cannot be brought back this way.
    QCOMPARE(verdict(call("sessions/refresh", body)), "401 session_invalid");
}

void TestDevBackendAuth::queuedScenariosApplyToSignInOperations()
{
    // Signs in before the scenario is queued, so that its token exists and the calls below differ
    // just in the operation.
    const Outcome signedIn = signIn();
    QCOMPARE(verdict(signedIn), "success");
    const Json body = {{"accessToken", token(std::get<Json>(signedIn))}};
    QVERIFY(m_backend.plain().control(Json {{"scenario", "error"}, {"path", "sessions/refresh"},
        {"status", 503}, {"code", "maintenance"}, {"message", "系统维护中"}}));
    // The scenario is limited to sessions/refresh, so this call passes it by and leaves it queued.
    QCOMPARE(verdict(call("sessions/current", body, true)), "success");
    // The queued error takes the place of the operation. Had the renewal run as well, it would
    // have revoked the token, and the next call with the same token could not succeed.
    QCOMPARE(verdict(call("sessions/refresh", body)), "503 maintenance");
    QCOMPARE(verdict(call("sessions/refresh", body)), "success");
}

void TestDevBackendAuth::wechatSignInByScan()
{
    Outcome outcome = call("auth/wechat/start", Json::object());
    QCOMPARE(verdict(outcome), "success");
    const Json challenge = std::get<Json>(outcome);
    const QString state = QString::fromStdString(challenge.value("state", ""));
    QVERIFY(!state.isEmpty());
    QCOMPARE(challenge.value("expiresInSeconds", 0), 300);

    const QUrl service(QString::fromStdString(challenge.value("serviceUrl", "")));
    QCOMPARE(service.scheme(), QStringLiteral("https"));
    QCOMPARE(service.host(), QString::fromLatin1(qihe::build::kPortalHost));
    // QUrl gives -1 when the address names no port, so the default one for https applies.
    QCOMPARE(service.port(), -1);
    QCOMPARE(service.path(), QStringLiteral("/portal/wechat-callback"));
    // Compares with a list of one, so the parameter has to be there exactly once and hold this
    // state.
    QCOMPARE(QUrlQuery(service).allQueryItemValues("zvitApiState"), QStringList {state});
    const QUrl auth(QString::fromStdString(challenge.value("authUrl", "")));
    QCOMPARE(auth.scheme(), QStringLiteral("https"));
    QCOMPARE(auth.host(), QString::fromLatin1(qihe::build::kSsoHost));
    QCOMPARE(auth.port(), -1);
    QCOMPARE(auth.path(), QStringLiteral("/authserver/login"));
    const QUrlQuery authQuery(auth);
    // The service address is nested in the query of another address and therefore percent-encoded.
    // It has to be fully decoded before it can equal the original text.
    QCOMPARE(authQuery.queryItemValue("service", QUrl::FullyDecoded), service.toString());
    QCOMPARE(authQuery.queryItemValue("type"), QStringLiteral("weixin"));

    const Json status = {{"state", state.toStdString()}};
    outcome = call("auth/wechat/status", status, true);
    QCOMPARE(verdict(outcome), "success");
    // The extra parentheses are needed because the preprocessor would split the braced list at its
    // commas and see too many macro arguments.
    QCOMPARE_JSON(std::get<Json>(outcome), (Json {{"state", state.toStdString()}, {"status", "pending"}}));

    // No state is given, so the backend picks the challenge itself. The next check makes sure that
    // it was the one started here.
    const Json scanned = m_backend.control(Json {{"scenario", "wechat_scan"}});
    QCOMPARE(QString::fromStdString(scanned.value("state", "")), state);
    outcome = call("auth/wechat/status", status, true);
    QCOMPARE(verdict(outcome), "success");
    const Json success = std::get<Json>(outcome);
    QCOMPARE(QString::fromStdString(success.value("state", "")), state);
    QCOMPARE(success.value("status", ""), "success");
    const QString problem = sessionProblem(success, "wechat", {"state", "status"});
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
    // Uses the token in an ordinary session call, which shows that a session from a scan works
    // like one from a password.
    QCOMPARE(verdict(call("sessions/current", {{"accessToken", token(success)}}, true)), "success");

    // One session per challenge: a later check answers the same one.
    outcome = call("auth/wechat/status", status, true);
    QCOMPARE(verdict(outcome), "success");
    QCOMPARE_JSON(std::get<Json>(outcome), success);

    QCOMPARE(
        verdict(call("auth/wechat/status", {{"state", "no-such-state"}}, true)), "404 challenge_not_found");
    // A scan for an unknown challenge is refused by the control route, which shows here as a null
    // value.
    QVERIFY(m_backend.control(Json {{"scenario", "wechat_scan"}, {"state", "no-such-state"}}).is_null());
}

void TestDevBackendAuth::wechatSignInByRedirect()
{
    Outcome outcome = call("auth/wechat/start", Json::object());
    QCOMPARE(verdict(outcome), "success");
    const Json challenge = std::get<Json>(outcome);
    const std::string state = challenge.value("state", "");

    const Json ticket = m_backend.control(Json {{"scenario", "wechat_ticket"}});
    const std::string redirect = ticket.value("redirectUrl", "");
    // The ticket can be appended with "&" because the service address already carries the state as
    // a query parameter.
    QVERIFY2(QString::fromStdString(redirect).startsWith(
                 QString::fromStdString(challenge.value("serviceUrl", "")) + "&ticket=ST-"),
        redirect.c_str());

    // Kept in a variable because the same completion is sent three times: to sign in, to repeat
    // it, and after the session has ended.
    const Json completion = {{"state", state}, {"redirectUrl", redirect}};
    outcome = call("auth/wechat/complete", completion);
    QCOMPARE(verdict(outcome), "success");
    const Json success = std::get<Json>(outcome);
    QCOMPARE(success.value("state", ""), state);
    QCOMPARE(success.value("status", ""), "success");
    const QString problem = sessionProblem(success, "wechat", {"state", "status"});
    QVERIFY2(problem.isEmpty(), qPrintable(problem));

    // The status check and a second completion answer the same session...
    outcome = call("auth/wechat/status", {{"state", state}}, true);
    QCOMPARE(verdict(outcome), "success");
    QCOMPARE_JSON(std::get<Json>(outcome), success);
    outcome = call("auth/wechat/complete", completion);
    QCOMPARE(verdict(outcome), "success");
    QCOMPARE_JSON(std::get<Json>(outcome), success);

    // ...until that session ends; then the challenge is spent.
    QCOMPARE(verdict(call("sessions/revoke", {{"accessToken", token(success)}})), "success");
    // The challenge does not issue a second session once its first is revoked, so an old address
    // with a ticket cannot be used to sign in again.
    QCOMPARE(verdict(call("auth/wechat/status", {{"state", state}}, true)), "410 challenge_expired");
    QCOMPARE(verdict(call("auth/wechat/complete", completion)), "410 challenge_expired");
}

void TestDevBackendAuth::refusesBadRedirects_data()
{
    // {service} is the challenge's portal address, {portal} its host, {state} its state.
    QTest::addColumn<QString>("redirect");
    // A ticket has to be present, not blank and given once. These three rows break one of those
    // conditions each.
    QTest::addRow("no ticket") << "{service}";
    QTest::addRow("blank ticket") << "{service}&ticket=%20";
    QTest::addRow("two tickets") << "{service}&ticket=ST-1&ticket=ST-2";
    QTest::addRow("other state") << "https://{portal}/portal/wechat-callback?zvitApiState=other&ticket=ST-1";
    // The state is refused when repeated, even though both copies hold the right value.
    QTest::addRow("state twice") << "{service}&zvitApiState={state}&ticket=ST-1";
    QTest::addRow("other host")
        << "https://elsewhere.example/portal/wechat-callback?zvitApiState={state}&ticket=ST-1";
    // The address has to match the service address in scheme, host, port and path. This row and
    // those around it change one part each and keep the state and ticket well formed.
    QTest::addRow("other port")
        << "https://{portal}:8443/portal/wechat-callback?zvitApiState={state}&ticket=ST-1";
    QTest::addRow("other path") << "https://{portal}/portal/other?zvitApiState={state}&ticket=ST-1";
    QTest::addRow("plain http") << "http://{portal}/portal/wechat-callback?zvitApiState={state}&ticket=ST-1";
    QTest::addRow("user info")
        << "https://me@{portal}/portal/wechat-callback?zvitApiState={state}&ticket=ST-1";
    QTest::addRow("fragment") << "{service}&ticket=ST-1#top";
}

void TestDevBackendAuth::refusesBadRedirects()
{
    QFETCH(QString, redirect);
    const Outcome started = call("auth/wechat/start", Json::object());
    QCOMPARE(verdict(started), "success");
    const Json challenge = std::get<Json>(started);
    const std::string state = challenge.value("state", "");
    // The service address goes in first, and the other placeholders are then filled in the same
    // string, as the row with the repeated state needs both. Rows without a placeholder are not
    // changed by its replacement.
    redirect.replace("{service}", QString::fromStdString(challenge.value("serviceUrl", "")))
        .replace("{portal}", QString::fromLatin1(qihe::build::kPortalHost))
        .replace("{state}", QString::fromStdString(state));

    const Outcome outcome
        = call("auth/wechat/complete", {{"state", state}, {"redirectUrl", redirect.toStdString()}});
    QCOMPARE(verdict(outcome), "400 invalid_input");
    // The challenge is still waiting.
    QCOMPARE(verdict(call("auth/wechat/status", {{"state", state}}, true)), "success");
}

void TestDevBackendAuth::lapsedWechatChallenge()
{
    const Outcome started = call("auth/wechat/start", Json::object());
    QCOMPARE(verdict(started), "success");
    const std::string state = std::get<Json>(started).value("state", "");
    // The ticket is obtained while the challenge is still live, so the address is genuine and the
    // refusal at the end is due to the expiry alone.
    const std::string redirect
        = m_backend.control(Json {{"scenario", "wechat_ticket"}}).value("redirectUrl", "");
    QVERIFY(!m_backend.control(Json {{"scenario", "expire_challenges"}}).is_null());
    // The scan itself is accepted after the expiry, yet it must not revive the challenge: the
    // status below is still 410.
    QVERIFY(!m_backend.control(Json {{"scenario", "wechat_scan"}, {"state", state}}).is_null());

    const Outcome status = call("auth/wechat/status", {{"state", state}}, true);
    QCOMPARE(verdict(status), "410 challenge_expired");
    QCOMPARE(std::get<V2Failure>(status).message(), QStringLiteral("二维码已过期，请重新获取"));
    QCOMPARE(verdict(call("auth/wechat/complete", {{"state", state}, {"redirectUrl", redirect}})),
        "410 challenge_expired");
}

void TestDevBackendAuth::servesHelpLinks()
{
    const Outcome outcome = call("accounts/help-links", Json::object(), true);
    QCOMPARE(verdict(outcome), "success");
    // Starts from a std::string because two character pointers cannot be joined with "+". The host
    // comes from the build settings, so the expected links follow the configured sign-in server.
    const std::string sso = std::string("https://") + qihe::build::kSsoHost;
    QCOMPARE_JSON(std::get<Json>(outcome),
        (Json {{"activationUrl", sso + "/activation"}, {"forgotPasswordUrl", sso + "/password/reset"}}));
}

// As the test class is defined in this source file, its moc output has to be included here, after
// the class.
QIHE_TEST_GUILESS_MAIN(TestDevBackendAuth)
#include "tst_dev_backend_auth.moc"
