/*
 * Checks which classes schedulePlanner.today() finds for the campus day of a given instant, and
 * what it says about the running and the next one. Rows write instants, courses and expected plans
 * as short texts: at() and coursesFrom() turn the input into objects, and the shown() overloads
 * turn the plan back into text to compare. One table walks through the sample timetable at chosen
 * moments, another keeps the moment fixed and varies the courses. The remaining tests cover a
 * missing or foreign calendar, a late start of classes and a day off.
 */
#include "campus_fixtures.h"
#include "support/test_main.h"

#include "features/campus/domain/campus_time.h"
#include "features/campus/domain/schedule_planner.h"

#include <QDateTime>
#include <QTest>

using namespace qihe;
using namespace qihe::campus;
using namespace std::chrono_literals;

namespace {

// An instant from "2025-03-02T15:59:59Z" (UTC) or from a campus wall-clock reading
// "2025-03-10 08:00" / "2025-03-10 11:39:59".
async::Instant at(const QString &text)
{
    // The trailing "Z" alone tells the two forms apart; a text without it is read as campus time.
    if (text.endsWith(u'Z')) {
        const QDateTime utc = QDateTime::fromString(text, Qt::ISODate);
        Q_ASSERT(utc.isValid() && utc.timeSpec() == Qt::UTC);
        return async::Instant(std::chrono::milliseconds(utc.toMSecsSinceEpoch()));
    }
    const auto date = parseDateText(text.left(10));
    Q_ASSERT(date);
    // Position 11 follows the ten characters of the date and one blank. Seconds are optional:
    // "08:00" gives two parts and "07:59:59" three.
    const QStringList clock = text.mid(11).split(u':');
    const auto seconds = std::chrono::hours(clock[0].toInt()) + std::chrono::minutes(clock[1].toInt())
        + std::chrono::seconds(clock.size() > 2 ? clock[2].toInt() : 0);
    // The campus wall clock is UTC+8: written out here rather than taken from the code under test.
    return async::Instant(std::chrono::sys_days(date->time_since_epoch())) + seconds - 8h;
}

QString wallClock(async::Instant t)
{
    // Shifts the instant by 8 hours and drops the whole days, so 00:00 UTC prints as 08:00.
    // Seconds are cut off, not rounded.
    const auto campus = t + 8h;
    const std::chrono::hh_mm_ss clock(campus - std::chrono::floor<std::chrono::days>(campus));
    return QStringLiteral("%1:%2")
        .arg(clock.hours().count(), 2, 10, QLatin1Char('0'))
        .arg(clock.minutes().count(), 2, 10, QLatin1Char('0'));
}

QString shown(const std::optional<CourseOccurrence> &occurrence)
{
    // A missing occurrence prints as "-", whereas an empty list in the overloads below prints as
    // an empty text.
    if (!occurrence)
        return QStringLiteral("-");
    return wallClock(occurrence->start()) + u'-' + wallClock(occurrence->end()) + u' '
        + occurrence->course().title();
}

QString shown(const QList<CourseOccurrence> &occurrences)
{
    QStringList parts;
    for (const CourseOccurrence &occurrence : occurrences)
        parts.append(shown(std::optional(occurrence)));
    return parts.join(QStringLiteral(", "));
}

QString shown(const QList<ScheduleCourse> &courses)
{
    QStringList titles;
    for (const ScheduleCourse &course : courses)
        titles.append(course.title());
    return titles.join(QStringLiteral(", "));
}

// Courses written "day|title|weeks|sections[|teacher[|location]]", separated by ";".
QList<ScheduleCourse> coursesFrom(const QString &text)
{
    QList<ScheduleCourse> courses;
    // Skipping empty parts makes an empty text give no courses at all.
    for (const QString &entry : text.split(u';', Qt::SkipEmptyParts)) {
        // The first four parts are required, as they are indexed directly; teacher and location
        // have defaults. The constructor takes the teacher before weeks and sections, so the order
        // differs from that of the text.
        const QStringList f = entry.split(u'|');
        courses.append(ScheduleCourse(f[0], f[1], f.value(4, QStringLiteral("王老师")), f[2], f[3],
            f.value(5, QStringLiteral("致远楼301"))));
    }
    return courses;
}

// The sample timetable (five weekly classes, 20 weeks from Monday 2025-02-24, a day off on
// 2025-04-04, Sunday 2025-04-27 following Friday 2025-05-02).
const Schedule &sample()
{
    // Loaded on first use and then shared by all tests, which works because it is const.
    static const Schedule schedule = Schedule::fromJson(fixtures::load("schedule.json"));
    return schedule;
}

// A failed QCOMPARE or QVERIFY here returns from this helper only, but the test is still recorded
// as failed.
void verifyPlan(const DaySchedule &plan, async::Instant now)
{
    // Every class of the plan lies on the campus day of `now`, in start order.
    for (qsizetype k = 0; k < plan.courses().size(); ++k) {
        QCOMPARE(campusDate(plan.courses()[k].start()), campusDate(now));
        if (k > 0)
            QVERIFY(plan.courses()[k - 1].start() <= plan.courses()[k].start());
    }
    if (plan.current())
        QVERIFY(plan.current()->isOngoing(now));
    // Strictly later than now: a class that starts at this very instant is the current one, not
    // the next.
    if (plan.next())
        QVERIFY(plan.next()->start() > now);
}

} // namespace

