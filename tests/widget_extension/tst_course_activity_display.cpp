// What the live activity's views draw, worked out in one place: the tint, the campus start time
// in a process set to another zone, the status and its test tag, the countdown and the room.

#include "support/test_main.h"
#include "widget_extension/course_activity_display.h"

#include <QGuiApplication>
#include <QSignalSpy>
#include <QTest>

#include <cstdlib>
#include <ctime>
#include <limits>

using namespace qihe::lessonpeek;

namespace {

// Thursday 13 March 2025, 08:45 in campus time (00:45 UTC).
constexpr qint64 kStartsAt = 1741826700000;
// Milliseconds, like every instant here; written out as qint64 so that products such as 75 *
// kMinute are 64-bit.
constexpr qint64 kMinute = 60'000;

// Positional initialisation, so the order must match the struct: after the four texts come showAt
// (15 minutes before the start), startsAt and dismissAt (one minute after it). Tests that need
// other instants change fields on the returned copy.
CourseActivityAttributes attributes(bool isTest = false, QString location = QStringLiteral("实验楼A305"))
{
    return {QStringLiteral("occurrence"), QStringLiteral("高等数学"), std::move(location), QStringLiteral("王老师"),
        kStartsAt - 15 * kMinute, kStartsAt, kStartsAt + kMinute, isTest, QStringLiteral("2024010101")};
}

} // namespace

// Each check builds a display from made-up attributes and an explicit "now", so the results do not
// depend on when the tests run. A *_data() function supplies the rows for the test of the same
// name.
class TestCourseActivityDisplay : public QObject
{
    Q_OBJECT

public:
    static void initMain()
    {
        // Far from campus time, so that only the campus zone gives the expected clock times.
        qputenv("TZ", "America/New_York");
        // qputenv() only changes the environment; tzset() makes the C library read TZ again, so
        // that its local time really is New York's.
        tzset();
    }

private slots:
    void tint_data()
    {
        QTest::addColumn<qint64>("accent");
        QTest::addColumn<bool>("onDark");
        QTest::addColumn<double>("red");
        QTest::addColumn<double>("green");
        QTest::addColumn<double>("blue");

        // The channels are the low three bytes: 0x1D is 29, 0x6F is 111 and 0xD8 is 216, each over
        // 255.
        QTest::addRow("blue, plain") << qint64(0xFF1D6FD8) << false << 29 / 255.0 << 111 / 255.0 << 216 / 255.0;
        // On dark, each channel moves 32 % of the way to white: red is 29/255 = 0.1137, and 0.1137
        // + 0.8863 * 0.32 = 0.3973.
        QTest::addRow("blue, on dark") << qint64(0xFF1D6FD8) << true << 0.3973 << 0.6160 << 0.8960;
        QTest::addRow("alpha 0, plain") << qint64(0x001D6FD8) << false << 29 / 255.0 << 111 / 255.0 << 216 / 255.0;
        QTest::addRow("alpha 0, on dark") << qint64(0x001D6FD8) << true << 0.3973 << 0.6160 << 0.8960;
        // Only the low 32 bits, 0x80FF0000, count, and of these the 0x80 alpha byte is dropped as
        // well, which leaves pure red.
        QTest::addRow("bits above 32 ignored") << qint64(0x7F00000080FF0000) << false << 1.0 << 0.0 << 0.0;
        // Black shows the bare amount of the lightening: 0 + 1 * 0.32.
        QTest::addRow("black on dark") << qint64(0xFF000000) << true << 0.32 << 0.32 << 0.32;
        // -1 has every bit set, so its low bytes read as white; the distance left to white is 0
        // and the lightening adds nothing.
        QTest::addRow("white stays white") << qint64(-1) << true << 1.0 << 1.0 << 1.0;
    }

