#include "features/campus/domain/money_amount.h"

#include "reply_outcome.h"

#include <QTest>

using namespace qihe::campus;
using namespace qihe::campus::testing;

// The top-up amount the app sends: what a typed amount may look like and how it is written.
class TestMoneyAmount : public QObject
{
    Q_OBJECT

private slots:
    // clang-format off
    void parse_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("value"); // empty: refused
        QTest::addRow("whole with blanks") << QStringLiteral(" 12\u3000") << "12.00";
        QTest::addRow("one decimal") << "0.5" << "0.50";
        QTest::addRow("two decimals") << "3.05" << "3.05";
        QTest::addRow("leading zeros go") << "007.10" << "7.10";
        QTest::addRow("cent") << "0.01" << "0.01";
        QTest::addRow("cent without integer zeros") << "000.01" << "0.01";
        QTest::addRow("largest") << "999999999.99" << "999999999.99";
        QTest::addRow("nine digits") << "100000000" << "100000000.00";
        QTest::addRow("zero") << "0" << "";
        QTest::addRow("zero cents") << "0.00" << "";
        QTest::addRow("zeros") << "00.0" << "";
        QTest::addRow("three decimals") << "1.005" << "";
        QTest::addRow("minus") << "-5" << "";
        QTest::addRow("plus") << "+5" << "";
        QTest::addRow("thousands comma") << "1,000" << "";
        QTest::addRow("exponent") << "1e3" << "";
        QTest::addRow("leading point") << ".5" << "";
        QTest::addRow("trailing point") << "5." << "";
        QTest::addRow("ten digits") << "1000000000" << "";
        QTest::addRow("empty") << "" << "";
        QTest::addRow("blank") << "  " << "";
        QTest::addRow("inner blank") << "1 0" << "";
        QTest::addRow("fullwidth digits") << QStringLiteral("\uFF11\uFF12") << "";
        QTest::addRow("arabic-indic digit") << QStringLiteral("\u0661") << "";
        QTest::addRow("currency sign") << QStringLiteral("\u00A512") << "";
        QTest::addRow("two points") << "1.2.3" << "";
    }
    // clang-format on

    void parse()
    {
        QFETCH(QString, text);
        QFETCH(QString, value);
        if (value.isEmpty()) {
            QCOMPARE(validationMessage([&] { MoneyAmount::parse(text); }),
                QString::fromUtf16(kInvalidAmountMessage));
            return;
        }
        QCOMPARE(MoneyAmount::parse(text).value(), value);
    }
};

QTEST_APPLESS_MAIN(TestMoneyAmount)
#include "tst_money_amount.moc"
