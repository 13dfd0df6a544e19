/*
 * Checks the JSON that TransactionQuery::params builds for a page number, and the message given
 * when the query is refused. Each row of params_data holds either an expected JSON text or an
 * expected message, and the params slot picks its path by whether the message is empty. Rows with
 * several bad inputs at once pin the order of the checks: page number, then date range, then trade
 * type.
 */
#include "features/campus/domain/transaction_query.h"
#include "support/test_main.h"

#include "reply_outcome.h"
#include "support/json_compare.h"

#include <QTest>

using namespace qihe;
using namespace qihe::campus;
using namespace qihe::campus::testing;
using namespace std::chrono;

// QFETCH and the data table carry values through QVariant, which needs this registration for a
// custom type. The macro has to stand at global scope, outside the namespaces.
Q_DECLARE_METATYPE(qihe::campus::TransactionQuery)

namespace {

CampusDate date(int y, unsigned m, unsigned d)
{
    return CampusDate(year_month_day(year(y), month(m), std::chrono::day(d)));
}

} // namespace

// The request members of the card's transactions, whose JSON text keys the repository's cache.
class TestTransactionQuery : public QObject
{
    Q_OBJECT

private slots:
    // clang-format off
    void params_data()
    {
        QTest::addColumn<TransactionQuery>("query");
        QTest::addColumn<qint64>("pageNo");
        QTest::addColumn<QString>("params"); // the JSON text; empty when refused
        QTest::addColumn<QString>("message");
        QTest::addRow("default") << TransactionQuery() << qint64(1)
            << R"({"pageNo":1,"pageSize":20,"tradeType":"1,2,3"})" << "";
        QTest::addRow("dates padded, from before to") << TransactionQuery(date(2025, 3, 1), date(2025, 3, 9)) << qint64(3)
            << R"({"pageNo":3,"pageSize":20,"tradeType":"1,2,3","fromDate":"2025-03-01","toDate":"2025-03-09"})" << "";
        QTest::addRow("same day") << TransactionQuery(date(2025, 3, 1), date(2025, 3, 1)) << qint64(1)
            << R"({"pageNo":1,"pageSize":20,"tradeType":"1,2,3","fromDate":"2025-03-01","toDate":"2025-03-01"})" << "";
        // An absent start date leaves its key out instead of sending null. The year 812 is padded
        // to four digits, giving 0812-12-31.
        QTest::addRow("only to") << TransactionQuery(std::nullopt, date(812, 12, 31), QStringLiteral("2")) << qint64(1)
            << R"({"pageNo":1,"pageSize":20,"tradeType":"2","toDate":"0812-12-31"})" << "";
        QTest::addRow("from after to") << TransactionQuery(date(2025, 3, 2), date(2025, 3, 1)) << qint64(1)
            << "" << QString::fromUtf16(kDateRangeMessage);
        QTest::addRow("page 0") << TransactionQuery() << qint64(0) << "" << QString::fromUtf16(kInvalidPageMessage);
        QTest::addRow("page 0 before bad dates") << TransactionQuery(date(2025, 3, 2), date(2025, 3, 1), QStringLiteral("x"))
            << qint64(0) << "" << QString::fromUtf16(kInvalidPageMessage);
        QTest::addRow("dates before trade type") << TransactionQuery(date(2025, 3, 2), date(2025, 3, 1), QStringLiteral("x"))
            << qint64(1) << "" << QString::fromUtf16(kDateRangeMessage);
        // A repeated type is accepted and passed on as written; duplicates are neither refused nor
        // merged.
        QTest::addRow("repeated type") << TransactionQuery(std::nullopt, std::nullopt, QStringLiteral("3,3")) << qint64(1)
            << R"({"pageNo":1,"pageSize":20,"tradeType":"3,3"})" << "";
        // Refused are the empty text, an unlisted digit, stray commas, an inner blank, digits
        // without a comma and a trailing line break. The last entry is the UTF-8 form of one
        // non-ASCII character, hence fromUtf8.
        for (const char *bad : {"", "4", "1,", ",1", "1,,2", "1 ,2", "12", "1,2\n", "\xEF\xBC\x91"})
            QTest::addRow("trade type '%s'", bad) << TransactionQuery(std::nullopt, std::nullopt, QString::fromUtf8(bad))
                << qint64(1) << "" << QString::fromUtf16(kInvalidTradeTypeMessage);
    }
    // clang-format on

    void params()
    {
        QFETCH(TransactionQuery, query);
        QFETCH(qint64, pageNo);
        QFETCH(QString, params);
        QFETCH(QString, message);
        // A refused query has no JSON to compare, so the slot must return before the second call
        // to params below.
        if (!message.isEmpty()) {
            QCOMPARE(validationMessage([&] { query.params(pageNo); }), message);
            return;
        }
        // The comparison is on the dumped text, so key order and spacing count as well as the
        // values.
        QCOMPARE(QString::fromStdString(query.params(pageNo).dump()), params);
    }
};

QIHE_TEST_APPLESS_MAIN(TestTransactionQuery)
#include "tst_transaction_query.moc"
