/*
 * Checks two readers of money texts that differ in strictness. MoneyAmount::parse() takes a typed
 * amount and either writes it back with two decimals or refuses it with a message. wholeCents()
 * takes signs, bare points and exponents too, rounds to a whole number of cents and gives no value
 * for what it cannot read or what is too large.
 */
#include "features/campus/domain/money_amount.h"
#include "features/campus/domain/money_cents.h"
#include "support/test_main.h"

#include "reply_outcome.h"

#include <QTest>

using namespace qihe::campus;
using namespace qihe::campus::testing;

// The top-up amount the app sends: what a typed amount may look like and how it is written; and
// money texts read as whole cents, as the watches compare balances and amounts.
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
        // Nine integer digits are the most allowed; the ten-digit row below is refused.
        QTest::addRow("largest") << "999999999.99" << "999999999.99";
        QTest::addRow("nine digits") << "100000000" << "100000000.00";
        // Zero is refused in whatever spelling, so 0.01 is the smallest amount.
        QTest::addRow("zero") << "0" << "";
        QTest::addRow("zero cents") << "0.00" << "";
        QTest::addRow("zeros") << "00.0" << "";
        // A third decimal is refused, not rounded; wholeCents() below rounds instead.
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
        // White space around the amount may be ideographic, but the digits must be ASCII.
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
            // Comparing the message shows that the refusal is the one for a bad amount and not
            // some other failure.
            QCOMPARE(validationMessage([&] { MoneyAmount::parse(text); }),
                QString::fromUtf16(kInvalidAmountMessage));
            return;
        }
        QCOMPARE(MoneyAmount::parse(text).value(), value);
    }

    void wholeCents_data()
    {
        QTest::addColumn<QString>("text");
        // -1 would also be the result for "-0.01", so no row may use that amount.
        QTest::addColumn<qint64>("cents"); // -1: none

        QTest::addRow("two decimals") << "12.50" << qint64(1250);
        QTest::addRow("white space and a sign") << QStringLiteral("\u3000-12.50 ") << qint64(-1250);
        QTest::addRow("plus sign") << "+7" << qint64(700);
        QTest::addRow("leading point") << ".5" << qint64(50);
        QTest::addRow("trailing point") << "5." << qint64(500);
        QTest::addRow("under half a cent goes") << "12.504999" << qint64(1250);
        // -12.505 is -1250.5 cents, and the half goes to -1251, not to -1250.
        QTest::addRow("half a cent rounds away from zero") << "-12.505" << qint64(-1251);
        QTest::addRow("sum that is no double") << "0.30000000000000004" << qint64(30);
        // Past 2^53 cents a double has lost the last cent; the digits have not.
        QTest::addRow("huge balance keeps its cent") << "89506785176289.93" << qint64(8950678517628993);
        // 10^15 yuan is 10^17 cents, well within qint64; the limit is inclusive, and one cent more
        // gives no value.
        QTest::addRow("largest") << "1000000000000000" << qint64(100000000000000000);
        QTest::addRow("past the largest") << "1000000000000000.01" << qint64(-1);
        // 1.2345 times 100 is 123.45, hence 12345 cents.
        QTest::addRow("exponent") << "1.2345e2" << qint64(12345);
        QTest::addRow("exponent past the largest") << "1e300" << qint64(-1);
        QTest::addRow("not a number") << "NaN" << qint64(-1);
        QTest::addRow("infinite") << "Infinity" << qint64(-1);
        QTest::addRow("words") << "12元" << qint64(-1);
        QTest::addRow("empty") << "" << qint64(-1);
        QTest::addRow("sign alone") << "-" << qint64(-1);
    }

    void wholeCents()
    {
        QFETCH(QString, text);
        QFETCH(qint64, cents);
        // The qualified name is needed: inside this class the plain name finds the test slot,
        // which hides the function under test.
        const std::optional<qint64> read = qihe::campus::wholeCents(text);
        QCOMPARE(read.value_or(-1), cents);
    }
};

QIHE_TEST_APPLESS_MAIN(TestMoneyAmount)
#include "tst_money_amount.moc"