// The plan of one campus day from the timetable and its term calendar.
class TestSchedulePlanner : public QObject
{
    Q_OBJECT

private slots:
    // clang-format off
    void sampleDays_data()
    {
        QTest::addColumn<QString>("now");
        QTest::addColumn<QString>("status");
        // Weeks count from 1, so 0 is free to mean that the plan has no week.
        QTest::addColumn<int>("week"); // 0: none
        QTest::addColumn<QString>("classes");
        QTest::addColumn<QString>("current");
        QTest::addColumn<QString>("next");
        const QString maths = QStringLiteral("08:00-09:40 高等数学A(下)");
        const QString english = QStringLiteral("10:00-11:40 大学英语(二)");
        // Physics covers both morning periods, so it prints as one class across the break from
        // 09:40 to 10:00.
        const QString physics = QStringLiteral("08:00-11:40 大学物理");
        const QString policy = QStringLiteral("19:00-20:40 形势与政策");
        const QString both = maths + QStringLiteral(", ") + english;

        // Term edges, by campus date.
        QTest::addRow("day before week 1") << "2025-02-23 12:00" << "outsideTerm" << 0 << "" << "-" << "-";
        QTest::addRow("first Monday") << "2025-02-24 07:00" << "upcoming" << 1 << both << "-" << maths;
        // Twenty weeks are 140 days, so a term starting on Monday 2025-02-24 ends on Sunday
        // 2025-07-13.
        QTest::addRow("last day of the term") << "2025-07-13 12:00" << "noClasses" << 20 << "" << "-" << "-";
        QTest::addRow("day after the term") << "2025-07-14 07:00" << "outsideTerm" << 0 << "" << "-" << "-";
        // 16 June is 112 days after the first Monday, 16 full weeks, hence week 17: still in the
        // term, but with no class left.
        QTest::addRow("week 17 beyond the courses") << "2025-06-16 07:00" << "noClasses" << 17 << "" << "-" << "-";
        // Campus midnight is 16:00 UTC, whatever the device's zone.
        QTest::addRow("Sunday 23:59:59 campus") << "2025-03-02T15:59:59Z" << "noClasses" << 1 << "" << "-" << "-";
        QTest::addRow("Monday 00:00 campus") << "2025-03-02T16:00:00Z" << "upcoming" << 2 << maths << "-" << maths;
        QTest::addRow("Monday 23:59:59 campus") << "2025-03-03T15:59:59Z" << "finished" << 2 << maths << "-" << "-";
        // Odd weeks only for English: week 2 has maths alone, week 3 both.
        QTest::addRow("before the first class") << "2025-03-10 07:59:59" << "upcoming" << 3 << both << "-" << maths;
        // A class includes its start and excludes its end: 08:00 and 09:39:59 are inside it, 09:40
        // already belongs to the break.
        QTest::addRow("first class starts") << "2025-03-10 08:00" << "inClass" << 3 << both << maths << english;
        QTest::addRow("last second of a class") << "2025-03-10 09:39:59" << "inClass" << 3 << both << maths << english;
        QTest::addRow("break between classes") << "2025-03-10 09:40" << "upcoming" << 3 << both << "-" << english;
        QTest::addRow("last class running") << "2025-03-10 11:00" << "inClass" << 3 << both << english << "-";
        QTest::addRow("all classes over") << "2025-03-10 11:40" << "finished" << 3 << both << "-" << "-";
        // Periods 5-6 and 7-8 held back to back are one class; even weeks to 8, then every week.
        QTest::addRow("even week 2") << "2025-03-05 07:00" << "upcoming" << 2 << "14:00-17:40 数据结构" << "-" << "14:00-17:40 数据结构";
        QTest::addRow("odd week 3") << "2025-03-12 07:00" << "noClasses" << 3 << "" << "-" << "-";
        QTest::addRow("odd week 9 after the even weeks") << "2025-04-23 15:00" << "inClass" << 9 << "14:00-17:40 数据结构" << "14:00-17:40 数据结构" << "-";
        // By noon physics is over and the evening class is still to come, so the status is
        // upcoming with nothing current.
        QTest::addRow("listed week 3") << "2025-03-14 12:00" << "upcoming" << 3 << physics + ", " + policy << "-" << policy;
        QTest::addRow("unlisted week 4") << "2025-03-21 12:00" << "finished" << 4 << physics << "-" << "-";
        // A day off has no classes; a swapped Sunday follows Friday 2025-05-02 of week 10 (not
        // the listed week 9, so no policy class) and reports its own week 9.
        QTest::addRow("day off on a Friday") << "2025-04-04 09:00" << "noClasses" << 6 << "" << "-" << "-";
        QTest::addRow("Sunday follows Friday") << "2025-04-27 09:00" << "inClass" << 9 << physics << physics << "-";
        QTest::addRow("the Friday itself") << "2025-05-02 07:00" << "upcoming" << 10 << physics << "-" << physics;
    }
    // clang-format on

