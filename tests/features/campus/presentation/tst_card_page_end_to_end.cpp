// The card page's model over the real campus stack against the local backend: the sample card's
// balance, and its transactions loaded page by page as the list nears its end, every serial once,
// up to the end of the list.

#include "core/network/platform_client.h"
#include "core/platform/secure_storage.h"
#include "features/auth/auth/auth_factory.h"
#include "features/campus/campus/campus_controller.h"
#include "features/campus/campus/campus_factory.h"
#include "features/campus/presentation/card_page_model.h"
#include "support/backend_fixture_client.h"
#include "support/memory_secure_storage.h"

#include <QCoroTask>
#include <QSet>
#include <QTest>

using namespace qihe;
using namespace qihe::campus;
using namespace qihe::testing;
using namespace Qt::StringLiterals;

// Drives a CardPageModel against the fixture backend through signed-in auth and campus
// controllers. The model is started once and shows the balance and a first page of transactions;
// the test then calls nearEnd() in rounds until the footer reports the end. Progress is read from
// the campus controller's own transaction list, which the page model feeds on, so the footer and
// the list state are checked against each other.
class CardPageEndToEndTest : public QObject
{
    Q_OBJECT

    BackendFixtureClient backend;
    std::unique_ptr<auth::AuthController> auth;
    std::unique_ptr<CampusController> campus;

    std::shared_ptr<network::HttpClient> client() const
    {
        return network::platformClient(network::HttpClientOptions {
            .baseUrl = backend.origin().toString(), .extraCaFile = backend.folder() + u"/certs/ca.pem"_s});
    }

private slots:
    void initTestCase()
    {
        if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
            QSKIP("needs the private D-Bus session with a keyring that scripts/test starts");
        QVERIFY2(backend.isValid(), qPrintable(backend.errorString()));
        QVERIFY(backend.control(Json {{"scenario", "campus_reset"}}));
        // The session lives only in memory, while campus below uses the platform's secure storage
        // and so needs the keyring session checked above.
        auth = auth::createAuthController(client(), std::make_shared<MemorySecureStorage>());
        QCoro::waitFor(auth->signIn(u"2024010101"_s, u"qihe-demo-2024"_s));
        QCOMPARE(auth->state().phase(), auth::AuthPhase::authenticated);
        campus = createCampusController(auth.get(), client(), platform::platformSecureStorage());
    }

    void cleanupTestCase()
    {
        // Disposed before auth, because campus was created with a raw pointer to it. Either
        // pointer is null if the setup stopped early.
        if (campus)
            campus->dispose();
        if (auth && auth->state().phase() == auth::AuthPhase::authenticated)
            QCoro::waitFor(auth->signOut());
        if (auth)
            auth->dispose();
    }

    void pagesLoadAsTheListNearsItsEnd()
    {
        CardPageModel page;
        page.setAuth(auth.get());
        page.setCampus(campus.get());
        page.start();
        QTRY_VERIFY_WITH_TIMEOUT(page.balanceForm() == CardPageModel::BalanceForm::Figure, 20000);
        QCOMPARE(page.balanceText(), u"128.45"_s);
        QCOMPARE(page.balanceValue(), QVariant(128.45));

        QTRY_VERIFY_WITH_TIMEOUT(page.listState() == CardPageModel::ListState::ListShown, 20000);
        // A reference to the live controller: each state() call below reads the list as it is at
        // that moment.
        const TransactionsController &list = campus->transactions();
        QCOMPARE(list.state().items.size(), 20);
        // Scrolling calls the near-end action on every step; the requests in flight are shared.
        QList<qsizetype> sizes {list.state().items.size()};
        // sizes starts with the first page's count and gains one entry per round, so it also
        // counts the rounds.
        while (page.footer() != CardPageModel::Footer::FooterEnd) {
            // A failed load would not bring the end footer, so it stops the test here.
            QVERIFY(page.footer() != CardPageModel::Footer::FooterFailure);
            for (int step = 0; step < 5; ++step)
                page.nearEnd();
            QTRY_VERIFY_WITH_TIMEOUT(!list.state().isLoading, 20000);
            sizes << list.state().items.size();
            // Bounds the loop: a list that did not end would fail in the fifth round, when sizes
            // reaches 6.
            QVERIFY(sizes.size() < 6);
        }
        QCOMPARE(list.state().pageNo, 3);
        // One starting entry plus two rounds. Together with page number 3 this shows that five
        // nearEnd() calls in a round moved the list on by one page, not five.
        QCOMPARE(sizes.size(), 3);
        QSet<QString> serials;
        for (const CardTransaction &item : list.state().items)
            serials.insert(item.journo());
        // The set drops duplicates, so equal counts mean that no serial came twice across the page
        // boundaries.
        QCOMPARE(serials.size(), list.state().items.size());
        // Two pages of 20 would give 40, so more than that needs items from the third page.
        QVERIFY(list.state().items.size() > 40);
        QCOMPARE(CardPageModel::endText(), u"没有更多记录了"_s);
    }
};

QTEST_GUILESS_MAIN(CardPageEndToEndTest)

#include "tst_card_page_end_to_end.moc"
