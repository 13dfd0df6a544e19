// The sign-in data layer against the local backend: real transport, real envelope, the sample student.

#include "auth_outcome.h"
#include "core/network/platform_client.h"
#include "core/network/v2_transport.h"
#include "core/text/url_text.h"
#include "features/auth/data/default_auth_repository.h"
#include "features/auth/data/secure_session_store.h"
#include "support/backend_fixture_client.h"
#include "support/memory_secure_storage.h"
#include "support/test_main.h"

#include <qihe/build_settings.h>

#include <QDir>
#include <QFile>
#include <QTest>
#include <QUrl>

#include <chrono>

using namespace qihe;
using namespace qihe::auth;
using namespace qihe::testing;
using namespace std::chrono_literals;

namespace {

// Runs DefaultAuthRepository against a backend process that the fixture provides, with only the
// secure storage replaced by memory. One backend, client and repository serve all tests; init()
// resets the backend's scenario, so the tests don't depend on each other's sign-ins. Within a test
// the order matters, since each step builds on the token, the count of wrong passwords or the
// challenge left by the one before. Time is real here, so expiries are checked within bounds.
const QString kStudent = QStringLiteral("2024010101");
const QString kPassword = QStringLiteral("qihe-demo-2024");

// Fails the test unless `session` is a fresh two-hour session of the sample student from `source`.
void checkFreshSession(const AuthSession &session, const QString &source)
{
    // A failed check returns from this helper only: the test is marked as failed, but the caller
    // goes on with its next line.
    QVERIFY(session.accessToken().startsWith(QString::fromLatin1(build::kAccessTokenPrefix)));
    QCOMPARE(session.username(), kStudent);
    QCOMPARE(session.source(), source);
    // Must come before the comparison below, which dereferences the optional.
    QVERIFY(session.expiresAt());
    const auto twoHoursOn = std::chrono::system_clock::now() + 2h;
    // The backend set the expiry a moment ago, so it is allowed to lie between 7'140 and 7'260
    // seconds from now.
    QVERIFY(*session.expiresAt() > twoHoursOn - 60s && *session.expiresAt() < twoHoursOn + 60s);
}

// What the repository reports for a token the backend no longer accepts, whether it was renewed or
// revoked.
void checkSessionInvalid(const std::optional<AuthFailure> &failure)
{
    QVERIFY(failure);
    QCOMPARE(failure->kind(), AuthFailureKind::unauthorized);
    QCOMPARE(failure->code(), QStringLiteral("session_invalid"));
    QCOMPARE(failure->message(), QStringLiteral("登录状态已失效，请重新登录"));
}

template <typename T> std::optional<AuthFailure> failureOf(const AuthOutcome<T> &outcome)
{
    // Copies the failure, because failureIn() points into the outcome and callers pass temporaries
    // that are gone after the statement.
    if (const auto *failure = failureIn(outcome))
        return *failure;
    return std::nullopt;
}

} // namespace

// The members are set up once in initTestCase() and shared by all tests.
class TestAuthDataEndToEnd : public QObject
{
    Q_OBJECT

    BackendFixtureClient backend;
    // Kept beside the repository so that cleanupTestCase() can close it.
    std::shared_ptr<network::HttpClient> client;
    std::shared_ptr<MemorySecureStorage> storage;
    std::unique_ptr<DefaultAuthRepository> repository;

    // Posts to the backend's test control; the reply, or null when it was refused.
    Json control(const Json &command)
    {
        const auto exchange
            = backend.post(QStringLiteral("/__test/control"), QByteArray::fromStdString(command.dump()));
        const auto reply = exchange.json();
        // A reply that is not readable JSON gives null as well, so callers need one check only.
        return exchange.status == 200 && reply ? *reply : Json();
    }