    void sampleDays()
    {
        QFETCH(QString, now);
        QFETCH(QString, status);
        QFETCH(int, week);
        QFETCH(QString, classes);
        QFETCH(QString, current);
        QFETCH(QString, next);
        const async::Instant instant = at(now);
        const DaySchedule plan = schedulePlanner.today(sample(), sample().calendar(), instant);
        QCOMPARE(nameOf(plan.status()), status);
        QCOMPARE(plan.week().value_or(0), week);
        QCOMPARE(shown(plan.courses()), classes);
        // Every text of the sample can be read, so no course may be left unresolved on any of
        // these days.
        QCOMPARE(shown(plan.unresolved()), QString());
        QCOMPARE(shown(plan.current()), current);
        QCOMPARE(shown(plan.next()), next);
        verifyPlan(plan, instant);
    }

    // clang-format off
    void courseTexts_data()
    {
        // Planned on Monday 2025-03-10 (week 3) at 10:30 campus time, with the sample periods
        // 1-2 08:00-09:40, 3-4 10:00-11:40, 5-6 14:00-15:40, 7-8 16:00-17:40, 9-10 19:00-20:40.
        QTest::addColumn<QString>("courses");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("classes");
        QTest::addColumn<QString>("unresolved");
        QTest::addColumn<QString>("current");
        QTest::addRow("whole periods joined") << "星期一|甲|1-16|1-4" << "inClass" << "08:00-11:40 甲" << "" << "08:00-11:40 甲";
        // Section 1 is half of the period 1-2 and has no times of its own. The course is reported
        // as unresolved and makes the plan incomplete instead of being dropped.
        QTest::addRow("half a period") << "星期一|甲|1-16|1" << "incomplete" << "" << "甲" << "-";
        // Takes the second half of one period and the first half of the next, so neither period is
        // covered in full.
        QTest::addRow("period split across runs") << "星期一|甲|1-16|2-3" << "incomplete" << "" << "甲" << "-";
        QTest::addRow("section without a period") << "星期一|甲|1-16|11-12" << "incomplete" << "" << "甲" << "-";
        // Separate runs become separate classes of the same course. At 10:30 the first is over and
        // the second starts at 14:00, hence upcoming.
        QTest::addRow("two runs") << "星期一|甲|1-16|1-2,5-6" << "upcoming" << "08:00-09:40 甲, 14:00-15:40 甲" << "" << "-";
        QTest::addRow("chain of sections") << "星期一|甲|1-16|1-2-3-4" << "inClass" << "08:00-11:40 甲" << "" << "08:00-11:40 甲";
        QTest::addRow("unreadable sections") << "星期一|甲|1-16|第1-2节" << "incomplete" << "" << "甲" << "-";
        // An unreadable part matters only if the readable ones leave today possible. Week 3 lies
        // in 1-16, so this course may be today's; with weeks 4-16 in the next row it cannot be.
        QTest::addRow("unreadable day, week listed") << "Mon|甲|1-16|1-2" << "incomplete" << "" << "甲" << "-";
        QTest::addRow("unreadable day, week not listed") << "Mon|甲|4-16|1-2" << "noClasses" << "" << "" << "-";
        // The same the other way round: the weeks cannot be read, but Tuesday already rules the
        // course out.
        QTest::addRow("unreadable weeks, other day") << "星期二|甲|第1-16周|1-2" << "noClasses" << "" << "" << "-";
        QTest::addRow("unreadable weeks, this day") << "星期一|甲|第1-16周|1-2" << "incomplete" << "" << "甲" << "-";
        QTest::addRow("week not listed, sections broken") << "星期一|甲|4-16|x" << "noClasses" << "" << "" << "-";
        // "1" is read as Monday, and "3" as a single week.
        QTest::addRow("digit weekday") << "1|甲|3|3-4" << "inClass" << "10:00-11:40 甲" << "" << "10:00-11:40 甲";
        QTest::addRow("even weeks skip week 3") << "星期一|甲|1-16双|3-4" << "noClasses" << "" << "" << "-";
        // Incomplete takes precedence over inClass in the status, but the running class is still
        // reported.
        QTest::addRow("unresolved beside a running class") << "星期一|甲|1-16|3-4;星期一|乙|1-16|1" << "incomplete" << "10:00-11:40 甲" << "乙" << "10:00-11:40 甲";
        QTest::addRow("sorted by start") << "星期一|晚|1-16|9-10;星期一|早|1-16|1-2" << "upcoming" << "08:00-09:40 早, 19:00-20:40 晚" << "" << "-";
        // Both start at 10:00, so the one listed first in the timetable stays first and becomes
        // the current class.
        QTest::addRow("equal starts keep timetable order") << "星期一|乙|1-16|3-4|李;星期一|甲|1-16|3-4|王" << "inClass" << "10:00-11:40 乙, 10:00-11:40 甲" << "" << "10:00-11:40 乙";
        // The texts differ in weekday, weeks and sections, but both give the same title, teacher,
        // place and time today, so one class remains.
        QTest::addRow("identical records once") << "星期一|甲|1-16|3-4;周一|甲|1-8|3-4节" << "inClass" << "10:00-11:40 甲" << "" << "10:00-11:40 甲";
        QTest::addRow("another teacher twice") << "星期一|甲|1-16|3-4|王;星期一|甲|1-16|3-4|李" << "inClass" << "10:00-11:40 甲, 10:00-11:40 甲" << "" << "10:00-11:40 甲";
        QTest::addRow("another room twice") << "星期一|甲|1-16|3-4|王|A;星期一|甲|1-16|3-4|王|B" << "inClass" << "10:00-11:40 甲, 10:00-11:40 甲" << "" << "10:00-11:40 甲";
        // The trailing blank counts as a different teacher, so both records stay.
        QTest::addRow("untrimmed teacher twice") << "星期一|甲|1-16|3-4|王;星期一|甲|1-16|3-4|王 " << "inClass" << "10:00-11:40 甲, 10:00-11:40 甲" << "" << "10:00-11:40 甲";
        QTest::addRow("no courses") << "" << "noClasses" << "" << "" << "-";
    }
    // clang-format on

