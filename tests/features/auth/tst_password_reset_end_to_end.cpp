// Password reset through the real factory, transport and repository against the local backend.

#include "core/network/platform_client.h"
#include "features/auth/auth/password_reset_factory.h"
#include "support/backend_fixture_client.h"
#include "support/test_main.h"
#include "support/wait_for_future.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTest>

using namespace qihe;
using namespace qihe::auth;

namespace {

using Phase = PasswordResetPhase;

// Drives a password reset controller over a real HTTP client and checks both the phase it
// publishes and the password the backend then holds. Tests build a controller with controller(),
// and those that go past the start use identify() to reach verifyPending. From there a code or the
// security question leads to resetPending, and complete() ends the flow. The tests share one
// backend, so init() puts it back to a known state before each of them, and a test that needs a
// slow or broken reply sets that up itself before the step it affects.
const QString kStudent = QStringLiteral("2024010101");
const QString kName = QStringLiteral("林晓舟");
const QString kIdentityNo = QStringLiteral("000000200401010000");

} // namespace

class TestPasswordResetEndToEnd final : public QObject
{
    Q_OBJECT

    testing::BackendFixtureClient backend;
    // Holds the client of the newest controller; the next call to controller() replaces it.
    std::shared_ptr<network::HttpClient> client;

    std::unique_ptr<PasswordResetController> controller()
    {
        client = network::platformClient(network::HttpClientOptions {.baseUrl = backend.origin().toString(),
            .extraCaFile = backend.folder() + QStringLiteral("/certs/ca.pem")});
        return createPasswordResetController(client);
    }

    // The code the backend printed last on its console.
    QString printedCode()
    {
        // The log grows with each code sent, so the search runs from the end. The marker is 20
        // characters long: in "password-reset code 123456" found at 0, the six characters from 20
        // are the code. An unreadable log or a missing marker gives an empty string.
        QFile log(QDir(backend.folder()).filePath(QStringLiteral("backend.log")));
        if (!log.open(QIODevice::ReadOnly))
            return {};
        const QByteArray text = log.readAll();
        const QByteArray marker = "password-reset code ";
        const qsizetype at = text.lastIndexOf(marker);
        return at < 0 ? QString() : QString::fromUtf8(text.mid(at + marker.size(), 6));
    }

    // Asks the backend itself, because the controller's phase tells only what it made of a reply.
    // A reply that is not JSON, or has no "matches", counts as no match.
    bool passwordIs(const QString &password)
    {
        const auto reply = backend.post(QStringLiteral("/__test/control"),
            QByteArray::fromStdString(
                Json {{"scenario", "password_reset_check"}, {"password", password.toStdString()}}.dump()));
        const auto json = reply.json();
        return json && json->value("matches", false);
    }

    // A started flow whose identity has been accepted.
    void identify(PasswordResetController &reset)
    {
        testing::waitForFuture(reset.start());
        QCOMPARE(reset.phase(), Phase::identityPending);
        // The padded student number shows that spaces around it do not stop the identity from
        // being accepted.
        testing::waitForFuture(
            reset.submitIdentity(QStringLiteral(" %1 ").arg(kStudent), kIdentityNo, kName));
        QCOMPARE(reset.phase(), Phase::verifyPending);
    }

private slots:
    // When this check fails, Qt Test runs none of the test functions.
    void initTestCase() { QVERIFY2(backend.isValid(), qPrintable(backend.errorString())); }

    void init()
    {
        // Runs before each test function, so that a test does not build on the password or
        // scenario an earlier one set.
        QVERIFY(backend.control(Json {{"scenario", "reset"}}));
        QVERIFY(backend.control(Json {{"scenario", "password_reset_defaults"}}));
    }