    // The answer of the latest picture captcha, as the backend printed it on its console.
    QString printedCaptchaAnswer()
    {
        QFile log(QDir(backend.folder()).filePath(QStringLiteral("backend.log")));
        if (!log.open(QIODevice::ReadOnly))
            return {};
        const QByteArray text = log.readAll();
        const QByteArray marker = "captcha answer ";
        // The log grows over the whole run, so the last marker belongs to the latest picture. The
        // four characters behind it are the answer. Without a log or a marker the result is empty,
        // which the caller catches by its length.
        const qsizetype at = text.lastIndexOf(marker);
        return at < 0 ? QString() : QString::fromUtf8(text.mid(at + marker.size(), 4));
    }

    AuthOutcome<AuthSession> signIn(const QString &password,
        std::optional<QString> challengeId = std::nullopt, std::optional<QString> captcha = std::nullopt)
    {
        // Always the sample student; the tests vary only the password and the captcha.
        return waitForOutcome(
            repository->signIn(kStudent, password, std::move(challengeId), std::move(captcha)));
    }

private slots:
    void initTestCase()
    {
        // If this fails, Qt Test runs none of the test functions, so they can rely on the members
        // set below.
        QVERIFY2(backend.isValid(), qPrintable(backend.errorString()));
        // The CA file from the fixture's folder is given to the client as an extra one, for the
        // certificate of the local backend.
        client = network::platformClient(network::HttpClientOptions {
            .baseUrl = backend.origin().toString(), .extraCaFile = backend.folder() + "/certs/ca.pem"});
        storage = std::make_shared<MemorySecureStorage>();
        // As the sign-in factory builds it: the store bound to the origin of the client's base address.
        repository
            = std::make_unique<DefaultAuthRepository>(AuthApi(std::make_shared<network::V2Transport>(client)),
                std::make_shared<SecureSessionStore>(storage, text::standardOrigin(QUrl(client->baseUrl()))));
    }

    void cleanupTestCase()
    {
        repository.reset();
        // Null when initTestCase() stopped at its first check; cleanup runs even then.
        if (client)
            client->close();
    }

    // Also clears what earlier tests left behind, such as wrong passwords that would bring up a
    // captcha demand too early.
    void init() { QVERIFY(backend.control(Json {{"scenario", "reset"}})); }

    void signsInConfirmsRenewsAndRevokes()
    {
        const auto signedIn = signIn(kPassword);
        // The pointer is null on success, so the message is taken from it only when it is set.
        QVERIFY2(!failureIn(signedIn), qPrintable(failureIn(signedIn) ? failureIn(signedIn)->message() : ""));
        const AuthSession first = std::get<AuthSession>(signedIn);
        checkFreshSession(first, QStringLiteral("password"));

        // The stored record reads back for this backend.
        QVERIFY(!waitForFailure(repository->saveSession(first)));
        QCOMPARE(std::get<std::optional<AuthSession>>(waitForOutcome(repository->readSession())),
            std::optional(first));

        const auto confirmed = waitForOutcome(repository->current(first));
        QVERIFY(!failureIn(confirmed));
        // Confirming changes nothing: token, source and expiry must come back equal to those of
        // the first session.
        QCOMPARE(std::get<AuthSession>(confirmed), first);

        const auto renewed = waitForOutcome(repository->refresh(first));
        QVERIFY(!failureIn(renewed));
        const AuthSession second = std::get<AuthSession>(renewed);
        checkFreshSession(second, QStringLiteral("password"));
        // A renewal hands out a new token, while the source stays that of the original sign-in.
        QVERIFY(second.accessToken() != first.accessToken());
        // The renewal ended the old token.
        checkSessionInvalid(failureOf(waitForOutcome(repository->current(first))));
        QVERIFY(!failureIn(waitForOutcome(repository->current(second))));

        QVERIFY(!waitForFailure(repository->revoke(second)));
        checkSessionInvalid(failureOf(waitForOutcome(repository->current(second))));

        QVERIFY(!waitForFailure(repository->clearSession()));
        // Reading after clearing is not a failure; it gives an empty optional.
        QVERIFY(!std::get<std::optional<AuthSession>>(waitForOutcome(repository->readSession())));
    }