    void tint()
    {
        QFETCH(qint64, accent);
        QFETCH(bool, onDark);
        QFETCH(double, red);
        QFETCH(double, green);
        QFETCH(double, blue);
        const QColor colour = CourseActivityDisplay::tint(accent, onDark);
        // Opaque for each row, including those whose accent has an alpha byte of 0 or 0x80.
        QCOMPARE(colour.alpha(), 255);
        // The tolerance covers expected values rounded to four decimals, yet stays well below one
        // 8-bit colour step (1/255, about 0.0039), so a channel off by one step still fails.
        QVERIFY2(qAbs(colour.redF() - red) < 5e-4, qPrintable(QString::number(colour.redF())));
        QVERIFY2(qAbs(colour.greenF() - green) < 5e-4, qPrintable(QString::number(colour.greenF())));
        QVERIFY2(qAbs(colour.blueF() - blue) < 5e-4, qPrintable(QString::number(colour.blueF())));
        // The plain tint must also match bit for bit: the cast drops everything above 32 bits and
        // the OR forces full alpha. The lightened tint has no such direct counterpart in the
        // accent's bytes.
        if (!onDark)
            QCOMPARE(colour.rgb(), QColor::fromRgb(QRgb(quint32(accent) | 0xFF000000u)).rgb());
    }

    void startLabelIsCampusTime_data()
    {
        QTest::addColumn<qint64>("startsAt");
        QTest::addColumn<QString>("label");
        // The process runs in New York (initMain() sets it), twelve or thirteen hours away.
        QTest::addRow("00:30 UTC") << qint64(1741825800000) << QStringLiteral("08:30");
        // 16:05 UTC on 12 March plus eight hours is 00:05 on the 13th, so the label has to carry
        // over midnight and keep its leading zeros.
        QTest::addRow("16:05 UTC, next campus day") << qint64(1741795500000) << QStringLiteral("00:05");
        // One hour before the epoch is 23:00 UTC, which is 07:00 the next morning on campus; a
        // negative instant must not upset the arithmetic.
        QTest::addRow("before 1970") << qint64(-3600000) << QStringLiteral("07:00");
    }

    void startLabelIsCampusTime()
    {
        QFETCH(qint64, startsAt);
        QFETCH(QString, label);
        QCOMPARE(CourseActivityDisplay::startLabel(startsAt), label);
        // Built with "now" at 0, decades from most of these starts: the line depends on startsAt
        // alone.
        const CourseActivityDisplay display(
            [&] { auto given = attributes(); given.startsAt = startsAt; return given; }(), {0xFF1D6FD8}, false, 0, false);
        QCOMPARE(display.startLine(), label + QStringLiteral(" 上课"));
    }

    void status_data()
    {
        QTest::addColumn<bool>("isStale");
        QTest::addColumn<bool>("isTest");
        QTest::addColumn<bool>("onIsland");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("tag");

        const QString started = QStringLiteral("已开始上课");
        const QString soon = QStringLiteral("即将上课");
        // The rows run through all eight combinations. Being stale decides the text before
        // anything else; a test that is not stale is named in the text on the island, while on the
        // card the separate tag marks it, stale or not.
        QTest::addRow("stale test, card") << true << true << false << started << true;
        QTest::addRow("stale, card") << true << false << false << started << false;
        QTest::addRow("stale test, island") << true << true << true << started << false;
        QTest::addRow("stale, island") << true << false << true << started << false;
        QTest::addRow("test, island") << false << true << true << QStringLiteral("课前测试") << false;
        QTest::addRow("test, card") << false << true << false << soon << true;
        QTest::addRow("card") << false << false << false << soon << false;
        QTest::addRow("island") << false << false << true << soon << false;
    }

    void status()
    {
        QFETCH(bool, isStale);
        QFETCH(bool, isTest);
        QFETCH(bool, onIsland);
        QFETCH(QString, text);
        QFETCH(bool, tag);
        // "Now" is the very start of the class in each row, and the rows that are not stale still
        // expect the text for a coming class: the status follows the flag, not the clock.
        const CourseActivityDisplay display(attributes(isTest), {0xFF1D6FD8}, isStale, kStartsAt, false);
        QCOMPARE(display.statusText(onIsland), text);
        QCOMPARE(display.showsTestTag(onIsland), tag);
        QCOMPARE(display.countdownLabel(), isStale ? QStringLiteral("已上课") : QStringLiteral("距离上课"));
    }

