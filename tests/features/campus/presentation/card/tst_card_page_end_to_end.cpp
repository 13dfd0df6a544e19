// The card page's model over the real campus stack against the local backend: the sample card's
// balance, and its transactions loaded page by page as the list nears its end, every serial once,
// up to the end of the list.

#include "local_backend_session.h"
#include "support/test_main.h"

#include "core/platform/secure_storage.h"
#include "features/campus/presentation/card/card_page_model.h"

#include <QSet>
#include <QTest>

using namespace qihe;
using namespace qihe::campus;
using namespace qihe::testing;
using namespace Qt::StringLiterals;

class CardPageEndToEndTest : public QObject
{
    Q_OBJECT

    LocalBackendSession session;

private slots:
    void initTestCase() { session.start(platform::platformSecureStorage()); }

    void cleanupTestCase() { session.signOut(); }

    void pagesLoadAsTheListNearsItsEnd()
    {
        CardPageModel page;
        page.setAuth(session.auth());
        page.setCampus(session.campus());
        page.start();
        QTRY_VERIFY_WITH_TIMEOUT(page.balanceForm() == CardPageModel::BalanceForm::Figure, 20000);
        QCOMPARE(page.balanceText(), u"128.45"_s);
        QCOMPARE(page.balanceValue(), QVariant(128.45));

        QTRY_VERIFY_WITH_TIMEOUT(page.listState() == CardPageModel::ListState::ListShown, 20000);
        const TransactionsController &list = session.campus()->transactions();
        QCOMPARE(list.state().items.size(), 20);
        // Scrolling calls the near-end action on every step; the requests in flight are shared.
        QList<qsizetype> sizes {list.state().items.size()};
        while (page.footer() != CardPageModel::Footer::FooterEnd) {
            QVERIFY(page.footer() != CardPageModel::Footer::FooterFailure);
            for (int step = 0; step < 5; ++step)
                page.nearEnd();
            QTRY_VERIFY_WITH_TIMEOUT(!list.state().isLoading, 20000);
            sizes << list.state().items.size();
            QVERIFY(sizes.size() < 6);
        }
        QCOMPARE(list.state().pageNo, 3);
        QCOMPARE(sizes.size(), 3);
        QSet<QString> serials;
        for (const CardTransaction &item : list.state().items)
            serials.insert(item.journo());
        QCOMPARE(serials.size(), list.state().items.size());
        QVERIFY(list.state().items.size() > 40);
        QCOMPARE(CardPageModel::endText(), u"没有更多记录了"_s);
    }
};

QIHE_TEST_GUILESS_MAIN(CardPageEndToEndTest)

#include "tst_card_page_end_to_end.moc"