    void resetWithACode()
    {
        auto reset = controller();
        identify(*reset);
        QCOMPARE(reset->methods(), (QStringList {"mobile", "emailAddress", "question"}));
        QCOMPARE(reset->maskedMobile(), QStringLiteral("138****0101"));
        // A lower bound, since the seconds may already have counted down by the time they are
        // read.
        QVERIFY(reset->expirySeconds() > 800);

        testing::waitForFuture(reset->sendCode(QStringLiteral("mobile")));
        QVERIFY2(!reset->hasFailure(), qPrintable(reset->failureMessage()));
        QCOMPARE(reset->sentMethod(), QStringLiteral("mobile"));
        QVERIFY(reset->cooldownSeconds() > 50);
        // A second code waits for the cool-down, without asking the backend.
        testing::waitForFuture(reset->sendCode(QStringLiteral("mobile")));
        QCOMPARE(reset->failureCode(), QStringLiteral("reset_cooldown"));

        // The refused second send leaves the first code valid, and it is still the last one in the
        // log.
        testing::waitForFuture(reset->verifyCode(printedCode(), QStringLiteral("mobile")));
        QCOMPARE(reset->phase(), Phase::resetPending);
        QCOMPARE(reset->passwordTips(), QStringLiteral("8 至 32 位，须同时包含字母和数字"));

        // The school's rules refuse a password; its tips come with the refusal.
        testing::waitForFuture(reset->complete(QStringLiteral("short1"), QStringLiteral("short1")));
        // A refusal keeps the flow in resetPending, so complete() can be called again below
        // without another code.
        QCOMPARE(reset->phase(), Phase::resetPending);
        QCOMPARE(reset->failureCode(), QStringLiteral("password_rejected"));
        // A refusal is a definite answer, so there is no outcome to ask about, unlike the
        // unreadable reply in the next test.
        QVERIFY(!reset->needsStatus());

        // Sent exactly as typed, spaces and all.
        const QString password = QStringLiteral(" 澜屿 spring 2025 ");
        testing::waitForFuture(reset->complete(password, password));
        QCOMPARE(reset->phase(), Phase::completed);
        QVERIFY(!reset->hasFailure());
        QVERIFY(passwordIs(password));

        QSignalSpy closed(reset.get(), &PasswordResetController::closed);
        reset->closeWithAccount(QStringLiteral(" %1 ").arg(kStudent));
        QCOMPARE(closed.count(), 1);
        // The account is handed on trimmed: " 2024010101 " goes in and "2024010101" comes out.
        QCOMPARE(closed[0][0].toString(), kStudent);
        reset->dispose();
    }

    void unsureOutcomeIsSettledByTheStatus()
    {
        auto reset = controller();
        identify(*reset);
        // The question leads to resetPending without any code being sent, and spaces around the
        // answer are accepted.
        testing::waitForFuture(reset->verifyQuestion(QStringLiteral(" 陈 ")));
        QCOMPARE(reset->phase(), Phase::resetPending);

        // The backend sets the password, but its reply cannot be opened.
        QVERIFY(backend.control(Json {{"scenario", "malformed"}, {"variant", "bad_tag"},
            {"path", "accounts/password-reset/complete"}}));
        const QString password = QStringLiteral("lanyu2025");
        testing::waitForFuture(reset->complete(password, password));
        // Without a readable reply the controller cannot tell success from failure, so it reports
        // neither and asks for a status check.
        QCOMPARE(reset->phase(), Phase::unknown);
        QVERIFY(reset->needsStatus());
        QVERIFY(passwordIs(password));

        // Takes no password: the backend's status alone moves the phase from unknown to completed.
        testing::waitForFuture(reset->refreshStatus());
        QCOMPARE(reset->phase(), Phase::completed);
        QVERIFY(!reset->needsStatus());
        reset->dispose();
    }

    void closingAbortsTheFlow()
    {
        auto reset = controller();
        identify(*reset);
        QSignalSpy closed(reset.get(), &PasswordResetController::closed);
        reset->close();
        // wait() counts only signals that arrive after it is called, so this passes only if closed
        // is emitted from the event loop, after close() has returned.
        QVERIFY(closed.wait(5000));
        QCOMPARE(closed[0][0].toString(), QString());
        // The page may have gone after 600 ms; the abort still ends the flow at the backend.
        QTRY_COMPARE_WITH_TIMEOUT(reset->phase(), Phase::idle, 5000);
        // Read after the phase is idle, so that the abort request has had time to reach the
        // backend's statistics.
        const Json stats = backend.stats();
        QVERIFY(stats.dump().find("/api/v2/accounts/password-reset/abort") != std::string::npos);
        reset->dispose();
    }

    void disposeEndsTheStepInFlight()
    {
        auto reset = controller();
        // Has to be set before start(). The delay of 10000 ms is twice the 5000 ms allowed below,
        // so a step that finishes in time cannot have waited for the reply.
        QVERIFY(backend.control(
            Json {{"scenario", "slow"}, {"delay_ms", 10000}, {"path", "accounts/password-reset/start"}}));
        QSignalSpy published(reset.get(), &PasswordResetController::stateChanged);
        // Kept rather than waited for, so the checks below see the step in flight: one state
        // change published, and the controller busy.
        const Completion step = reset->start();
        QCOMPARE(published.count(), 1);
        QVERIFY(reset->busy());
        reset->dispose();
        // Closing the client ends the request at once: the step does not wait for the slow reply.
        QTRY_VERIFY_WITH_TIMEOUT(step.isFinished(), 5000);
        // The ended step does not move the phase on after dispose(); it stays where start() put
        // it.
        QCOMPARE(reset->phase(), Phase::starting);
    }
};

QIHE_TEST_GUILESS_MAIN(TestPasswordResetEndToEnd)
#include "tst_password_reset_end_to_end.moc"
