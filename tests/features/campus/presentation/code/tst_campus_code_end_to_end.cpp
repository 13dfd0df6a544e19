// The payment-code sheet's model over the real campus stack against the local backend, on the
// real clock: the code arrives, a cashier takes money from the card (the backend's campus_spend
// control), and the sheet shows the payment with the amount and the merchant.

#include "local_backend_session.h"
#include "support/test_main.h"

#include "core/platform/app_lifecycle.h"
#include "core/platform/secure_storage.h"
#include "features/campus/presentation/code/campus_code_sheet_model.h"

#include <QRegularExpression>
#include <QTest>

using namespace qihe;
using namespace qihe::campus;
using namespace qihe::testing;
using namespace Qt::StringLiterals;

class CampusCodeEndToEndTest : public QObject
{
    Q_OBJECT

    LocalBackendSession session;
    platform::AppLifecycle lifecycle;

private slots:
    void initTestCase() { session.start(platform::platformSecureStorage()); }

    void cleanupTestCase() { session.signOut(); }

    void aCashierTakesThePayment()
    {
        CampusCodeSheetModel sheet;
        sheet.setCampus(session.campus());
        sheet.setLifecycle(&lifecycle);
        sheet.start();
        QTRY_VERIFY_WITH_TIMEOUT(sheet.hasCode(), 20000);
        QVERIFY(QRegularExpression(u"^[0-9]{20}$"_s).match(sheet.payload()).hasMatch());
        QVERIFY2(sheet.countdownText().contains(u" 秒后刷新 · 余额 ¥128.45"_s), qPrintable(sheet.countdownText()));
        QVERIFY(!sheet.headerLine().isEmpty());
        // The watch's first read sets its baseline before the cashier scans.
        QTRY_VERIFY_WITH_TIMEOUT(sheet.watch()->baseline().has_value(), 20000);

        QVERIFY(session.backend().control(
            Json {{"scenario", "campus_spend"}, {"amount", "12.50"}, {"merchant", "第二食堂"}}));
        QTRY_VERIFY_WITH_TIMEOUT(sheet.paid(), 20000);
        QCOMPARE(sheet.headerLine(), u"已完成支付"_s);
        QCOMPARE(sheet.paidAmount(), 12.5);
        QCOMPARE(sheet.paidBalance(), 115.95);
        QTRY_COMPARE_WITH_TIMEOUT(sheet.paidMerchant(), u"第二食堂"_s, 20000);
        QVERIFY(!sheet.hasCode());
        QVERIFY(!session.campus()->campusCode().isVisible());
        sheet.dispose();
    }
};

QIHE_TEST_MAIN(CampusCodeEndToEndTest)

#include "tst_campus_code_end_to_end.moc"
