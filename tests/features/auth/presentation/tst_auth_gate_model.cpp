// The sign-in gate: the screen for each phase, the login page's recovery banner, and when the
// pages above the gate are closed.
#include "auth_pages_fixture.h"
#include "core/platform/secure_storage.h"
#include "features/auth/presentation/auth_gate_model.h"
#include "support/test_main.h"

#include <QSignalSpy>
#include <QTest>

using namespace qihe;
using namespace qihe::testing;
using auth::AuthGateModel;
using auth::AuthPhase;
using Screen = AuthGateModel::Screen;

// Each test wires a gate to the fixture's auth controller and scripts the repository behind it
// with the on... callbacks. The controller is then run through restore, sign-in and sign-out, and
// the gate is judged by its screen, its recovery value and how often it asks for the pages above
// it to be closed.
class AuthGateModelTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void screenForPhase_data()
    {
        QTest::addColumn<AuthPhase>("phase");
        QTest::addColumn<Screen>("current");
        QTest::addColumn<Screen>("expected");
        QTest::addRow("idle") << AuthPhase::idle << Screen::Restoring << Screen::Restoring;
        QTest::addRow("restoring from login") << AuthPhase::restoring << Screen::Login << Screen::Restoring;
        QTest::addRow("authenticated") << AuthPhase::authenticated << Screen::Restoring << Screen::Home;
        // Signing out is the phase that needs the current screen as an input: Home stays Home and
        // Login stays Login. In the other rows the phase alone could give the answer, as with
        // restoring, which leaves Login for Restoring.
        QTest::addRow("signing out from home") << AuthPhase::signingOut << Screen::Home << Screen::Home;
        QTest::addRow("signing out from login") << AuthPhase::signingOut << Screen::Login << Screen::Login;
        QTest::addRow("signed out from home") << AuthPhase::signedOut << Screen::Home << Screen::Login;
        QTest::addRow("signing in") << AuthPhase::signingIn << Screen::Login << Screen::Login;
        QTest::addRow("wechat starting") << AuthPhase::wechatStarting << Screen::Login << Screen::Login;
        QTest::addRow("wechat pending") << AuthPhase::wechatPending << Screen::Login << Screen::Login;
        QTest::addRow("wechat completing") << AuthPhase::wechatCompleting << Screen::Login << Screen::Login;
    }

    void screenForPhase()
    {
        QFETCH(AuthPhase, phase);
        QFETCH(Screen, current);
        QFETCH(Screen, expected);
        QCOMPARE(AuthGateModel::screenFor(phase, current), expected);
    }

    // Restoring to the login page closes nothing; entering the home shell and leaving it do.
    void restoreSignInAndSignOut()
    {
        AuthPagesFixture f;
        AuthGateModel gate(f.auth.get());
        QSignalSpy pops(&gate, &AuthGateModel::popAllRequested);
        QCOMPARE(gate.screen(), Screen::Restoring);

        // No session was put into the repository, so this restore ends signed out and the gate
        // goes from Restoring to Login.
        AuthPagesFixture::run(f.auth->restore());
        QCOMPARE(gate.screen(), Screen::Login);
        QCOMPARE(pops.size(), 0);

        const auth::AuthSession session = f.session();
        f.repo->onSignIn = [session](auto, auto, auto, auto) { return session; };
        f.repo->onSave = [](const auth::AuthSession &) {};
        AuthPagesFixture::run(f.auth->signIn(QStringLiteral("2024010101"), QStringLiteral("pw")));
        QCOMPARE(gate.screen(), Screen::Home);
        QCOMPARE(pops.size(), 1);

        // The home shell stays up while the sign-out runs, then the login page shows.
        QList<Screen> seen;
        // The screen is sampled at each state change because the end result alone, Login, would
        // not tell whether Home was kept while the sign-out ran.
        connect(f.auth.get(), &auth::AuthController::stateChanged, this, [&] { seen << gate.screen(); });
        f.repo->onClear = [] {};
        f.repo->onRevoke = [](const auth::AuthSession &) {};
        AuthPagesFixture::run(f.auth->signOut());
        QVERIFY(seen.contains(Screen::Home));
        QCOMPARE(gate.screen(), Screen::Login);
        // The spy is not cleared in between, so the count adds up: one request for entering Home,
        // one for leaving it.
        QCOMPARE(pops.size(), 2);
        QCOMPARE(gate.recovery(), auth::AuthRecovery::none);
    }

    void failedSignOutLeavesItsBanner()
    {
        AuthPagesFixture f;
        const auth::AuthSession session = f.session();
        // A stored session that onCurrent hands back unchanged makes restore land on Home, without
        // a sign-in.
        f.repo->stored = session;
        f.repo->onCurrent = [](const auth::AuthSession &s) { return s; };
        f.repo->onSave = [](const auth::AuthSession &) {};
        AuthGateModel gate(f.auth.get());
        AuthPagesFixture::run(f.auth->restore());
        QCOMPARE(gate.screen(), Screen::Home);

        // Removing the stored session fails here, yet the gate still moves to Login. What tells
        // this case from a successful sign-out is recovery(), which is signOut instead of none.
        f.repo->onClear = [] {
            throw platform::SecureStorageError(platform::SecureStorageOperation::Remove, "item", "locked");
        };
        f.repo->onRevoke = [](const auth::AuthSession &) {};
        AuthPagesFixture::run(f.auth->signOut());
        QCOMPARE(gate.screen(), Screen::Login);
        QCOMPARE(gate.recovery(), auth::AuthRecovery::signOut);
    }
};

QIHE_TEST_GUILESS_MAIN(AuthGateModelTest)
#include "tst_auth_gate_model.moc"
