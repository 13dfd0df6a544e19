/*
 * Checks which class reminders courseReminderPlanner.build makes from a timetable, a term calendar
 * and a moment in time, and in what order. The table tests turn short texts into courses, periods
 * and instants, run the planner and print its reminders back as campus-time texts to compare with
 * the expected lists. Qt Test runs plan() and periods() once per row of the matching _data slot.
 * The timetables built here borrow the term and calendar data of one shared sample, so the dates
 * in the rows hold only against that sample.
 */
#include "campus_fixtures.h"
#include "support/test_main.h"

#include "features/campus/domain/campus_time.h"
#include "features/campus/domain/course_reminder_planner.h"

#include <QDateTime>
#include <QTest>

using namespace qihe;
using namespace qihe::campus;
using namespace std::chrono_literals;

namespace {

// An instant from a campus wall-clock reading "2025-03-13 08:00" or "2025-03-13 08:00:59".
async::Instant planAt(const QString &text)
{
    // The text must begin with a ten-character date and one separator; the clock is read from
    // index 11 on.
    const auto date = parseDateText(text.left(10));
    Q_ASSERT(date);
    const QStringList clock = text.mid(11).split(u':');
    // Seconds may be left out and then count as 0. "2025-03-13 08:00" ends up as 2025-03-13 00:00
    // UTC: midnight of the date, plus 8 h for the clock, less 8 h for the offset.
    const auto wall = std::chrono::hours(clock[0].toInt()) + std::chrono::minutes(clock[1].toInt())
        + std::chrono::seconds(clock.value(2, QStringLiteral("0")).toInt());
    // The campus wall clock is UTC+8: written out here rather than taken from the code under test.
    return async::Instant(std::chrono::sys_days(date->time_since_epoch())) + wall - 8h;
}

QString campusClock(async::Instant t, const QString &format)
{
    // floor rounds down before 1970 as well, where a plain duration cast would round towards zero.
    const qint64 ms = std::chrono::floor<std::chrono::milliseconds>(t.time_since_epoch()).count();
    return QDateTime::fromMSecsSinceEpoch(ms, Qt::OffsetFromUTC, 8 * 3600).toString(format);
}

// "MM-DD HH:mm-HH:mm title teacher" per reminder, in plan order.
QStringList shown(const QList<CourseReminder> &plan)
{
    QStringList lines;
    for (const CourseReminder &reminder : plan)
        lines.append(campusClock(reminder.startsAt(), QStringLiteral("MM-dd HH:mm")) + u'-'
            + campusClock(reminder.endsAt(), QStringLiteral("HH:mm")) + u' ' + reminder.title() + u' '
            + reminder.teacher());
    return lines;
}

// Courses written "day|title|weeks|sections[|teacher[|location]]", separated by ";".
QList<ScheduleCourse> planCoursesFrom(const QString &text)
{
    QList<ScheduleCourse> courses;
    // Empty entries are skipped, so a trailing ";" adds no course.
    for (const QString &entry : text.split(u';', Qt::SkipEmptyParts)) {
        // The first four fields must be present, as they are read by index; value() fills in a
        // missing teacher or location. The constructor takes the teacher ahead of weeks and
        // sections, so the fields are not passed in text order.
        const QStringList f = entry.split(u'|');
        courses.append(ScheduleCourse(f[0], f[1], f.value(4, QStringLiteral("王")), f[2], f[3],
            f.value(5, QStringLiteral("【主楼】A101室"))));
    }
    return courses;
}

// The sample timetable: 20 weeks from Monday 2025-02-24 (week 3 is 2025-03-10 to 03-16), periods
// 1-2 08:00-09:40, 3-4 10:00-11:40, 5-6 14:00-15:40, 7-8 16:00-17:40, 9-10 19:00-20:40, a day off
// on Friday 2025-04-04 and Sunday 2025-04-27 following Friday 2025-05-02.
const Schedule &planSample()
{
    // Loaded on the first call and shared by later ones, so the fixture is parsed once per run.
    static const Schedule schedule = Schedule::fromJson(fixtures::load("schedule.json"));
    return schedule;
}

// The sample calendar with its term replaced and, when given, other periods written
// "startSection-endSection HH:MM-HH:MM" and separated by ";".
AcademicCalendar calendarWith(const QString &term, const QString &periods = QString())
{
    const AcademicCalendar &c = *planSample().calendar();
    QList<SectionTime> sectionTimes = c.sectionTimes();
    // Without periods the sample's own section times stay; otherwise they are replaced as a whole,
    // not merged.
    if (!periods.isEmpty()) {
        sectionTimes.clear();
        for (const QString &period : periods.split(u';')) {
            const QStringList sections = period.section(u' ', 0, 0).split(u'-');
            const QStringList clocks = period.section(u' ', 1, 1).split(u'-');
            // The last section comes after both clocks: "1-2 08:00-09:40" becomes SectionTime(1,
            // 08:00, 09:40, 2). The order of the text is kept, which lets a row store periods
            // backwards.
            sectionTimes.append(SectionTime(sections[0].toLongLong(), *parseClockText(clocks[0]),
                *parseClockText(clocks[1]), sections[1].toLongLong()));
        }
    }
    return AcademicCalendar(term, c.firstMonday(), c.weekCount(), sectionTimes, c.classesStartOn(),
        c.teachingWeekCount(), c.dateOverrides());
}

} // namespace

