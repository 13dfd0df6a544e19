/*
 * Checks the two parsers that turn a course's texts into numbers: courseWeekday for the day, and
 * parseSchoolNumbers for weeks or sections. The rows of each _data slot pair a text with its
 * expected result, and the slot of the same name parses and compares it. Text that can't be read
 * must give no result rather than a partial one.
 */
#include "features/campus/domain/course_weekday.h"
#include "features/campus/domain/school_numbers.h"
#include "support/test_main.h"

#include <QTest>

#include <set>

using namespace qihe::campus;

namespace {

// "1,3,5" for a set, "none" for no result, "" for an empty set.
QString shown(const std::optional<std::set<int>> &numbers)
{
    // Keeps a rejected text apart from a valid one that selects nothing, which prints as "".
    if (!numbers)
        return QStringLiteral("none");
    QStringList parts;
    // A std::set iterates in rising order without duplicates, so the printed list does too.
    for (const int n : *numbers)
        parts.append(QString::number(n));
    return parts.join(u',');
}

} // namespace

// The school's weekday, week and section texts of a course.
class TestCourseTexts : public QObject
{
    Q_OBJECT

private slots:
    // clang-format off
    void weekdays_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("weekday"); // 0: none
        QTest::addRow("星期三") << "星期三" << 3;
        QTest::addRow("周三") << "周三" << 3;
        QTest::addRow("bare") << "三" << 3;
        QTest::addRow("digit") << "5" << 5;
        QTest::addRow("周日") << "周日" << 7;
        QTest::addRow("星期天") << "星期天" << 7;
        QTest::addRow("digit 7") << "7" << 7;
        // Blanks around the text are dropped, the ideographic space U+3000 included; a blank
        // inside it, as in the last row, makes it invalid.
        QTest::addRow("padded") << "\u3000星期一 " << 1;
        QTest::addRow("both words") << "星期周六" << 6;
        QTest::addRow("digit 0") << "0" << 0;
        QTest::addRow("digit 8") << "8" << 0;
        // Only ASCII digits count, though Unicode also classes U+FF13 as a decimal digit.
        QTest::addRow("full-width digit") << "\uff13" << 0;
        QTest::addRow("Mon") << "Mon" << 0;
        QTest::addRow("empty") << "" << 0;
        QTest::addRow("word only") << "星期" << 0;
        QTest::addRow("two days") << "一三" << 0;
        QTest::addRow("inner blank") << "星期 三" << 0;
    }
    // clang-format on

    void weekdays()
    {
        QFETCH(QString, text);
        QFETCH(int, weekday);
        // A missing result becomes 0, which is no weekday since they run from 1 to 7.
        QCOMPARE(courseWeekday(text).value_or(0), weekday);
    }

    // clang-format off
    void numbers_data()
    {
        QTest::addColumn<QString>("text");
        // True reads the text as weeks, false as sections; the two differ in limit, unit, parity
        // and chains.
        QTest::addColumn<bool>("weeks");
        QTest::addColumn<QString>("numbers");
        QTest::addRow("weeks with unit") << "1-16周" << true << "1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16";
        QTest::addRow("odd weeks") << "1-16单" << true << "1,3,5,7,9,11,13,15";
        QTest::addRow("odd weeks with unit") << "1-16单周" << true << "1,3,5,7,9,11,13,15";
        // Parity inside the list binds to its own item: 1-8 keeps its even weeks, 9-12 stays
        // whole. At the end of the list, as in the next row, it filters all items, so 1-4 shrinks
        // to 2,4 as well.
        QTest::addRow("even then all") << "1-8双,9-12" << true << "2,4,6,8,9,10,11,12";
        QTest::addRow("list parity on every item") << "1-4,9-12双" << true << "2,4,10,12";
        QTest::addRow("parity in brackets") << "1-8(双)" << true << "2,4,6,8";
        // The text is valid but week 1 is not even, so the result is an empty set and not "none".
        QTest::addRow("parity filters all") << "1双" << true << "";
        QTest::addRow("list of weeks") << "3，6、9；12;15" << true << "3,6,9,12,15";
        QTest::addRow("dash variants") << "1－2,4—5,7至8,10～11" << true << "1,2,4,5,7,8,10,11";
        // Unlike in weekday texts, blanks inside the text are ignored.
        QTest::addRow("blanks anywhere") << " 1 - 3 ,\u3000 5 周" << true << "1,2,3,5";
        QTest::addRow("full-width brackets") << "（1-3）" << true << "1,2,3";
        // 60 is the highest week accepted. A range that passes it is refused whole, not cut: 59-61
        // doesn't give 59,60.
        QTest::addRow("week 60") << "60" << true << "60";
        QTest::addRow("week 61") << "61" << true << "none";
        QTest::addRow("range to 61") << "59-61" << true << "none";
        // Twenty nines don't fit in 64 bits; the number must be refused, not wrapped round into a
        // small one.
        QTest::addRow("huge number") << "99999999999999999999" << true << "none";
        QTest::addRow("reversed") << "3-1" << true << "none";
        QTest::addRow("zero") << "0" << true << "none";
        QTest::addRow("zero start") << "0-2" << true << "none";
        QTest::addRow("leading zero") << "01-02" << true << "1,2";
        QTest::addRow("chain in weeks") << "1-2-3" << true << "none";
        // The first item alone would be fine, but a single unreadable or empty item voids the
        // whole list.
        QTest::addRow("one bad item spoils all") << "1-4,x" << true << "none";
        QTest::addRow("empty item") << "1,,3" << true << "none";
        QTest::addRow("trailing comma") << "1-3," << true << "none";
        QTest::addRow("ordinal word stays") << "第1-2周" << true << "none";
        QTest::addRow("full-width digit") << "\uff11" << true << "none";
        QTest::addRow("unit only") << "周" << true << "none";
        QTest::addRow("parity only") << "单" << true << "none";
        QTest::addRow("empty") << "" << true << "none";
        // The unit has to match the kind of number: 节 is refused for weeks here, and 周 for
        // sections further down.
        QTest::addRow("sections unit in weeks") << "1-2节" << true << "none";
        QTest::addRow("sections with unit") << "1-2节" << false << "1,2";
        QTest::addRow("single section") << "1" << false << "1";
        // Three or more sections joined by dashes are a list of single sections, not a range. That
        // is why 1-3-5 gives 1,3,5 without filling the gaps, whereas two numbers, as in 5-6, span
        // a range.
        QTest::addRow("section chain") << "1-2-3" << false << "1,2,3";
        QTest::addRow("section gapped chain") << "1-3-5" << false << "1,3,5";
        // A chain must rise strictly, so a falling or repeated number voids it.
        QTest::addRow("section falling chain") << "1-3-2" << false << "none";
        QTest::addRow("section chain repeats") << "1-1-2" << false << "none";
        QTest::addRow("section chain zero") << "0-1-2" << false << "none";
        QTest::addRow("section chain to 31") << "29-30-31" << false << "none";
        QTest::addRow("section chain and range") << "1-2-3,5-6" << false << "1,2,3,5,6";
        // 30 is the highest section, half the limit for weeks.
        QTest::addRow("section 30") << "29-30" << false << "29,30";
        QTest::addRow("section 31") << "31" << false << "none";
        // Parity marks are understood for weeks only.
        QTest::addRow("section parity") << "1-4单" << false << "none";
        QTest::addRow("ordinal section") << "第1-2节" << false << "none";
        QTest::addRow("weeks unit in sections") << "1-2周" << false << "none";
        QTest::addRow("full-width section") << "\uff11-\uff12" << false << "none";
        QTest::addRow("arabic-indic digit") << "\u0661" << false << "none";
    }
    // clang-format on

    void numbers()
    {
        QFETCH(QString, text);
        QFETCH(bool, weeks);
        QFETCH(QString, numbers);
        QCOMPARE(shown(parseSchoolNumbers(text, weeks)), numbers);
    }

    // Leaves out the second argument, using texts that weeks and sections treat differently.
    void sectionsAreTheDefault()
    {
        // As weeks, the chain would give no result.
        QCOMPARE(shown(parseSchoolNumbers(u"1-2-3")), QStringLiteral("1,2,3"));
        // 31 would be a valid week, but it is over the limit of 30 for sections.
        QCOMPARE(shown(parseSchoolNumbers(u"31")), QStringLiteral("none"));
    }
};

QIHE_TEST_GUILESS_MAIN(TestCourseTexts)
#include "tst_course_texts.moc"
