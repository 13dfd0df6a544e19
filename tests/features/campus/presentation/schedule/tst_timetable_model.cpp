// The timetable's term model, week grid geometry, day list and course colours over small,
// hand-written timetables and the sample reply (whose term has a day off and a Sunday that
// follows a Friday's timetable).
#include "support/test_main.h"
#include "timetable_fixtures.h"

#include "features/campus/domain/campus_fixtures.h"
#include "features/campus/domain/schedule_planner.h"
#include "features/campus/presentation/schedule/course_colors.h"
#include "features/campus/presentation/schedule/schedule_day_view.h"
#include "features/campus/presentation/schedule/term_model.h"
#include "features/campus/presentation/schedule/week_grid_layout.h"

#include <QTest>

using namespace qihe;
using namespace qihe::campus;
using namespace qihe::testing::timetable;

namespace {

Schedule sample()
{
    return Schedule::fromJson(fixtures::load("schedule.json"));
}

TermModel sampleAt(const char *now)
{
    const Schedule term = sample();
    return TermModel(term.calendar(), at(now), term);
}

// One text per row, title and start, such as "高等数学A(下) 08:00". A row with an empty start text
// shows "-", so a lost time makes a comparison fail visibly.
QStringList titles(const QList<ClassRow> &rows)
{
    QStringList out;
    for (const ClassRow &row : rows)
        out.append(row.course.title() + u' ' + (row.startText.isEmpty() ? QStringLiteral("-") : row.startText));
    return out;
}

// One letter per row in list order: C for in progress, P for past, N for anything else. "PC" is a
// finished class followed by one being held.
QString states(const QList<ClassRow> &rows)
{
    QString out;
    for (const ClassRow &row : rows)
        out += row.state == ClassState::current ? u'C' : row.state == ClassState::past ? u'P' : u'N';
    return out;
}

using Spans = QList<QPair<int, int>>;


} // namespace