    void wrongPasswordIsRejected()
    {
        const auto failure = failureOf(signIn(QStringLiteral("qihe-demo-2025")));
        QVERIFY(failure);
        QCOMPARE(failure->kind(), AuthFailureKind::rejected);
        // A single wrong password gets the plain refusal, without a captcha demand.
        QCOMPARE(failure->code(), QStringLiteral("invalid_credentials"));
        QCOMPARE(failure->message(), QStringLiteral("学号或密码错误"));
        // The right password still signs in (and clears the count of wrong ones).
        QVERIFY(!failureIn(signIn(kPassword)));
    }

    void captchaDemandCarriesThePicture()
    {
        // Two wrong passwords bring the backend to ask for a captcha. The third attempt is met
        // with the demand although its password is right.
        for (int i = 0; i < 2; ++i)
            QVERIFY(failureOf(signIn(QStringLiteral("wrong"))));
        const auto demand = failureOf(signIn(kPassword));
        QVERIFY(demand);
        QCOMPARE(demand->kind(), AuthFailureKind::rejected);
        QCOMPARE(demand->code(), QStringLiteral("captcha_required"));
        QCOMPARE(demand->message(), QStringLiteral("请输入图形验证码"));
        QVERIFY(demand->captcha());
        QVERIFY(demand->captcha()->image().startsWith(QByteArray::fromHex("89504e470d0a1a0a"))); // PNG
        // A lower bound only, leaving room for the time that passed since the reply.
        QVERIFY(demand->captcha()->expiresAt() > std::chrono::system_clock::now() + 100s);

        // The answer goes trimmed (the backend ignores letter case).
        const QString answer = printedCaptchaAnswer();
        QCOMPARE(answer.size(), 4);
        // The answer is sent in lower case between a blank and an ideographic space. The challenge
        // id must be the one from this demand, as the answer belongs to its picture.
        const auto signedIn = signIn(
            kPassword, demand->captcha()->challengeId(), QLatin1Char(' ') + answer.toLower() + QChar(0x3000));
        QVERIFY2(!failureIn(signedIn), qPrintable(failureIn(signedIn) ? failureIn(signedIn)->message() : ""));
        checkFreshSession(std::get<AuthSession>(signedIn), QStringLiteral("password"));
    }

    void wechatSignInAndHelpLinks()
    {
        const auto started = waitForOutcome(repository->startWechat());
        QVERIFY(!failureIn(started));
        const WechatChallenge challenge = std::get<WechatChallenge>(started);
        // Nobody has scanned the code yet, so the first check has to say pending.
        QCOMPARE(std::get<WechatResult>(waitForOutcome(repository->checkWechat(challenge))).status(),
            WechatStatus::pending);

        // Plays the part of the phone: after this command the same challenge turns from pending to
        // success. A null reply means the backend refused it.
        QVERIFY(!control(Json {{"scenario", "wechat_scan"}}).is_null());
        const auto scanned = waitForOutcome(repository->checkWechat(challenge));
        QVERIFY2(!failureIn(scanned), qPrintable(failureIn(scanned) ? failureIn(scanned)->message() : ""));
        const WechatResult result = std::get<WechatResult>(scanned);
        QCOMPARE(result.status(), WechatStatus::success);
        // Checked before the session is dereferenced on the next line.
        QVERIFY(result.session());
        checkFreshSession(*result.session(), QStringLiteral("wechat"));

        const auto links = waitForOutcome(repository->helpLinks());
        QVERIFY(!failureIn(links));
        // The expected host comes from the build settings, so the test follows a change made
        // there.
        QCOMPARE(std::get<HelpLinks>(links).activationUrl(),
            QUrl(QStringLiteral("https://%1/activation").arg(QString::fromLatin1(build::kSsoHost))));
    }
};

// As the class with Q_OBJECT is defined in this .cpp file, its moc output is included after it.
QIHE_TEST_GUILESS_MAIN(TestAuthDataEndToEnd)
#include "tst_auth_data_end_to_end.moc"
