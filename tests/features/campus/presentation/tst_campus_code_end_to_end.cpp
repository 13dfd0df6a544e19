// The payment-code sheet's model over the real campus stack against the local backend, on the
// real clock: the code arrives, a cashier takes money from the card (the backend's campus_spend
// control), and the sheet shows the payment with the amount and the merchant.

#include "core/network/platform_client.h"
#include "core/platform/app_lifecycle.h"
#include "core/platform/secure_storage.h"
#include "features/auth/auth/auth_factory.h"
#include "features/campus/campus/campus_controller.h"
#include "features/campus/campus/campus_factory.h"
#include "features/campus/presentation/campus_code_sheet_model.h"
#include "support/backend_fixture_client.h"
#include "support/memory_secure_storage.h"

#include <QRegularExpression>
#include <QTest>

using namespace qihe;
using namespace qihe::campus;
using namespace qihe::testing;
using namespace Qt::StringLiterals;

// Runs a CampusCodeSheetModel on real auth and campus controllers that talk to the fixture backend
// over the platform HTTP client. The setup resets the backend's campus data, signs in, and builds
// the campus controller on the signed-in auth controller. The test then waits for a code, has the
// backend spend from the card, and follows the sheet from code to paid. The steps depend on the
// reset data, since the expected balances are fixed numbers.
class CampusCodeEndToEndTest : public QObject
{
    Q_OBJECT

    BackendFixtureClient backend;
    std::unique_ptr<auth::AuthController> auth;
    std::unique_ptr<CampusController> campus;
    platform::AppLifecycle lifecycle;

    std::shared_ptr<network::HttpClient> client() const
    {
        // The fixture's own CA file is passed along so that the client accepts the certificate the
        // local backend presents.
        return network::platformClient(network::HttpClientOptions {.baseUrl = backend.origin().toString(),
            .extraCaFile = backend.folder() + u"/certs/ca.pem"_s});
    }

private slots:
    void initTestCase()
    {
        if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
            QSKIP("needs the private D-Bus session with a keyring that scripts/test starts");
        QVERIFY2(backend.isValid(), qPrintable(backend.errorString()));
        QVERIFY(backend.control(Json {{"scenario", "campus_reset"}}));
        auth = auth::createAuthController(client(), std::make_shared<MemorySecureStorage>());
        QCoro::waitFor(auth->signIn(u"2024010101"_s, u"qihe-demo-2024"_s));
        QCOMPARE(auth->state().phase(), auth::AuthPhase::authenticated);
        // Auth keeps its session in memory, but campus gets the platform's secure storage, which
        // is why the D-Bus check above comes first.
        campus = createCampusController(auth.get(), client(), platform::platformSecureStorage());
    }

    void cleanupTestCase()
    {
        // Campus holds a raw pointer to auth, so it is disposed first. The null checks cover a
        // setup that returned early through QSKIP or a failed check.
        if (campus)
            campus->dispose();
        if (auth && auth->state().phase() == auth::AuthPhase::authenticated)
            QCoro::waitFor(auth->signOut());
        if (auth)
            auth->dispose();
    }

    void aCashierTakesThePayment()
    {
        CampusCodeSheetModel sheet;
        sheet.setCampus(campus.get());
        sheet.setLifecycle(&lifecycle);
        sheet.start();
        QTRY_VERIFY_WITH_TIMEOUT(sheet.hasCode(), 20000);
        QVERIFY(QRegularExpression(u"^[0-9]{20}$"_s).match(sheet.payload()).hasMatch());
        // The seconds left change with the real clock, so only the fixed text after them is
        // matched.
        QVERIFY2(sheet.countdownText().contains(u" 秒后刷新 · 余额 ¥128.45"_s), qPrintable(sheet.countdownText()));
        QVERIFY(!sheet.headerLine().isEmpty());
        // The watch's first read sets its baseline before the cashier scans.
        QTRY_VERIFY_WITH_TIMEOUT(sheet.watch()->baseline().has_value(), 20000);

        QVERIFY(backend.control(Json {{"scenario", "campus_spend"}, {"amount", "12.50"}, {"merchant", "第二食堂"}}));
        QTRY_VERIFY_WITH_TIMEOUT(sheet.paid(), 20000);
        QCOMPARE(sheet.headerLine(), u"已完成支付"_s);
        QCOMPARE(sheet.paidAmount(), 12.5);
        // 128.45 less the 12.50 spent leaves 115.95.
        QCOMPARE(sheet.paidBalance(), 115.95);
        // The merchant has a wait of its own, so the test does not require the name to arrive
        // together with paid().
        QTRY_COMPARE_WITH_TIMEOUT(sheet.paidMerchant(), u"第二食堂"_s, 20000);
        QVERIFY(!sheet.hasCode());
        QVERIFY(!campus->campusCode().isVisible());
        sheet.dispose();
    }
};

QTEST_MAIN(CampusCodeEndToEndTest)

#include "tst_campus_code_end_to_end.moc"