    void countdown_data()
    {
        QTest::addColumn<qint64>("showAt");
        QTest::addColumn<qint64>("startsAt");
        QTest::addColumn<qint64>("now");
        QTest::addColumn<bool>("isStale");
        QTest::addColumn<QString>("text");

        const qint64 show = kStartsAt - 15 * kMinute;
        // "Now" is held to the interval: a minute before showAt the countdown reads 15:00, not
        // 16:00.
        QTest::addRow("before it begins: the whole interval") << show << kStartsAt << show - kMinute << false << "15:00";
        QTest::addRow("as it begins") << show << kStartsAt << show << false << "15:00";
        // 14 minutes 59.5 seconds are left and round up to 15:00. In the same way the last 999 ms
        // still read 0:01, and 0:00 appears only once the start is reached.
        QTest::addRow("part seconds count whole") << show << kStartsAt << show + 500 << false << "15:00";
        QTest::addRow("one second gone") << show << kStartsAt << show + 1000 << false << "14:59";
        QTest::addRow("last second") << show << kStartsAt << kStartsAt - 999 << false << "0:01";
        QTest::addRow("at the start") << show << kStartsAt << kStartsAt << false << "0:00";
        QTest::addRow("after the start") << show << kStartsAt << kStartsAt + kMinute << false << "0:00";
        // Minutes run past 59 instead of turning into hours, and the instant 80 minutes ahead is
        // again held to showAt, 75 minutes ahead.
        QTest::addRow("75 minutes, no hours") << kStartsAt - 75 * kMinute << kStartsAt << kStartsAt - 80 * kMinute
                                              << false << "75:00";
        // An interval that ends before it begins counts as empty, although "now" is still a minute
        // short of the start.
        QTest::addRow("showAt after startsAt") << kStartsAt + kMinute << kStartsAt << kStartsAt - kMinute << false
                                               << "0:00";
        // The true width, 2^64 - 1 ms, does not fit in a qint64. The expected text is that of the
        // largest value that does: 9223372036854775807 ms rounds up to 9223372036854776 s, which
        // is 153722867280912 minutes and 56 seconds. Neither the subtraction nor the rounding up
        // may overflow.
        QTest::addRow("the widest interval") << std::numeric_limits<qint64>::min() << std::numeric_limits<qint64>::max()
                                             << std::numeric_limits<qint64>::min() << false
                                             << QStringLiteral("153722867280912:56");
        // With 15 minutes still to go by the clock, the flag alone replaces the digits with words.
        QTest::addRow("stale") << show << kStartsAt << show << true << "已上课";
    }

    void countdown()
    {
        QFETCH(qint64, showAt);
        QFETCH(qint64, startsAt);
        QFETCH(qint64, now);
        QFETCH(bool, isStale);
        QFETCH(QString, text);
        auto given = attributes();
        given.showAt = showAt;
        given.startsAt = startsAt;
        const CourseActivityDisplay display(given, {0xFF1D6FD8}, isStale, now, false);
        QCOMPARE(display.countdownText(), text);
    }

    void location_data()
    {
        QTest::addColumn<QString>("location");
        QTest::addColumn<QString>("shown");
        QTest::addRow("a room") << QStringLiteral("实验楼A305") << QStringLiteral("实验楼A305");
        QTest::addRow("empty") << QString() << QStringLiteral("教室待定");
        // Only a truly empty text gets the placeholder; the location is not trimmed first.
        QTest::addRow("one blank, kept") << QStringLiteral(" ") << QStringLiteral(" ");
    }

    void location()
    {
        QFETCH(QString, location);
        QFETCH(QString, shown);
        const CourseActivityDisplay display(attributes(false, location), {0xFF1D6FD8}, false, kStartsAt, false);
        QCOMPARE(display.locationText(), shown);
    }

    // The one test that waits in real time. The given "now" lies in March 2025, so 9:59 has to
    // come from adding elapsed time to it; reading a later machine date would give 0:00.
    void countdownTicksOnScreen()
    {
        const qint64 now = kStartsAt - 10 * kMinute;
        CourseActivityDisplay display(attributes(), {0xFF1D6FD8}, false, now, false);
        QCOMPARE(display.countdownText(), QStringLiteral("10:00"));
        // The spy is attached before the ticking starts, so the first change cannot slip by. The
        // wait leaves three seconds for a change due after about one.
        QSignalSpy ticks(&display, &CourseActivityDisplay::countdownChanged);
        display.startTicking();
        QVERIFY(ticks.wait(3000));
        QCOMPARE(display.countdownText(), QStringLiteral("9:59"));
    }
};

QIHE_TEST_MAIN(TestCourseActivityDisplay)
#include "tst_course_activity_display.moc"