    void courseTexts()
    {
        QFETCH(QString, courses);
        QFETCH(QString, status);
        QFETCH(QString, classes);
        QFETCH(QString, unresolved);
        QFETCH(QString, current);
        const Schedule schedule(sample().term(), coursesFrom(courses), sample().calendar(), QString());
        // Falls inside sections 3-4 (10:00-11:40) and after 1-2, so a row gets inClass or upcoming
        // through its sections alone.
        const async::Instant now = at(QStringLiteral("2025-03-10 10:30"));
        const DaySchedule plan = schedulePlanner.today(schedule, schedule.calendar(), now);
        QCOMPARE(nameOf(plan.status()), status);
        // The week comes from the calendar, so it is known even if no course can be placed.
        QCOMPARE(plan.week(), std::optional(3));
        QCOMPARE(shown(plan.courses()), classes);
        QCOMPARE(shown(plan.unresolved()), unresolved);
        QCOMPARE(shown(plan.current()), current);
        verifyPlan(plan, now);
    }

    void needsTheCalendarOfTheTerm()
    {
        const async::Instant now = at(QStringLiteral("2025-03-10 08:30"));
        const Schedule other(QStringLiteral("2024-2025-1"), sample().courses(), std::nullopt, QString());
        const DaySchedule expected(DayScheduleStatus::needsCalendar);
        // The sample schedule has a calendar of its own, yet the plan needs one: only the calendar
        // passed as an argument counts.
        QCOMPARE(schedulePlanner.today(sample(), std::nullopt, now), expected);
        // Here a calendar is given, but it belongs to another term than the schedule, which is
        // treated like having none.
        QCOMPARE(schedulePlanner.today(other, sample().calendar(), now), expected);
        QCOMPARE(textOf(expected.status()), QStringLiteral("DayScheduleStatus.needsCalendar"));
        QVERIFY(expected.courses().isEmpty() && expected.unresolved().isEmpty() && !expected.week()
            && !expected.current() && !expected.next());
    }

