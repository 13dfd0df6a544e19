/*
 * Pins down which code points count as white space and checks that trimming and the blank test
 * agree with that set. The predicate is tried on single code points, the other two on whole
 * strings.
 */
#include "core/text/white_space.h"
#include "support/test_main.h"

#include <QTest>

using namespace qihe::text;

class TestWhiteSpace : public QObject
{
    Q_OBJECT

private slots:
    void predicate_data()
    {
        QTest::addColumn<uint>("codePoint");
        QTest::addColumn<bool>("white");
        // Includes both ends of the run U+2000 to U+200A and one value inside it, so a wrong bound
        // shows up.
        const uint white[] = {0x09, 0x0A, 0x0B, 0x0C, 0x0D, 0x20, 0x85, 0xA0, 0x1680, 0x2000,
                              0x2005, 0x200A, 0x2028, 0x2029, 0x202F, 0x205F, 0x3000, 0xFEFF};
        for (uint c : white)
            QTest::addRow("U+%04X", c) << c << true;
        // Neighbours of the ranges and look-alikes that must stay text.
        const uint other[] = {0x08, 0x0E, 0x1F, 0x21, 0x84, 0x86, 0x180E, 0x1FFF,
                              0x200B, 0x200C, 0x2027, 0x202A, 0x2060, 0x3001, 0xFEFE, 0x1F600};
        for (uint c : other)
            QTest::addRow("U+%04X", c) << c << false;
    }

    void predicate()
    {
        QFETCH(uint, codePoint);
        QFETCH(bool, white);
        // The table holds uint because U+1F600 does not fit in a 16-bit QChar.
        QCOMPARE(isWhiteSpace(char32_t(codePoint)), white);
    }

    void trim_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("expected");
        QTest::addRow("empty") << QString() << QString();
        QTest::addRow("only white") << QStringLiteral(" \t\u3000\uFEFF\n") << QString();
        QTest::addRow("both ends") << QStringLiteral("\u00A0 张三 \u2003") << QStringLiteral("张三");
        // Trimming stops at the first text character from either end, so the white space between
        // "a" and "b" survives untouched.
        QTest::addRow("inner kept") << QStringLiteral(" a \u3000 b ") << QStringLiteral("a \u3000 b");
        QTest::addRow("zero width space is text") << QStringLiteral("\u200Bx") << QStringLiteral("\u200Bx");
        // U+1F600 takes two UTF-16 units in a QString, and trimming must not cut between them.
        QTest::addRow("astral kept") << QStringLiteral(" \U0001F600 ") << QStringLiteral("\U0001F600");
    }

    void trim()
    {
        QFETCH(QString, input);
        QFETCH(QString, expected);
        QCOMPARE(trimmed(input), expected);
        // One table serves both functions: a string is blank exactly when nothing is left after
        // trimming.
        QCOMPARE(isBlank(input), expected.isEmpty());
    }
};

QIHE_TEST_GUILESS_MAIN(TestWhiteSpace)
#include "tst_white_space.moc"
