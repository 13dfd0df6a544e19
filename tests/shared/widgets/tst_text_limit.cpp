// The character limit of the kit's text fields: characters counted as the backend counts them
// (a character beyond the Basic Multilingual Plane is one) and never cut in half.
#include "shared/widgets/text_limit.h"
#include "support/test_main.h"

#include <QTest>

using namespace qihe::widgets;

class TextLimitTest : public QObject
{
    Q_OBJECT

private slots:
    void clipAndCount_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("max");
        QTest::addColumn<QString>("kept");
        QTest::addColumn<int>("count");
        const QString smile = QStringLiteral("\U0001F600");
        QTest::addRow("under the limit") << QStringLiteral("课表") << 5 << QStringLiteral("课表") << 2;
        QTest::addRow("at the limit") << QStringLiteral("abcde") << 5 << QStringLiteral("abcde") << 5;
        QTest::addRow("over the limit") << QStringLiteral("abcdef") << 5 << QStringLiteral("abcde") << 6;
        QTest::addRow("pairs count once") << smile.repeated(3) << 3 << smile.repeated(3) << 3;
        QTest::addRow("a pair is not cut in half") << QStringLiteral("abcd") + smile << 4 << QStringLiteral("abcd") << 5;
        QTest::addRow("a lone surrogate is one character")
            << QString(QChar(0xD83D)) + QStringLiteral("ab") << 2 << QString(QChar(0xD83D)) + QStringLiteral("a") << 3;
        QTest::addRow("no room") << QStringLiteral("ab") << 0 << QString() << 2;
        QTest::addRow("empty") << QString() << 3 << QString() << 0;
    }

    void clipAndCount()
    {
        QFETCH(QString, text);
        QFETCH(int, max);
        QTEST(clipCharacters(text, max), "kept");
        QTEST(int(characterCount(text)), "count");
        // The counter counts what the field holds.
        QCOMPARE(TextLimit::counter(text, max), QStringLiteral("%1/%2").arg(characterCount(text)).arg(max));
    }
};

QIHE_TEST_GUILESS_MAIN(TextLimitTest)

#include "tst_text_limit.moc"