    void noClassesBeforeClassesStart()
    {
        // Week 1 counts, but classes start a week later.
        const Json reply = fixtures::patched(
            fixtures::load("schedule.json"), R"({"calendar": {"classesStartOn": "2025-03-03"}})");
        const Schedule schedule = Schedule::fromJson(reply);
        // Without a calendar the plans below would be needsCalendar, so this makes sure that the
        // patched one was read.
        QVERIFY(schedule.calendar());
        const DaySchedule firstMonday
            = schedulePlanner.today(schedule, schedule.calendar(), at(u"2025-02-24 08:30"_qs));
        // The unpatched sample has classes on this Monday. With the later start the plan holds
        // nothing but week 1, so weeks still count from the start of the term.
        QCOMPARE(firstMonday, DaySchedule(DayScheduleStatus::noClasses, {.week = 1}));
        const DaySchedule secondMonday
            = schedulePlanner.today(schedule, schedule.calendar(), at(u"2025-03-03 08:30"_qs));
        // The start date itself is included: on 3 March the Monday class is already running at
        // 08:30.
        QCOMPARE(secondMonday.status(), DayScheduleStatus::inClass);
    }

    void dayOffWinsOverCourses()
    {
        // Even with courses on that weekday, a day off plans nothing but its week.
        const DaySchedule plan
            = schedulePlanner.today(sample(), sample().calendar(), at(u"2025-04-04 08:30"_qs));
        // 4 April is 39 days after the first Monday, five full weeks and four days, hence week 6.
        QCOMPARE(plan, DaySchedule(DayScheduleStatus::noClasses, {.week = 6}));
    }
};

QIHE_TEST_GUILESS_MAIN(TestSchedulePlanner)
#include "tst_schedule_planner.moc"
