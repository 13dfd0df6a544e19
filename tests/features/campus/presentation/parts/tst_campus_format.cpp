// The campus screens' texts: campus clock and dates whatever the device's zone (this test runs
// far from UTC+8), update notes, greetings, terms, sections, numbers, short room names and the
// school's timestamp texts.
#include "features/campus/presentation/parts/campus_format.h"
#include "support/test_main.h"

#include <QTest>

using namespace qihe;
using namespace qihe::campus;
using namespace std::chrono;

namespace {

// The instant at campus wall-clock y-m-d h:min.
async::Instant campusAt(int y, unsigned m, unsigned d, int h, int min)
{
    // classTime takes minutes counted from campus midnight, so 23:59 goes in as 23 * 60 + 59 =
    // 1439. std::chrono::day is spelled out because both opened namespaces have a day, and
    // campus::day is called further down.
    return classTime(local_days(year(y) / month(m) / std::chrono::day(d)), h * 60 + min);
}

// The instant at UTC y-m-d h:min.
async::Instant utcAt(int y, unsigned m, unsigned d, int h, int min)
{
    // sys_days counts in UTC, so no zone enters here. Campus runs eight hours ahead: utcAt(2024,
    // 9, 3, 16, 0) is the same instant as campusAt(2024, 9, 4, 0, 0).
    return async::Instant(sys_days(year(y) / month(m) / std::chrono::day(d))) + hours(h) + minutes(min);
}

// Gives a campus reading rather than an instant: date and clock as written, with no zone applied.
// The timestamp rows use it for their expected values.
CampusTime wallClock(int y, unsigned m, unsigned d, int h, int min, int s)
{
    return CampusTime(local_days(year(y) / month(m) / std::chrono::day(d))) + hours(h) + minutes(min) + seconds(s);
}

} // namespace

class CampusFormatTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs campusClockAndDays once for each row added here. QFETCH finds a column by its
    // name and type, so renaming or retyping one means changing both methods.
    void campusClockAndDays_data()
    {
        QTest::addColumn<async::Instant>("a");
        QTest::addColumn<async::Instant>("b");
        QTest::addColumn<QString>("clockOfA");
        QTest::addColumn<int>("days");
        // Days are counted by campus date, not by elapsed time: the two instants lie almost
        // sixteen hours apart and still give 0.
        QTest::addRow("morning, same day") << campusAt(2024, 9, 3, 8, 5) << campusAt(2024, 9, 3, 23, 59)
                                           << "08:05" << 0;
        // The counterpart: a single minute apart, but on two campus dates, so the count is 1.
        QTest::addRow("one minute across campus midnight")
            << campusAt(2024, 9, 4, 0, 0) << campusAt(2024, 9, 3, 23, 59) << "00:00" << 1;
        // The sign follows the argument order: daysUntil(a, b) is negative when the campus date of
        // a comes before that of b.
        QTest::addRow("the other way") << campusAt(2024, 9, 3, 23, 59) << campusAt(2024, 9, 4, 0, 0) << "23:59"
                                       << -1;
        // Campus midnight is 16:00 UTC: 15:59 UTC is still the day before on campus.
        QTest::addRow("15:59 UTC") << utcAt(2024, 9, 3, 15, 59) << utcAt(2024, 9, 3, 0, 0) << "23:59" << 0;
        // Here a reads 00:00 on 4 September on campus and b, midnight UTC, reads 08:00 on 3
        // September. Counting by UTC dates would give 0 instead of 1.
        QTest::addRow("16:00 UTC") << utcAt(2024, 9, 3, 16, 0) << utcAt(2024, 9, 3, 0, 0) << "00:00" << 1;
        // 28 February to 29 February to 1 March makes 2 in the leap year 2024; in 2023 the same
        // dates would be 1 apart.
        QTest::addRow("across a month and a leap day")
            << campusAt(2024, 3, 1, 12, 0) << campusAt(2024, 2, 28, 12, 0) << "12:00" << 2;
    }

    void campusClockAndDays()
    {
        QFETCH(async::Instant, a);
        QFETCH(async::Instant, b);
        QFETCH(QString, clockOfA);
        QFETCH(int, days);
        // The clock text depends on a alone; b only serves as the reference day for the count
        // below.
        QCOMPARE(format::clockOf(a), clockOfA);
        QCOMPARE(format::daysUntil(a, b), days);
    }

    void updatedText_data()
    {
        // The time is optional because there may have been no update yet; an empty one gives an
        // empty text, without the leading words.
        QTest::addColumn<std::optional<async::Instant>>("at");
        QTest::addColumn<async::Instant>("now");
        QTest::addColumn<QString>("text");
        const async::Instant now = campusAt(2024, 9, 4, 10, 0);
        QTest::addRow("none") << std::optional<async::Instant>() << now << "";
        // In UTC this is 16:01 on 3 September, while now is 02:00 on 4 September. The short form
        // without a date therefore depends on comparing campus dates.
        QTest::addRow("00:01 the same campus day")
            << std::optional(campusAt(2024, 9, 4, 0, 1)) << now << "更新于 00:01";
        // Only about ten hours old, yet the date appears: a different campus date decides it, not
        // the age.
        QTest::addRow("23:59 the campus day before")
            << std::optional(campusAt(2024, 9, 3, 23, 59)) << now << "更新于 9月3日 23:59";
        // Month and day carry no leading zero while the hour keeps its own, as in 07:40.
        QTest::addRow("unpadded month and day")
            << std::optional(campusAt(2024, 3, 9, 7, 40)) << now << "更新于 3月9日 07:40";
        // The update lies an hour after now, which reads 23:00 on 3 September on campus. A date
        // other than today's is written out in that direction too.
        QTest::addRow("16:00 UTC is the next campus day")
            << std::optional(utcAt(2024, 9, 3, 16, 0)) << utcAt(2024, 9, 3, 15, 0) << "更新于 9月4日 00:00";
    }

    void updatedText()
    {
        QFETCH(std::optional<async::Instant>, at);
        QFETCH(async::Instant, now);
        QFETCH(QString, text);
        QCOMPARE(format::updatedText(at, now), text);
    }

    // The rows sit at the edges of the bands. A band includes its first minute: 04:59 is still
    // night and 05:00 is morning, 10:59 is morning and 11:00 is noon.
    void greetingByCampusHour_data()
    {
        QTest::addColumn<async::Instant>("now");
        QTest::addColumn<QString>("greeting");
        QTest::addRow("04:59") << campusAt(2024, 9, 3, 4, 59) << "夜深了";
        QTest::addRow("05:00") << campusAt(2024, 9, 3, 5, 0) << "早上好";
        QTest::addRow("10:59") << campusAt(2024, 9, 3, 10, 59) << "早上好";
        QTest::addRow("11:00") << campusAt(2024, 9, 3, 11, 0) << "中午好";
        QTest::addRow("12:59") << campusAt(2024, 9, 3, 12, 59) << "中午好";
        QTest::addRow("17:59") << campusAt(2024, 9, 3, 17, 59) << "下午好";
        QTest::addRow("18:00") << campusAt(2024, 9, 3, 18, 0) << "晚上好";
        QTest::addRow("23:59") << campusAt(2024, 9, 3, 23, 59) << "晚上好";
        // Midnight returns to the greeting of 04:59, so the night band starts at hour 0 and the
        // evening one ends with 23:59.
        QTest::addRow("00:00") << campusAt(2024, 9, 3, 0, 0) << "夜深了";
    }

    void greetingByCampusHour()
    {
        QFETCH(async::Instant, now);
        QFETCH(QString, greeting);
        QCOMPARE(format::greetingFor(now), greeting);
    }

    void datesAndWeekdays_data()
    {
        QTest::addColumn<async::Instant>("now");
        // The teaching week is optional. Without it the separator disappears as well, so the line
        // ends with the weekday.
        QTest::addColumn<std::optional<int>>("week");
        QTest::addColumn<QString>("line");
        QTest::addRow("with the week") << campusAt(2024, 9, 3, 8, 0) << std::optional(2) << "9月3日 周二 · 第 2 周";
        QTest::addRow("without") << campusAt(2024, 9, 3, 8, 0) << std::optional<int>() << "9月3日 周二";
        QTest::addRow("Sunday") << campusAt(2024, 9, 8, 8, 0) << std::optional<int>() << "9月8日 周日";
        QTest::addRow("Monday") << campusAt(2024, 9, 9, 8, 0) << std::optional<int>() << "9月9日 周一";
        // The instant reads 00:00 on 10 September on campus, so date and weekday must both come
        // from the campus reading; taking either from UTC would mix two days.
        QTest::addRow("16:00 UTC on Monday is campus Tuesday")
            << utcAt(2024, 9, 9, 16, 0) << std::optional(12) << "9月10日 周二 · 第 12 周";
    }

    void datesAndWeekdays()
    {
        QFETCH(async::Instant, now);
        QFETCH(std::optional<int>, week);
        QFETCH(QString, line);
        QCOMPARE(format::dateLine(now, week), line);
    }

    void civilDateReadsItsOwnFields()
    {
        // A parsed school timestamp is already a campus reading: no zone moves it.
        const std::optional<CampusTime> late = format::parseSchoolTimestamp(QStringLiteral("2024-09-03 23:30"));
        // QVERIFY leaves the test function when it fails, so the optional is not dereferenced
        // while empty.
        QVERIFY(late);
        // The late hour makes a wrongly added zone visible: eight hours on top of 23:30 would land
        // on 4 September, a Wednesday.
        QCOMPARE(format::civilDateText(campus::day(*late)), QStringLiteral("9月3日 周二"));
        // Weekdays are numbered from 1 for Monday to 7 for Sunday, so Sunday is not 0.
        QCOMPARE(format::weekdayName(1), QStringLiteral("周一"));
        QCOMPARE(format::weekdayName(7), QStringLiteral("周日"));
#ifdef QT_NO_DEBUG
        // Numbers outside 1 to 7 give an empty text. They are passed only when QT_NO_DEBUG is
        // defined; other builds skip both calls.
        QCOMPARE(format::weekdayName(0), QString());
        QCOMPARE(format::weekdayName(8), QString());
#endif
    }

    // Three formatters share one table; the function column names the one that a row exercises.
    void shortTexts_data()
    {
        QTest::addColumn<QString>("function");
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("output");
        QTest::addRow("term") << "termText" << "2024-2025-1" << "2024-2025 第1学期";
        // Blanks around a term are ignored when it has the known form, the ideographic space
        // U+3000 and the tab included.
        QTest::addRow("term with blanks") << "termText" << "\u3000 2024-2025-2\t" << "2024-2025 第2学期";
        // A text of another form comes back exactly as it was given, its leading blank included,
        // so trimming must not touch the fallback.
        QTest::addRow("term of another form, untrimmed") << "termText" << " 2024秋" << " 2024秋";
        // The term number is one digit. Matching only the start of the text would turn this into
        // term 1 with a stray 0.
        QTest::addRow("term with two digits") << "termText" << "2024-2025-10" << "2024-2025-10";
        // Only the digits 0 to 9 count; full-width ones leave the text as it is.
        QTest::addRow("term with full-width digits") << "termText" << "２０２４-2025-1" << "２０２４-2025-1";
        QTest::addRow("sections") << "sectionsText" << " 1-2 " << "第1-2节";
        // A text that already carries its wording is not wrapped a second time.
        QTest::addRow("sections already written") << "sectionsText" << "第3节" << "第3节";
        // The no-break space U+00A0 counts as blank too, and a blank input gives an empty text
        // rather than the wording around nothing.
        QTest::addRow("sections blank") << "sectionsText" << " \u00a0" << "";
        QTest::addRow("weeks") << "weeksText" << "1-16" << "1-16周";
        QTest::addRow("weeks already written") << "weeksText" << "单周 " << "单周";
        QTest::addRow("weeks blank") << "weeksText" << "" << "";
    }

    void shortTexts()
    {
        QFETCH(QString, function);
        QFETCH(QString, input);
        QFETCH(QString, output);
        // The last branch takes every other name, so a misspelt function name in a row would
        // silently run weeksText.
        const QString result = function == u"termText" ? format::termText(input)
            : function == u"sectionsText"              ? format::sectionsText(input)
                                                       : format::weeksText(input);
        QCOMPARE(result, output);
    }

    void relativeDays_data()
    {
        QTest::addColumn<int>("days");
        QTest::addColumn<QString>("text");
        // Negative counts are not shown as past days; they read the same as 0.
        QTest::addRow("past") << -3 << "今天";
        QTest::addRow("today") << 0 << "今天";
        QTest::addRow("tomorrow") << 1 << "明天";
        QTest::addRow("the day after") << 2 << "后天";
        // The fixed words cover 0, 1 and 2; a count such as 5 is written as a number.
        QTest::addRow("later") << 5 << "5 天后";
    }

    void relativeDays()
    {
        QFETCH(int, days);
        QFETCH(QString, text);
        QCOMPARE(format::relativeDays(days), text);
    }

    void compactNumber_data()
    {
        QTest::addColumn<double>("x");
        QTest::addColumn<QString>("text");
        QTest::addRow("3.50") << 3.5 << "3.5";
        QTest::addRow("4.00") << 4.0 << "4";
        // Zeros are dropped only after the decimal point, so 100 does not shrink to 1.
        QTest::addRow("100") << 100.0 << "100";
        QTest::addRow("0.05") << 0.05 << "0.05";
        QTest::addRow("2.5") << 2.5 << "2.5";
        QTest::addRow("0") << 0.0 << "0";
        // Rounding gives -0.00; the zeros and the point go, but the minus sign stays.
        QTest::addRow("-0.001") << -0.001 << "-0";
        QTest::addRow("rounded to two decimals") << 3.14159 << "3.14";
        // Rounding comes before the zeros are dropped: 1.999 becomes 2.00 and then 2.
        QTest::addRow("rounds up into a whole") << 1.999 << "2";
        QTest::addRow("negative") << -12.30 << "-12.3";
    }

    void compactNumber()
    {
        QFETCH(double, x);
        QFETCH(QString, text);
        QCOMPARE(format::compactNumber(x), text);
    }

    void joinMeta()
    {
        // Parts that are null or hold only white space drop out together with their separator, so
        // no double dot appears.
        QCOMPARE(format::joinMeta({QStringLiteral("A101"), QStringLiteral(" \u3000"), QString(),
                     QStringLiteral("王老师")}),
            QStringLiteral("A101 · 王老师"));
        QCOMPARE(format::joinMeta({QStringLiteral(" A101"), QStringLiteral("周二 ")}),
            QStringLiteral(" A101 · 周二 ")); // kept untrimmed
        // With no part left the result is empty, with no separator on its own.
        QCOMPARE(format::joinMeta({QStringLiteral(" "), QString()}), QString());
        QCOMPARE(format::joinMeta({}), QString());
    }

    void compactLocation_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("room");
        QTest::addRow("building and 教室") << "教学楼A101教室" << "A101";
        // A training building leaves a short mark before the room, unlike the teaching building
        // above, whose name goes entirely.
        QTest::addRow("training building, blank, 室") << "工科实训楼 B203室" << "实训B203";
        // The bracketed campus goes because a room number remains after it; the sports hall row
        // below has none and keeps its bracket.
        QTest::addRow("campus in brackets") << "【南校区】3-201" << "3-201";
        QTest::addRow("long, split at the bracket") << "综合实验楼（东）多媒体教室101" << "综合实验楼";
        // A building prefix is removed only when a room follows, so the name alone never becomes
        // an empty text.
        QTest::addRow("the prefix alone") << "教学楼" << "教学楼";
        QTest::addRow("prefix without a room after it") << "教学楼东区" << "教学楼东区";
        QTest::addRow("short prefix 教") << "教3-105" << "3-105";
        QTest::addRow("blank") << " \u3000\t" << "";
        QTest::addRow("white space inside") << " 实验楼 2 0 3 " << "203";
        QTest::addRow("bracket at the end holds the room") << "东区[C305]" << "C305";
        QTest::addRow("the last bracket counts") << "[北区][A2]" << "A2";
        QTest::addRow("bracket without a digit stays") << "【南校区】体育馆" << "【南校区】体育馆";
        QTest::addRow("室 not after a digit stays") << "音乐室" << "音乐室";
        QTest::addRow("empty brackets are no part") << "[][A1]" << "A1";
        // Inside an open bracket a second opening one is plain text, and a closing bracket of
        // either kind ends the part.
        QTest::addRow("a part closes at the first closing bracket") << "【东[B12】" << "东[B12";
        QTest::addRow("unclosed bracket stays") << "]A1[" << "]A1[";
        // The order of the two endings matters: once the longer one is gone, the shorter one
        // follows a digit and can go as well.
        QTest::addRow("教室 then 室 after the number") << "101室教室" << "101";
        const QString broken = QStringLiteral("教学楼A101室") + QChar(0xD800);
        // U+D800 without its partner is invalid UTF-16. The whole text stays as given, even the
        // prefix and the ending that would otherwise be removed.
        QTest::addRow("a lone surrogate leaves the room as written") << broken << broken;
        QTest::addRow("one-character first piece keeps the whole") << "A-多媒体教学实验中心一楼" << "A-多媒体教学实验中心一楼";
        // Eight code points beyond the Basic Multilingual Plane are sixteen UTF-16 units.
        QTest::addRow("eight astral characters fit")
            << QString::fromUcs4(U"𠀀𠀁𠀂-𠀃𠀄𠀅𠀆") << QString::fromUcs4(U"𠀀𠀁𠀂-𠀃𠀄𠀅𠀆");
        // With the hyphen this is nine code points, one more than fits. The first piece is one
        // character but two UTF-16 units, so counting units would wrongly accept it as a short
        // name.
        QTest::addRow("an astral first piece of one character")
            << QString::fromUcs4(U"𠀀-𠀁𠀂𠀃𠀄𠀅𠀆𠀇") << QString::fromUcs4(U"𠀀-𠀁𠀂𠀃𠀄𠀅𠀆𠀇");
        // The same length with two characters before the hyphen: now the first piece is long
        // enough to stand for the place.
        QTest::addRow("an astral first piece of two characters")
            << QString::fromUcs4(U"𠀀𠀁-𠀂𠀃𠀄𠀅𠀆𠀇") << QString::fromUcs4(U"𠀀𠀁");
    }

    void compactLocation()
    {
        QFETCH(QString, text);
        QFETCH(QString, room);
        QCOMPARE(format::compactLocation(text), room);
    }

    void parseSchoolTimestamp_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<std::optional<CampusTime>>("value");
        // A row value must have exactly the type of its column, so the empty case needs a typed
        // optional; a bare std::nullopt would not match.
        const std::optional<CampusTime> none;
        QTest::addRow("slashes, short fields") << "2024/9/3 8:05" << std::optional(wallClock(2024, 9, 3, 8, 5, 0));
        // Without a clock part the reading is midnight of that date, and blanks around the text
        // are ignored.
        QTest::addRow("date only") << " 2024-09-03 " << std::optional(wallClock(2024, 9, 3, 0, 0, 0));
        QTest::addRow("T and seconds") << "2024-09-03T23:59:59" << std::optional(wallClock(2024, 9, 3, 23, 59, 59));
        // Seconds are the finest part kept: the fraction is dropped, and text following the time
        // does not spoil it.
        QTest::addRow("fraction and text after it")
            << "2024-09-03 10:00:00.0 充值" << std::optional(wallClock(2024, 9, 3, 10, 0, 0));
        QTest::addRow("leap day") << "2024-02-29" << std::optional(wallClock(2024, 2, 29, 0, 0, 0));
        QTest::addRow("no leap day") << "2023-02-29" << none;
        // A date that does not exist is refused, not rolled over into March.
        QTest::addRow("thirtieth of February") << "2024-02-30 10:00" << none;
        QTest::addRow("month 13") << "2024-13-01" << none;
        QTest::addRow("month 0") << "2024-00-10" << none;
        QTest::addRow("two-digit year") << "24-09-03" << none;
        // 24:00 is refused rather than read as midnight of the next day; hours end at 23.
        QTest::addRow("hour 24") << "2024-09-03 24:00" << none;
        QTest::addRow("minute 75") << "2024-09-03 10:75" << none;
        QTest::addRow("second 60") << "2024-09-03 10:00:60" << none;
        QTest::addRow("full-width digits") << "２０２４-09-03" << none;
        QTest::addRow("empty") << "" << none;
        // Apart from blanks, the date must open the text; it is not searched for further in.
        QTest::addRow("text before the date") << "于2024-09-03" << none;
    }

    void parseSchoolTimestamp()
    {
        QFETCH(QString, text);
        QFETCH(std::optional<CampusTime>, value);
        // Comparing the optionals checks presence and value together: two empty ones are equal,
        // while an empty one never equals a midnight reading.
        QCOMPARE(format::parseSchoolTimestamp(text), value);
    }
};

QIHE_TEST_GUILESS_MAIN(CampusFormatTest)
#include "tst_campus_format.moc"