// The class reminders of the coming week, one per section pair of each class.
class TestCourseReminderPlanner : public QObject
{
    Q_OBJECT

private slots:
    // clang-format off
    void plan_data()
    {
        QTest::addColumn<QString>("courses"); // "*": the sample timetable
        QTest::addColumn<QString>("now");
        QTest::addColumn<QStringList>("reminders");
        // Thursday of week 3 is 2025-03-13. Sections 1-4 cover two pairs, so this one course gives
        // two reminders.
        const QString fourSections = QStringLiteral("星期四|甲|3|1-4");
        QTest::addRow("a class per section pair") << fourSections << "2025-03-13 07:00"
            << QStringList {"03-13 08:00-09:40 甲 王", "03-13 10:00-11:40 甲 王"};
        // A reminder stays in the plan until one minute after its class starts. At 08:00:59 the
        // 08:00 class is still listed; at exactly 08:01:00, in the next row, it is gone.
        QTest::addRow("59 s after the start") << fourSections << "2025-03-13 08:00:59"
            << QStringList {"03-13 08:00-09:40 甲 王", "03-13 10:00-11:40 甲 王"};
        QTest::addRow("a minute after the start") << fourSections << "2025-03-13 08:01:00"
            << QStringList {"03-13 10:00-11:40 甲 王"};
        // Today's class has begun and the next one falls on the seventh day.
        QTest::addRow("seventh day left out") << "星期一|甲|1-16|9-10" << "2025-03-10 19:30" << QStringList {};
        // The window is counted in campus dates, today and the six after it, not in hours. From
        // 03-11 00:00 it reaches the evening of 03-17, while in the row above 03-17 19:00 is left
        // out although it is less than 168 hours after 03-10 19:30.
        QTest::addRow("sixth day up to its last class") << "星期一|甲|1-16|9-10" << "2025-03-11 00:00"
            << QStringList {"03-17 19:00-20:40 甲 王"};
        // The window is 04-03 to 04-09. Its one Friday, 04-04, is the day off, so 乙 has no class
        // in it and only Monday's 甲 remains.
        QTest::addRow("day off") << "星期一|甲|1-16|1-2;星期五|乙|1-18|1-2" << "2025-04-03 07:00"
            << QStringList {"04-07 08:00-09:40 甲 王"};
        // Week 20, the last of the term, ends on Sunday 07-13. Friday 07-11 is still in it; Monday
        // 07-14 is inside the window but in week 21, so it is dropped even though the course lists
        // weeks up to 60.
        QTest::addRow("past the term") << "星期一|甲|1-60|1-2;星期五|乙|1-60|1-2" << "2025-07-10 07:00"
            << QStringList {"07-11 08:00-09:40 乙 王"};
        // Sunday 04-27 follows Friday 05-02 (week 10): physics, not the Friday policy class of
        // weeks 3, 6, 9, 12.
        QTest::addRow("swapped Sunday") << "*" << "2025-04-26 12:00"
            << QStringList {"04-27 08:00-09:40 大学物理 赵磊", "04-27 10:00-11:40 大学物理 赵磊",
                            "04-28 08:00-09:40 高等数学A(下) 王建国", "04-30 14:00-15:40 数据结构 陈明",
                            "04-30 16:00-17:40 数据结构 陈明", "05-02 08:00-09:40 大学物理 赵磊",
                            "05-02 10:00-11:40 大学物理 赵磊"};
        // Identical records give one reminder, not two.
        QTest::addRow("same record twice") << "星期四|甲|3|1-2;星期四|甲|3|1-2" << "2025-03-13 07:00"
            << QStringList {"03-13 08:00-09:40 甲 王"};
        // The timetable holds two classes here, but trimmed they are one reminder.
        QTest::addRow("same class, other blanks") << "星期四|甲|3|1-2|王;星期四| 甲|3|1-2|王 " << "2025-03-13 07:00"
            << QStringList {"03-13 08:00-09:40 甲 王"};
        // The two 08:00 reminders differ only in the teacher, the last part of the id, and 李
        // (U+674E) sorts before 王 (U+738B). The courses are given in another order, so the
        // expected order can't come from the input.
        QTest::addRow("equal starts by id") << "星期四|甲|3|3-4|王;星期四|甲|3|1-2|王;星期四|甲|3|1-2|李"
            << "2025-03-13 07:00"
            << QStringList {"03-13 08:00-09:40 甲 李", "03-13 08:00-09:40 甲 王", "03-13 10:00-11:40 甲 王"};
        // U+20000 is written with the surrogate D840, which sorts before U+FF01 in UTF-16 (but
        // after it by code point or in UTF-8).
        QTest::addRow("ids in UTF-16 order") << "星期四|！|3|1-2;星期四|𠀀|3|1-2" << "2025-03-13 07:00"
            << QStringList {"03-13 08:00-09:40 𠀀 王", "03-13 08:00-09:40 ！ 王"};
    }
    // clang-format on

