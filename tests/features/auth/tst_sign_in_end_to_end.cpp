// Sign-in, restore after a restart, WeChat sign-in and sign-out against the local backend, with
// the record in the real Secret Service.

#include "core/network/platform_client.h"
#include "features/auth/auth/auth_factory.h"
#include "support/backend_fixture_client.h"
#include "support/test_main.h"

#include <qihe/build_settings.h>

#include <QTest>

using namespace qihe;
using namespace qihe::auth;

namespace {

// Signs in by password and by WeChat, and checks the controller's phase together with the session
// record in secure storage. A restart is played by disposing of one controller and building
// another on the same storage, so the stored record is what links the two. The storage is created
// once in initTestCase(), which also clears any old record. The tests share that record, so each
// signs out before it ends and leaves none for the next.
const QString kRecord = QStringLiteral("qihe.auth.session.v2");
const QString kSignInStudent = QStringLiteral("2024010101");
const QString kPassword = QStringLiteral("qihe-demo-2024");

} // namespace

class TestSignInEndToEnd : public QObject
{
    Q_OBJECT

    testing::BackendFixtureClient backend;
    // Empty until initTestCase() has passed its skip check; controller() and record() need it set.
    std::shared_ptr<platform::SecureStorage> storage;

    std::unique_ptr<AuthController> controller()
    {
        auto client
            = network::platformClient(network::HttpClientOptions {.baseUrl = backend.origin().toString(),
                .extraCaFile = backend.folder() + QStringLiteral("/certs/ca.pem")});
        return createAuthController(client, storage);
    }

    // Reads the storage directly, past the controller, so a test sees what was really written. No
    // value means no record.
    std::optional<QString> record() { return QCoro::waitFor(storage->read(kRecord)); }

private slots:
    void initTestCase()
    {
        // Comes before the storage is created. A skip here skips all the test functions.
        if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
            QSKIP("needs the private D-Bus session with a keyring that scripts/test starts");
        QVERIFY2(backend.isValid(), qPrintable(backend.errorString()));
        storage = platform::platformSecureStorage();
        // A record left by an interrupted run would otherwise give the first restore() a session
        // to find, where the test expects signedOut.
        QCoro::waitFor(storage->remove(kRecord));
    }

    void signInRestoreAndSignOut()
    {
        auto first = controller();
        QCoro::waitFor(first->restore());
        QCOMPARE(first->state().phase(), AuthPhase::signedOut);

        // A rejected password leaves the reason in the state and the controller usable: the next
        // signIn() on it succeeds.
        QCoro::waitFor(first->signIn(kSignInStudent, QStringLiteral("wrong")));
        QCOMPARE(first->state().phase(), AuthPhase::signedOut);
        QCOMPARE(first->state().failure()->kind(), AuthFailureKind::rejected);
        QCOMPARE(first->state().failure()->message(), QStringLiteral("学号或密码错误"));

        QCoro::waitFor(first->signIn(QStringLiteral(" %1 ").arg(kSignInStudent), kPassword));
        QCOMPARE(first->state().phase(), AuthPhase::authenticated);
        // A copy, because it is compared with the restored session after this controller is
        // disposed of.
        const AuthSession session = *first->state().session();
        QVERIFY(session.accessToken().startsWith(QString::fromUtf8(build::kAccessTokenPrefix)));
        QCOMPARE(session.username(), kSignInStudent);
        QVERIFY(record().has_value());
        // The stored text never carries the password.
        QVERIFY(!record()->contains(kPassword));
        // Disposing is not signing out: the record stays in storage for the second controller to
        // restore.
        first->dispose();

        // A restart: the record is read and confirmed with the backend.
        auto second = controller();
        QCoro::waitFor(second->restore());
        QCOMPARE(second->state().phase(), AuthPhase::authenticated);
        // The same token shows that the stored session was taken up again and not replaced by a
        // new one.
        QCOMPARE(second->state().session()->accessToken(), session.accessToken());

        QCoro::waitFor(second->signOut());
        QCOMPARE(second->state().phase(), AuthPhase::signedOut);
        QVERIFY(!record().has_value());
        second->dispose();

        // With the record gone after signOut(), a further restart has nothing to restore and stays
        // signed out.
        auto third = controller();
        QCoro::waitFor(third->restore());
        QCOMPARE(third->state().phase(), AuthPhase::signedOut);
        third->dispose();
    }

    void wechatSignIn()
    {
        auto auth = controller();
        QCoro::waitFor(auth->startWechat());
        QCOMPARE(auth->state().phase(), AuthPhase::wechatPending);
        // Tells the backend, not the controller, that the code was scanned, so the controller has
        // to find out by polling.
        QVERIFY(backend.control(Json {{"scenario", "wechat_scan"}}));
        // The next status poll, two seconds on, finds the code scanned.
        QTRY_COMPARE_WITH_TIMEOUT(auth->state().phase(), AuthPhase::authenticated, 10000);
        QCOMPARE(auth->state().session()->source(), QStringLiteral("wechat"));
        QVERIFY(record().has_value());
        // Removes the record, so the next test starts without a session.
        QCoro::waitFor(auth->signOut());
        auth->dispose();
    }

    void wechatSignInThroughThePortalRedirect()
    {
        auto auth = controller();
        QCoro::waitFor(auth->startWechat());
        // Ties the ticket to this challenge: the backend is given the same state the controller is
        // waiting on.
        const QString state = auth->state().wechatChallenge()->state();
        const Json ticket = [&] {
            // The control route answers the portal address with a ticket, as the school's page would.
            auto reply = backend.post(QStringLiteral("/__test/control"),
                QByteArray::fromStdString(
                    Json {{"scenario", "wechat_ticket"}, {"state", state.toStdString()}}.dump()));
            // A reply that is not JSON becomes an empty object, so redirectUrl falls back to an
            // empty string and the check below stops the test before the redirect is handled.
            return reply.json().value_or(Json::object());
        }();
        const QString redirect = QString::fromStdString(ticket.value("redirectUrl", ""));
        QVERIFY(!redirect.isEmpty());
        // Completes the sign-in within the call, so the phase can be checked at once, without
        // waiting for a poll as in the scan test.
        QCOMPARE(QCoro::waitFor(auth->handleWechatRedirect(redirect)), true);
        QCOMPARE(auth->state().phase(), AuthPhase::authenticated);
        QCoro::waitFor(auth->signOut());
        auth->dispose();
    }
};

QIHE_TEST_GUILESS_MAIN(TestSignInEndToEnd)
#include "tst_sign_in_end_to_end.moc"