// The present is handed to each model as a fixed instant, so results do not depend on the day the
// tests run. A slot ending in _data fills the table for the slot of the same name, which Qt Test
// then runs once per row.
class TimetableModelTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Four weeks from Monday 24 February end on Sunday 23 March, so the rows stand on both sides
    // of each end of the term. Week 2's Sunday is 7 + 6 = 13 days after the first Monday, 9 March.
    void weeksOfTheTerm_data()
    {
        QTest::addColumn<QString>("calendarTerm"); // empty: no calendar
        QTest::addColumn<QString>("now");
        QTest::addColumn<bool>("hasCalendar");
        QTest::addColumn<int>("currentWeek"); // 0: none
        QTest::addColumn<int>("clampLow");
        QTest::addColumn<int>("clampHigh");
        QTest::addColumn<QString>("firstDay");
        QTest::addColumn<QString>("secondSunday");

        // 5 March is 9 days after the first Monday; 9 / 7 gives one full week, so this is week 2.
        QTest::addRow("inside the term") << "T" << "2025-03-05 09:00" << true << 2 << 1 << 4 << "2025-02-24"
                                         << "2025-03-09";
        QTest::addRow("before the term") << "T" << "2025-02-23 23:59" << true << 0 << 1 << 4 << "2025-02-24"
                                         << "2025-03-09";
        QTest::addRow("last day of the term") << "T" << "2025-03-23 23:59" << true << 4 << 1 << 4
                                              << "2025-02-24" << "2025-03-09";
        QTest::addRow("after the term") << "T" << "2025-03-24 00:00" << true << 0 << 1 << 4 << "2025-02-24"
                                        << "2025-03-09";
        // The schedule belongs to term "T", so a calendar of term "U" is left aside: the model has
        // no weeks or dates, exactly as when no calendar is given.
        QTest::addRow("calendar of another term") << "U" << "2025-03-05 09:00" << false << 0 << 1 << 1 << ""
                                                  << "";
        QTest::addRow("no calendar") << "" << "2025-03-05 09:00" << false << 0 << 1 << 1 << "" << "";
    }
    void weeksOfTheTerm()
    {
        QFETCH(QString, calendarTerm);
        QFETCH(QString, now);
        std::optional<AcademicCalendar> given;
        if (!calendarTerm.isEmpty())
            given = calendar(twoPeriods(), 4, "2025-02-24", {}, calendarTerm.toLatin1().constData());
        const TermModel model(given, at(now.toLatin1().constData()), schedule({}));

        QTEST(model.hasCalendar(), "hasCalendar");
        QTEST(model.currentWeek().value_or(0), "currentWeek");
        // 0 and 5 lie one step outside weeks 1 to 4 and are pulled back to 1 and 4. Without a
        // calendar both become 1, the one week such a model has.
        QTEST(model.clampWeek(0), "clampLow");
        QTEST(model.clampWeek(5), "clampHigh");
        const auto text = [](std::optional<CampusDate> d) { return d ? dateText(*d) : QString(); };
        QTEST(text(model.dateOf(1, 1)), "firstDay");
        QTEST(text(model.dateOf(2, 7)), "secondSunday");
    }

    // Every day list and every count shows exactly what the planner plans for that date: odd and
    // even weeks, the day off, the Sunday that follows a Friday, the term's first day.
    void dayListFollowsThePlanner_data()
    {
        QTest::addColumn<int>("week");
        QTest::addColumn<int>("day");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("banner");
        QTest::addColumn<QString>("notice");
        QTest::addColumn<QStringList>("rows");

        QTest::addRow("odd week Monday") << 1 << 1 << "2月24日 周一" << "" << ""
                                         << QStringList {"高等数学A(下) 08:00", "大学英语(二) 10:00"};
        // 大学英语(二) is missing here because it meets in odd weeks only.
        QTest::addRow("even week Monday") << 2 << 1 << "3月3日 周一" << "" << ""
                                          << QStringList {"高等数学A(下) 08:00"};
        QTest::addRow("even week Wednesday") << 2 << 3 << "3月5日 周三" << "" << ""
                                             << QStringList {"数据结构 14:00"};
        QTest::addRow("odd week Wednesday") << 3 << 3 << "3月12日 周三" << "" << "这天没有课" << QStringList {};
        // Week 6's Friday is 5 × 7 + 4 = 39 days after 24 February, 4 April. A day off has both a
        // banner with its reason and a notice in place of the rows.
        QTest::addRow("day off") << 6 << 5 << "4月4日 周五" << "清明节 · 停课" << "今日停课" << QStringList {};
        QTest::addRow("Sunday on a Friday's timetable")
            << 9 << 7 << "4月27日 周日" << "劳动节调休 · 按5月2日 周五的课表上课" << ""
            << QStringList {"大学物理 08:00"};
        // The Sunday in week 9 borrows this date's timetable without taking it away: 大学物理 is held
        // on both days.
        QTest::addRow("the Friday itself") << 10 << 5 << "5月2日 周五" << "" << ""
                                           << QStringList {"大学物理 08:00"};
    }
    void dayListFollowsThePlanner()
    {
        QFETCH(int, week);
        QFETCH(int, day);
        const TermModel model = sampleAt("2025-03-04 10:30");
        const ScheduleDayView view = ScheduleDayView::of(model, week, day);
        QTEST(view.title, "title");
        QTEST(view.banner, "banner");
        QTEST(view.notice, "notice");
        QTEST(titles(view.rows), "rows");

        // Asks the planner directly for the same date, at campus noon, so the model's count is
        // checked against its source and not only against the table above.
        const DaySchedule planned
            = schedulePlanner.today(model.schedule(), model.calendar(), classTime(*model.dateOf(week, day), 12 * 60));
        QCOMPARE(model.classCount(week, day), int(planned.courses().size()));
        // The trailing text counts the rows, "2 节" for two, and stays empty on a day without rows
        // instead of reading "0 节".
        QCOMPARE(view.trailing, view.rows.isEmpty() ? QString() : QStringLiteral("%1 节").arg(view.rows.size()));
    }

    void weekendColumnsAppearOnlyWithWeekendClasses()
    {
        // 22 April is the Tuesday of week 9, the week whose Sunday has classes. Week 8 has none at
        // the weekend and keeps five columns.
        const TermModel model = sampleAt("2025-04-22 09:00");
        QCOMPARE(WeekGridLayout::compute(model, 8, 390).days, 5);
        const WeekGridLayout makeUpWeek = WeekGridLayout::compute(model, 9, 390);
        QCOMPARE(makeUpWeek.days, 7);
        // Seven columns may be as narrow as 44 points, where five need 52 at normal text size.
        // Today's column counts from 1, so Tuesday is 2, and a week that does not contain today
        // has none.
        QCOMPARE(makeUpWeek.minDayWidth, 44.0);
        QCOMPARE(makeUpWeek.todayColumn, std::optional<int>(2));
        QCOMPARE(WeekGridLayout::compute(model, 8, 390).todayColumn, std::nullopt);
    }

    // With an empty reason the banner starts at the ruling itself: "停课", not " · 停课" with a
    // dangling separator.
    void dayBannersWithoutReasons_data()
    {
        QTest::addColumn<bool>("dayOff");
        QTest::addColumn<QString>("banner");
        QTest::addColumn<QString>("notice");
        QTest::addRow("day off") << true << "停课" << "今日停课";
        QTest::addRow("moved day") << false << "调课 · 按2月24日 周一的课表上课" << "";
    }
    void dayBannersWithoutReasons()
    {
        QFETCH(bool, dayOff);
        // Tuesday of week 2 is either off or follows week 1's Monday.
        const CalendarDateOverride entry(date("2025-03-04"),
            dayOff ? std::nullopt : std::optional(date("2025-02-24")), QString());
        // The present is 1 March, in week 1, so the page tested is not today's. The notice for a
        // day off still reads "今日停课".
        const TermModel model(calendar(twoPeriods(), 4, "2025-02-24", {entry}), at("2025-03-01 12:00"),
            schedule({course("周一", "线性代数", "1-4", "1-2")}));
        const ScheduleDayView view = ScheduleDayView::of(model, 2, 2);
        QTEST(view.banner, "banner");
        QTEST(view.notice, "notice");
        // The only course meets on Mondays, so Tuesday has a row only when it follows a Monday's
        // timetable.
        QCOMPARE(int(view.rows.size()), dayOff ? 0 : 1);
    }

    void beforeClassesStart()
    {
        // The term's weeks count from 24 February but classes begin on 3 March, so all of week 1
        // comes before them. The first assertion is the telling one: the course names week 1 and
        // Monday, yet that page says classes have not begun. From week 2 on, the notice depends on
        // the day's classes again.
        const TermModel model(calendar(twoPeriods(), 4, "2025-03-03"), at("2025-02-25 09:00"),
            schedule({course("周一", "线性代数", "1-4", "1-2")}));
        QCOMPARE(ScheduleDayView::of(model, 1, 1).notice, QStringLiteral("尚未开课"));
        QCOMPARE(ScheduleDayView::of(model, 1, 2).notice, QStringLiteral("尚未开课"));
        QCOMPARE(ScheduleDayView::of(model, 2, 1).notice, QString());
        QCOMPARE(ScheduleDayView::of(model, 2, 2).notice, QStringLiteral("这天没有课"));
    }

    // Classes are faded or marked in progress only on today's page, by the model's now.
    void classStatesOnTodaysPage_data()
    {
        QTest::addColumn<QString>("now");
        QTest::addColumn<int>("day");
        QTest::addColumn<QString>("states");
        // A class is current from its first minute up to, but not including, its end, and past
        // only once the end has gone by. At 09:40 exactly the first class is therefore neither,
        // which shows as N.
        QTest::addRow("before the first class") << "2025-02-24 07:59" << 1 << "NN";
        QTest::addRow("first class starts") << "2025-02-24 08:00" << 1 << "CN";
        QTest::addRow("first class ends this minute") << "2025-02-24 09:40" << 1 << "NN";
        QTest::addRow("a minute after it ended") << "2025-02-24 09:41" << 1 << "PN";
        QTest::addRow("second class in progress") << "2025-02-24 10:30" << 1 << "PC";
        QTest::addRow("evening") << "2025-02-24 20:00" << 1 << "PP";
        // Both classes were over on Monday, but Monday's page is not today's on Tuesday, so
        // nothing on it is faded.
        QTest::addRow("another day, same hour") << "2025-02-25 10:30" << 1 << "NN";
    }
    void classStatesOnTodaysPage()
    {
        QFETCH(QString, now);
        QFETCH(int, day);
        const TermModel model(calendar(), at(now.toLatin1().constData()),
            schedule({course("周一", "高数", "1-4", "1-2"), course("周一", "英语", "1-4", "3-4")}));
        QTEST(states(ScheduleDayView::of(model, 1, day).rows), "states");
    }

    // The class lasts 100 minutes, 6000 seconds: 2000 / 6000 is 33.3%, shown as 33, and 3030 /
    // 6000 is 50.5%, shown as 51. Instants before the start or after the end are held at 0% and
    // 100%.
    void progressOfTheClassInProgress_data()
    {
        QTest::addColumn<int>("secondsIn");
        QTest::addColumn<QString>("label");
        QTest::addRow("start") << 0 << "本节课已进行 0%";
        QTest::addRow("a third") << 2000 << "本节课已进行 33%";
        QTest::addRow("half up") << 3030 << "本节课已进行 51%";
        QTest::addRow("before the start") << -60 << "本节课已进行 0%";
        QTest::addRow("past the end") << 7000 << "本节课已进行 100%";
    }
    void progressOfTheClassInProgress()
    {
        QFETCH(int, secondsIn);
        const async::Instant start = at("2025-02-24 08:00");
        const CourseOccurrence occurrence(course("1", "x", "", ""), start, start + std::chrono::minutes(100));
        const double fraction = classProgress(occurrence, start + std::chrono::seconds(secondsIn));
        QVERIFY(fraction >= 0 && fraction <= 1);
        QTEST(classProgressLabel(fraction), "label");
        // Exact halves round up: 12.5 becomes 13 and 0.5 becomes 1. Rounding halves to the even
        // neighbour would give 12 and 0.
        QCOMPARE(classProgressLabel(0.125), QStringLiteral("本节课已进行 13%"));
        QCOMPARE(classProgressLabel(0.005), QStringLiteral("本节课已进行 1%"));
    }

    void unplaceableClasses()
    {
        // Sections 1-3 are held only partly by the periods 1-2 and 3-4; a weekday nobody can
        // read is reported by the planner on each of the seven days.
        const TermModel model(calendar(), at("2025-02-24 09:00"),
            schedule({course("周一", "线性代数", "1-4", "1-3", "致远楼301", "王老师"),
                course("周八", "体育", "1-2", "1-2"), course("周二", "英语", "1-4", "3-4")}));
        // Week 1 counts 线性代数 once and 体育 once for each of seven days, 8 in all. 体育 runs in weeks
        // 1-2 only, so week 3 is left with the one.
        QCOMPARE(model.unresolved(1), 1 + 7);
        QCOMPARE(model.unresolved(3), 1);
        const ScheduleDayView monday = ScheduleDayView::of(model, 1, 1);
        // Classes without a usable time are still listed, with "待定" where the start would stand,
        // so that the student does not miss them.
        QCOMPARE(titles(monday.rows), (QStringList {"线性代数 待定", "体育 待定"}));
        QVERIFY(monday.rows[0].unresolved);
        QCOMPARE(monday.rows[0].meta, QStringLiteral("致远楼301 · 第1-3节 · 1-4周 · 王老师"));
        // 体育 is reported on Tuesday as well, yet 英语 comes first: classes with a time precede those
        // without. A placed class leaves its weeks out of the meta line, while the undetermined
        // one above spells them out. Empty rooms and teachers leave no separator behind.
        QCOMPARE(ScheduleDayView::of(model, 1, 2).rows[0].meta, QStringLiteral("第3-4节"));
        const WeekGridLayout grid = WeekGridLayout::compute(model, 1, 390);
        // Only 英语 can be drawn in the grid. The note below counts the same 8 as unresolved(1), and
        // a week with nothing unresolved has an empty note.
        QCOMPARE(int(grid.blocks.size()), 1);
        QCOMPARE(grid.unresolvedNote(), QStringLiteral("另有 8 门课程时间无法确定，可在「当日」中查看。"));
        QCOMPARE(WeekGridLayout::compute(sampleAt("2025-03-04 10:30"), 1, 390).unresolvedNote(), QString());
    }

    // An evening period may end at midnight, which reads 00:00 on the next day: the class still
    // covers its row.
    void classEndingAtMidnight()
    {
        const TermModel model(calendar({SectionTime(1, 8 * 60, 9 * 60 + 40, 2), SectionTime(3, 22 * 60, 24 * 60, 4)}),
            at("2025-02-24 23:30"), schedule({course("周一", "天文观测", "1-4", "3-4")}));
        const QList<TermBlock> blocks = model.blocks(1);
        QCOMPARE(int(blocks.size()), 1);
        // With a calendar each period is one row, counted from 0, so sections 3-4 start and end in
        // row 1.
        QCOMPARE((std::array {blocks[0].startRow, blocks[0].endRow}), (std::array {1, 1}));
        QCOMPARE(model.unresolved(1), 0);
    }

    void calendarWithoutPeriods()
    {
        // The empty list replaces the default two periods: the calendar knows dates but not when a
        // section is held.
        const TermModel model(calendar({}), at("2025-02-24 09:00"),
            schedule({course("周一", "线性代数", "1-4", "1-2"), course("周三", "英语", "1-4", "9-10")}));
        // Rows fall back to single sections without times, up to the last one a course uses, here
        // 10. With no times to plan by, neither course becomes a block and both are counted as
        // unresolved.
        QCOMPARE(int(model.rows().size()), 10);
        QVERIFY(!model.rows().first().hasTimes());
        QVERIFY(model.blocks(1).isEmpty());
        QCOMPARE(model.unresolved(1), 2);
    }

    // Without a calendar: days by weekday, sorted by first section; unreadable weekdays or
    // sections are in no block and counted as unresolved.
    void weekdaysWithoutCalendar()
    {
        // 5 March 2025 is a Wednesday, the day most of these courses share. "单" and "1-16" are
        // week texts, which cannot choose a date without a calendar.
        const TermModel model(std::nullopt, at("2025-03-05 09:00"),
            schedule({course("周三", "英语", "单", "3-4"), course("周三", "体育", "1-16", "??"),
                course("周三", "高数", "1-16", "1-2", "教学楼A101教室"), course("星期八", "无日", "1-16", "1-2"),
                course("周五", "晚课", "1-16", "11-12"), course("周三", "物理", "1-16", "1-2")}));
        QStringList wednesday;
        for (const ScheduleCourse &c : model.plainDay(3))
            wednesday.append(c.title());
        // 高数 and 物理 both begin at section 1 and keep the order they were given in; 体育, whose
        // sections cannot be read, goes last.
        QCOMPARE(wednesday, (QStringList {"高数", "物理", "英语", "体育"}));
        QCOMPARE(int(model.rows().size()), 12);
        // The two are 体育, with unreadable sections, and 无日, with an unreadable weekday. The week
        // asked for makes no difference without a calendar, nor does it in the next three checks:
        // 体育 still counts among Wednesday's four, and week 7's Wednesday is today.
        QCOMPARE(model.unresolved(5), 2);
        QCOMPARE(model.classCount(9, 3), 4);
        QVERIFY(model.isToday(7, 3));
        QVERIFY(!model.isToday(1, 4));
        QCOMPARE(model.clampWeek(9), 1);

        // Blocks keep the order of the courses given, with 体育 and 无日 left out, so 高数 is the
        // second. Each section is a row of its own here, so sections 1-2 cover rows 0 to 1, where
        // a calendar's period would make them one row.
        const QList<TermBlock> blocks = model.blocks(1);
        QCOMPARE(int(blocks.size()), 4);
        QCOMPARE(blocks[1].course.title(), QStringLiteral("高数"));
        QCOMPARE((std::array {blocks[1].weekday, blocks[1].startRow, blocks[1].endRow}), (std::array {3, 0, 1}));

        const ScheduleDayView view = ScheduleDayView::of(model, 1, 3);
        QCOMPARE(view.title, QStringLiteral("周三"));
        QCOMPARE(view.rows[0].startText, QString());
        // Without dates the page cannot tell whether the class is held this week, so the meta line
        // carries its weeks and the start text is empty.
        QCOMPARE(view.rows[0].meta, QStringLiteral("教学楼A101教室 · 第1-2节 · 1-16周"));
        QCOMPARE(view.banner, QString());
        QCOMPARE(ScheduleDayView::of(model, 1, 6).notice, QStringLiteral("这天没有课"));

        const WeekGridLayout grid = WeekGridLayout::compute(model, 1, 390);
        // The grid marks neither today's column nor the time of day without a calendar, even
        // though isToday() answers by weekday.
        QCOMPARE(grid.todayColumn, std::nullopt);
        QCOMPARE(grid.nowOffset, std::nullopt);
    }

    // Both ends of a span belong to it, so {0, 1} and {1, 2} collide in row 1 while {0, 1} and {2,
    // 3} do not. Blocks linked by such collisions form a cluster and share one lane count.
    void lanes_data()
    {
        QTest::addColumn<Spans>("rows");
        QTest::addColumn<Spans>("lanes"); // (lane, count) per block
        QTest::addRow("same rows") << Spans {{0, 1}, {0, 1}}
                                   << Spans {{0, 2}, {1, 2}};
        // The third block starts at row 2, after the first has ended, and takes lane 0 again. The
        // first and third never meet, but the second joins them into one cluster, so all are two
        // lanes wide.
        QTest::addRow("third reuses the first lane")
            << Spans {{0, 1}, {1, 2}, {2, 3}} << Spans {{0, 2}, {1, 2}, {0, 2}};
        QTest::addRow("rows that touch") << Spans {{0, 1}, {2, 3}}
                                         << Spans {{0, 1}, {0, 1}};
        QTest::addRow("rows that share one") << Spans {{0, 2}, {2, 3}}
                                             << Spans {{0, 2}, {1, 2}};
        // Lanes are given out by start row, the shorter block first on a tie: {0, 1} takes lane 0,
        // {0, 5} lane 1, and {4, 5} lane 0 once it is free. The answers come back in the order of
        // the input.
        QTest::addRow("given late first") << Spans {{4, 5}, {0, 5}, {0, 1}}
                                          << Spans {{0, 2}, {1, 2}, {0, 2}};
        // A cluster does not narrow the others: three blocks share row 0 in three lanes, and the
        // block in row 3 keeps the full width.
        QTest::addRow("two clusters") << Spans {{0, 0}, {0, 0}, {0, 0}, {3, 3}}
                                      << Spans {{0, 3}, {1, 3}, {2, 3}, {0, 1}};
    }
    void lanes()
    {
        QFETCH(Spans, rows);
        QList<RowSpan> blocks;
        for (const auto &[start, end] : rows)
            blocks.append(RowSpan {start, end});
        Spans placed;
        for (const GridLane &lane : assignLanes(blocks))
            placed.append({lane.lane, lane.count});
        QTEST(placed, "lanes");
    }

    void widths_data()
    {
        QTest::addColumn<double>("width");
        QTest::addColumn<double>("textScale");
        QTest::addColumn<bool>("overlap"); // two classes side by side on Monday
        QTest::addColumn<bool>("hint");
        QTest::addColumn<double>("margin");
        QTest::addColumn<double>("monday");
        QTest::addColumn<double>("tuesday");

        // The margins take 2 × 12 and the section column 32, which leaves 390 - 24 - 32 = 334
        // points, 66.8 for each of five days.
        QTest::addRow("phone, stretched") << 390.0 << 1.0 << false << false << 12.0 << 66.8 << 66.8;
        QTest::addRow("narrow phone, stretched") << 320.0 << 1.0 << false << false << 12.0 << 52.8 << 52.8;
        // Each lane needs 52 points, so Monday takes 104 and the week 104 + 4 × 52 = 312. Only 320
        // - 24 - 32 = 264 are there, so the grid scrolls and shows the hint.
        QTest::addRow("overlap needs two lanes") << 320.0 << 1.0 << true << true << 12.0 << 104.0 << 52.0;
        // The same 312 points fit into 334. The spare 22 are shared equally among the days, 4.4
        // each, not by lane: Monday gets 108.4 and the others 56.4.
        QTest::addRow("overlap fits on a phone") << 390.0 << 1.0 << true << false << 12.0 << 108.4 << 56.4;
        // The least width grows with the text: 52 × 1.3 = 67.6, and five of those make 338, just
        // over the 334 available.
        QTest::addRow("larger text scrolls") << 390.0 << 1.3 << false << true << 12.0 << 67.6 << 67.6;
        // The content stops at 720 points and the margins take the rest, (1000 - 720) / 2 = 140.
        // The days share 720 - 32 = 688.
        QTest::addRow("tablet keeps 720") << 1000.0 << 1.0 << false << false << 140.0 << 137.6 << 137.6;
    }
    void widths()
    {
        QFETCH(double, width);
        QFETCH(double, textScale);
        QFETCH(bool, overlap);
        QList<ScheduleCourse> courses {course("周一", "高数", "1-4", "1-2"), course("周二", "英语", "1-4", "3-4")};
        if (overlap)
            courses.append(course("周一", "物理", "1-4", "1-2"));
        const TermModel model(calendar(), at("2025-02-24 09:00"), schedule(courses));
        const WeekGridLayout grid = WeekGridLayout::compute(model, 1, width, textScale);
        QCOMPARE(grid.days, 5);
        QTEST(grid.showsHint, "hint");
        QTEST(grid.margin, "margin");
        QTEST(grid.dayWidths[0], "monday");
        QTEST(grid.dayWidths[1], "tuesday");
        QCOMPARE(grid.rowHeight, std::max(50.0, 50 * textScale));
        // A grid that does not scroll fills the inner width exactly, with no gap at the right.
        if (!grid.showsHint)
            QCOMPARE(grid.totalWidth, grid.innerWidth);
        // Tiles sit inside their lane, 2 points from its edges.
        const GridTile &first = grid.tiles[0];
        // The first tile is Monday's first row: 32 points of section column to its left and 46 of
        // header above it. With two lanes on a 390-point phone its width is 108.4 / 2 - 4 = 50.2.
        QCOMPARE(first.rect.x(), 32 + 2.0);
        QCOMPARE(first.rect.width(), grid.dayWidths[0] / first.lane.count - 4);
        QCOMPARE(first.rect.y(), 46 + 2.0);
        QCOMPARE(first.rect.height(), grid.rowHeight - 4);
    }

    // Rows are 50 points high and time runs evenly inside a period: 08:50 is 50 of 100 minutes,
    // half a row, 25 points. In the break the line rests at 50, where the next row begins. The
    // last period's end still has a line, a minute later there is none.
    void nowOffset_data()
    {
        QTest::addColumn<int>("minute");
        QTest::addColumn<double>("offset"); // -1: no line
        QTest::addRow("before the first period") << 7 * 60 + 59 << -1.0;
        QTest::addRow("first period starts") << 8 * 60 << 0.0;
        QTest::addRow("inside the first period") << 8 * 60 + 50 << 25.0;
        QTest::addRow("first period ends") << 9 * 60 + 40 << 50.0;
        QTest::addRow("break waits at the next row") << 9 * 60 + 50 << 50.0;
        QTest::addRow("last period ends") << 11 * 60 + 40 << 100.0;
        QTest::addRow("after the last period") << 11 * 60 + 41 << -1.0;
    }
    void nowOffset()
    {
        QFETCH(int, minute);
        QList<TermRow> rows {{"1-2", 8 * 60, 9 * 60 + 40}, {"3-4", 10 * 60, 11 * 60 + 40}};
        QTEST(nowOffsetAt(rows, 50, minute).value_or(-1), "offset");
        // Rows without times give the line nothing to measure against, so there is none at any
        // height.
        QCOMPARE(nowOffsetAt({{"1", std::nullopt, std::nullopt}}, 50, 9 * 60), std::nullopt);
    }

    void nowLineOnlyInTheCurrentWeek_data()
    {
        QTest::addColumn<QString>("now");
        QTest::addColumn<int>("week");
        QTest::addColumn<bool>("withCalendar");
        QTest::addColumn<double>("line"); // -1: none
        QTest::addColumn<bool>("inProgress");
        // 4 March is the Tuesday of week 2. At 08:50 the class is half over, which puts the line
        // at 25.
        QTest::addRow("this week in class") << "2025-03-04 08:50" << 2 << true << 25.0 << true;
        // The line stays visible through the break, but the tile is no longer in progress: the two
        // are decided separately.
        QTest::addRow("this week in the break") << "2025-03-04 09:50" << 2 << true << 50.0 << false;
        QTest::addRow("another week") << "2025-03-04 08:50" << 3 << true << -1.0 << false;
        // The week is the current one, but a Saturday without classes has no column, so there is
        // no place for the line.
        QTest::addRow("Saturday on five columns") << "2025-03-08 08:50" << 2 << true << -1.0 << false;
        QTest::addRow("no calendar") << "2025-03-04 08:50" << 1 << false << -1.0 << false;
    }
    void nowLineOnlyInTheCurrentWeek()
    {
        QFETCH(QString, now);
        QFETCH(int, week);
        QFETCH(bool, withCalendar);
        const TermModel model(withCalendar ? std::optional(calendar()) : std::nullopt,
            at(now.toLatin1().constData()), schedule({course("周二", "高数", "1-4", "1-2")}));
        const WeekGridLayout grid = WeekGridLayout::compute(model, week, 390);
        QTEST(grid.nowOffset.value_or(-1), "line");
        // The course meets on Tuesday in weeks 1-4 and is placed without a calendar too, so each
        // row of the table has a first tile to read.
        QTEST(grid.tiles.first().inProgress, "inProgress");
    }

    // The title gets the whole lines that fit above the room. In one row 36 - 18.125 leaves 17.875
    // points, one line of 14.95; without a room, 36 points hold two.
    void tileTitleLines_data()
    {
        QTest::addColumn<QString>("sections");
        QTest::addColumn<QString>("location");
        QTest::addColumn<double>("textScale");
        QTest::addColumn<int>("lines");
        // One row: 50 - 4 - 10 = 36 inside; a title line is 14.95, a room line 13.125 + 5.
        QTest::addRow("one row with a room") << "1-2" << "A101" << 1.0 << 1;
        QTest::addRow("one row without a room") << "1-2" << "" << 1.0 << 2;
        // Two rows give 100 - 4 - 10 = 86 points; less the room's 18.125 that is 67.875, which
        // holds four lines and not a fifth. At scale 1.3 the rows grow to 65 each along with the
        // text, so the count stays at four.
        QTest::addRow("two rows with a room") << "1-4" << "A101" << 1.0 << 4;
        QTest::addRow("two rows, larger text") << "1-4" << "A101" << 1.3 << 4;
    }
    void tileTitleLines()
    {
        QFETCH(QString, sections);
        QFETCH(QString, location);
        QFETCH(double, textScale);
        const TermModel model(calendar(), at("2025-02-24 07:00"),
            schedule({course("周一", "高等数学", "1-4", sections.toUtf8().constData(), location.toUtf8().constData())}));
        QTEST(WeekGridLayout::compute(model, 1, 390, textScale).tiles.first().titleLines, "lines");
    }

    // Plans are kept by the model, so the grid, the counts and the day lists of a week share seven
    // of them. Without that, each look at a day would run the planner again.
    void oneWeekPlansEachDayOnce()
    {
        int plans = 0;
        const Schedule term = sample();
        const TermModel model(term.calendar(), at("2025-03-04 10:30"), term,
            [&plans](const Schedule &s, const std::optional<AcademicCalendar> &c, async::Instant t) {
                ++plans;
                return schedulePlanner.today(s, c, t);
            });
        WeekGridLayout::compute(model, 2, 390);
        for (int day = 1; day <= 7; ++day) {
            model.classCount(2, day);
            ScheduleDayView::of(model, 2, day);
        }
        // Another width changes the geometry only and needs no new plan.
        WeekGridLayout::compute(model, 2, 320);
        QCOMPARE(plans, 7);
        // A day list plans just the day it shows: one more plan, not seven for week 3.
        ScheduleDayView::of(model, 3, 1);
        QCOMPARE(plans, 8);
    }

    // Today is planned at now (a class in progress is "current"); other days at campus noon.
    void plansTodayAtNowAndOtherDaysAtNoon()
    {
        const TermModel model = sampleAt("2025-02-24 08:30");
        QCOMPARE(model.plan(1, 1)->status(), DayScheduleStatus::inClass);
        // "Finished" does not mean the date is past. This Friday is still to come, but the planner
        // is asked at its noon, when its classes are over.
        QCOMPARE(model.plan(1, 5)->status(), DayScheduleStatus::finished);
        QCOMPARE(model.plan(2, 1)->status(), DayScheduleStatus::finished);
    }

    void courseColours_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<int>("index");
        QTest::addRow("empty title") << "" << 0;
        QTest::addRow("A") << "A" << 1;
        QTest::addRow("高等数学A(下)") << "高等数学A(下)" << 4;
        QTest::addRow("大学英语(二)") << "大学英语(二)" << 6;
        QTest::addRow("数据结构") << "数据结构" << 7;
        QTest::addRow("形势与政策") << "形势与政策" << 0;
        // Its hash is the smallest 32-bit integer, whose absolute value does not fit 32 bits.
        QTest::addRow("smallest hash") << QString::fromUtf16(u"\u0915\t\u001e\u000c\u0002") << 0;
    }
    void courseColours()
    {
        QFETCH(QString, title);
        QFETCH(int, index);
        // The index must lie in 0 to 7 whatever the sign of the hash. For the smallest 32-bit
        // integer the size is 2147483648, a multiple of 8, which gives 0.
        QCOMPARE(courseColorIndex(title), index);
        // Both tables are ordered by colour index, so a course keeps its place in the palette when
        // the theme changes. Reordering one of them would change the colours of existing courses.
        static const QRgb light[] = {0xFF1D6FD8, 0xFF0B8586, 0xFF5B5BD6, 0xFFB86E00, 0xFFC2416B, 0xFF2E8540,
            0xFF8A4FC7, 0xFF00788A};
        static const QRgb dark[] = {0xFF8AB4FF, 0xFF6FD6D2, 0xFFB2B0FF, 0xFFFFC266, 0xFFFF9EBB, 0xFF8CD99B,
            0xFFD3A8FF, 0xFF7FD3E3};
        QCOMPARE(courseInk(title, false).rgba(), light[index]);
        QCOMPARE(courseInk(title, true).rgba(), dark[index]);
        const QColor fill = courseFill(title, true);
        // rgb() leaves the alpha out, so this compares the colour alone: a fill is the course's
        // ink made translucent, 20% on dark and 11% on light. The alpha is checked in rounded
        // percents because QColor does not keep the fraction exactly.
        QCOMPARE(fill.rgb(), QColor::fromRgba(dark[index]).rgb());
        QCOMPARE(qRound(fill.alphaF() * 100), 20);
        QCOMPARE(qRound(courseFill(title, false).alphaF() * 100), 11);
    }
};

QIHE_TEST_GUILESS_MAIN(TimetableModelTest)

#include "tst_timetable_model.moc"