    void plan()
    {
        QFETCH(QString, courses);
        QFETCH(QString, now);
        QFETCH(QStringList, reminders);
        // Courses written in a row get the sample's term and calendar, because the planner returns
        // nothing when the calendar's term is not that of the timetable.
        const Schedule schedule = courses == u"*"_qs
            ? planSample()
            : Schedule(planSample().term(), planCoursesFrom(courses), planSample().calendar(), QString());
        const QList<CourseReminder> plan
            = courseReminderPlanner.build(schedule.calendar(), planAt(now), schedule);
        // Comparing whole lists checks the order and catches extra reminders too.
        QCOMPARE(shown(plan), reminders);
    }

    // clang-format off
    void periods_data()
    {
        // A class on Thursday 2025-03-13, planned at 07:00.
        QTest::addColumn<QString>("periods");
        QTest::addColumn<QString>("sections");
        QTest::addColumn<QStringList>("reminders");
        // Sections pair up as 1-2, 3-4 and so on. The three layouts store one period per pair, one
        // per section, and one period (2-3) that lies across two pairs.
        const QString pairs = QStringLiteral("1-2 08:00-09:40;3-4 10:00-11:40");
        const QString single = QStringLiteral("1-1 08:00-08:45;2-2 08:55-09:40;3-3 10:00-10:45;4-4 10:55-11:40");
        const QString crossing = QStringLiteral("1-1 08:00-08:45;2-3 08:55-10:30;4-4 10:40-11:25");
        QTest::addRow("two-section periods") << pairs << "1-4" << QStringList {"08:00-09:40", "10:00-11:40"};
        QTest::addRow("one pair") << pairs << "3-4" << QStringList {"10:00-11:40"};
        // Periods of one pair are joined: the start comes from section 1 and the end from section
        // 2.
        QTest::addRow("one period per section") << single << "1-2" << QStringList {"08:00-09:40"};
        QTest::addRow("one period per section, two pairs") << single << "1-4" << QStringList {"08:00-09:40", "10:00-11:40"};
        // Sections 2 and 3 are neighbours but belong to different pairs, so they give two
        // reminders, each covering just the attended half of its pair.
        QTest::addRow("class across a pair boundary") << single << "2-3" << QStringList {"08:55-09:40", "10:00-10:45"};
        // The range runs from the earliest start to the latest end, whatever order the periods are
        // stored in.
        QTest::addRow("periods stored backwards") << "2-2 08:55-09:40;1-1 08:00-08:45" << "1-2" << QStringList {"08:00-09:40"};
        // Period 2-3 belongs to neither pair 1-2 nor pair 3-4, so it yields no reminder. In the
        // next row it is passed over, and sections 1 and 4 still give theirs.
        QTest::addRow("crossing period alone") << crossing << "2-3" << QStringList {};
        QTest::addRow("crossing period skipped") << crossing << "1-4" << QStringList {"08:00-08:45", "10:40-11:25"};
    }
    // clang-format on

    void periods()
    {
        QFETCH(QString, periods);
        QFETCH(QString, sections);
        QFETCH(QStringList, reminders);
        const AcademicCalendar calendar = calendarWith(planSample().term(), periods);
        // Week 3 and Thursday put the class on 2025-03-13, the day planned below, at an hour
        // before any of the periods begins.
        const Schedule schedule(planSample().term(),
            {ScheduleCourse(u"星期四"_qs, u"甲"_qs, u"王"_qs, u"3"_qs, sections, {})}, calendar, QString());
        QStringList ranges;
        for (const CourseReminder &reminder :
            courseReminderPlanner.build(calendar, planAt(u"2025-03-13 07:00"_qs), schedule))
            ranges.append(campusClock(reminder.startsAt(), u"HH:mm"_qs) + u'-'
                + campusClock(reminder.endsAt(), u"HH:mm"_qs));
        QCOMPARE(ranges, reminders);
    }

    // Pins the exact id and JSON text of a reminder, along with its four times.
    void reminderMap()
    {
        const Schedule schedule(planSample().term(),
            planCoursesFrom(u"星期一| 高等数学 |1-16|1-4|\t王建国 |【主楼】A101室"_qs), planSample().calendar(),
            QString());
        const QList<CourseReminder> plan
            = courseReminderPlanner.build(schedule.calendar(), planAt(u"2025-03-10 07:00"_qs), schedule);
        // A failed QCOMPARE leaves the test here, so first() below is never called on an empty
        // plan. The class of 03-17 is outside the window, which leaves the two pairs of 03-10.
        QCOMPARE(plan.size(), 2);

        // The texts are trimmed and the location shortened, in the fields and in the id alike.
        const CourseReminder &first = plan.first();
        // The id is a JSON array of term, start, end, title, location and teacher, with times in
        // milliseconds since 1970. 1741564800000 is 2025-03-10 08:00 on campus, and the end is
        // 6000000 ms, or 100 minutes, later.
        const QString id
            = uR"(["2024-2025-2",1741564800000,1741570800000,"高等数学","主楼 · A101","王建国"])"_qs;
        QCOMPARE(first.id(), id);
        // The id is itself JSON text, so dump() is used to escape its quotes when it is nested as
        // a string. The arguments ask for compact output with Chinese characters left unescaped.
        const QString map = uR"({"id":)"_qs + fromUtf8(Json(toUtf8(id)).dump(-1, ' ', false))
            + uR"(,"title":"高等数学","location":"主楼 · A101","teacher":"王建国",)"
              uR"("showAt":1741563900000,"startsAt":1741564800000,"endsAt":1741570800000,"dismissAt":1741564860000})"_qs;
        // Compared as text, so the order of the keys counts as well as their values.
        QCOMPARE(fromUtf8(first.toJson().dump(-1, ' ', false)), map);

        // Shown 15 minutes before each pair starts, taken away a minute after.
        QStringList times;
        for (const CourseReminder &reminder : plan)
            times.append(campusClock(reminder.showAt(), u"HH:mm"_qs) + u' '
                + campusClock(reminder.startsAt(), u"HH:mm"_qs) + u' '
                + campusClock(reminder.endsAt(), u"HH:mm"_qs) + u' '
                + campusClock(reminder.dismissAt(), u"HH:mm"_qs));
        // The last time follows the start, not the end: 08:01 for a class that runs until 09:40.
        QCOMPARE(times, QStringList({u"07:45 08:00 09:40 08:01"_qs, u"09:45 10:00 11:40 10:01"_qs}));
    }

    void needsTheCalendarOfTheTerm()
    {
        const async::Instant now = planAt(u"2025-03-10 07:00"_qs);
        // Shows that this moment does give reminders with the right calendar, so the empty plans
        // below are due to the calendar alone.
        QVERIFY(!courseReminderPlanner.build(planSample().calendar(), now, planSample()).isEmpty());
        QVERIFY(courseReminderPlanner.build(std::nullopt, now, planSample()).isEmpty());
        // Only the term differs from the sample calendar; equal dates and periods are not enough.
        QVERIFY(courseReminderPlanner.build(calendarWith(u"2024-2025-1"_qs), now, planSample()).isEmpty());
    }
};

// The class with Q_OBJECT is defined in this .cpp, so its generated .moc has to be included here,
// after the class.
QIHE_TEST_GUILESS_MAIN(TestCourseReminderPlanner)
#include "tst_course_reminder_planner.moc"
