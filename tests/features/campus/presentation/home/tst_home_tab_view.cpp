// What the home tab shows from one snapshot: the course card for every day status and countdown
// edge, its key across a change of class, the class progress, today's timeline rows at a class's
// exact start and end, the quick entries' figures and the greeting's salutation. Runs far from
// the campus's zone: campus times must not depend on the device's.
#include "features/campus/presentation/home/home_tab_view.h"
#include "support/test_main.h"

#include <QTest>

using namespace qihe;
using namespace qihe::campus;
using namespace qihe::campus::home;
using namespace std::chrono;

// The data tables below carry these types in their columns, which QTest handles by metatype. The
// macro specialises a Qt template, so it stands outside every namespace and takes fully qualified
// names.
Q_DECLARE_METATYPE(qihe::campus::HomeSnapshot)
Q_DECLARE_METATYPE(qihe::campus::DaySchedule)
Q_DECLARE_METATYPE(qihe::campus::home::EntryValue)

namespace {

// Tuesday 3 September 2024 on the campus clock.
async::Instant at(int h, int min, double s = 0)
{
    // The minutes count from midnight, and the seconds are added as microseconds so that fractions
    // survive: at(11, 39, 59.5) is minute 699 plus 59,500,000 µs.
    return classTime(local_days(year(2024) / 9 / 3), h * 60 + min)
        + duration_cast<microseconds>(duration<double>(s));
}

ScheduleCourse course(const QString &title, const QString &location = QStringLiteral("致远楼301"),
    const QString &teacher = QStringLiteral("王建国"), const QString &sections = QStringLiteral("1-2"))
{
    // The constructor takes its texts in another order than this helper: weekday, title, teacher,
    // weeks, sections, location. They are nearly all plain strings, so a swap would still compile.
    return ScheduleCourse(QStringLiteral("星期二"), title, teacher, QStringLiteral("1-16"), sections, location);
}

CourseOccurrence occurrence(const QString &title, async::Instant start, async::Instant end)
{
    return CourseOccurrence(course(title), start, end);
}

CampusFailure failure(const QString &message)
{
    return CampusFailure(CampusFailureKind::network, message);
}

// Only the number of courses matters here: the needs-calendar card prints it, or says that the
// term has none.
Schedule term(int courses)
{
    QList<ScheduleCourse> list;
    for (int i = 0; i < courses; ++i)
        list.append(course(QStringLiteral("课程%1").arg(i)));
    return Schedule(QStringLiteral("2024-2025-1"), list, std::nullopt, QString());
}

// A plan brings a loaded term schedule with it; with no plan the schedule resource keeps its
// default state.
HomeSnapshot snapshot(async::Instant now, std::optional<DaySchedule> today, int termCourses = 3)
{
    HomeSnapshot s;
    s.now = now;
    s.today = std::move(today);
    // Asks s.today, not the parameter, whose content has just been moved away.
    if (s.today) {
        s.schedule.phase = ResourcePhase::ready;
        s.schedule.data = term(termCourses);
    }
    return s;
}

// With `today` left empty, the card can rest only on the load's phase and failure. The two are set
// independently, so a retry can be modelled as loading with the old failure still present.
HomeSnapshot withoutPlan(ResourcePhase phase, std::optional<CampusFailure> failed)
{
    HomeSnapshot s;
    s.now = at(10, 0);
    s.schedule.phase = phase;
    s.schedule.failure = std::move(failed);
    return s;
}

// A day in class from 10:00 to 11:40 (now given), with `unplaced` courses that found no time.
DaySchedule inClass(async::Instant now, int unplaced = 0)
{
    // The same occurrence goes into the day's list and into `current`, as the running class is
    // also one of today's.
    const CourseOccurrence current = occurrence(QStringLiteral("高等数学"), at(10, 0), at(11, 40));
    DaySchedule::Contents parts;
    parts.week = 2;
    parts.courses = {current};
    parts.current = current;
    for (int i = 0; i < unplaced; ++i)
        parts.unresolved.append(course(QStringLiteral("待定课%1").arg(i)));
    Q_UNUSED(now);
    // Unplaced courses turn the status to incomplete while `current` stays set, which lets a row
    // check that a running class still wins over the incomplete-day message.
    return DaySchedule(unplaced > 0 ? DayScheduleStatus::incomplete : DayScheduleStatus::inClass, parts);
}

// The class lasts 100 minutes, so a start at 14:00 ends at 15:40. `current` stays empty: nothing
// is running before it.
DaySchedule upcoming(async::Instant start)
{
    const CourseOccurrence next = occurrence(QStringLiteral("大学英语"), start, start + minutes(100));
    DaySchedule::Contents parts;
    parts.week = 2;
    parts.courses = {next};
    parts.next = next;
    return DaySchedule(DayScheduleStatus::upcoming, parts);
}

// A day with no courses of either sort, for the statuses whose card or timeline depends on nothing
// but the status and the week.
DaySchedule plain(DayScheduleStatus status, std::optional<int> week = std::nullopt)
{
    DaySchedule::Contents parts;
    parts.week = week;
    return DaySchedule(status, parts);
}

template <typename T> ResourceState<T> ready(T data)
{
    ResourceState<T> state;
    state.phase = ResourcePhase::ready;
    state.data = std::move(data);
    return state;
}

// T appears in no parameter, so callers have to name it, unlike with ready(), which deduces it
// from the data.
template <typename T> ResourceState<T> failed()
{
    ResourceState<T> state;
    state.phase = ResourcePhase::failure;
    state.failure = failure(QStringLiteral("网络异常"));
    return state;
}

// The value stays text, so a row can pass something like "--" that is no number. Only the first
// room argument follows `room`; the building and the door stay fixed.
ElectricityAccount reading(const QString &value, const QString &room = QStringLiteral("10-101"))
{
    return ElectricityAccount(DormRoom(room, QStringLiteral("10号楼"), QStringLiteral("101")),
        Quantity(value, QStringLiteral("度")));
}

} // namespace

// Slots ending in _data fill the table for the slot of the same name, which QTest then runs once
// per row. Every time used is a fixed one from at(), so the expected countdowns can be worked out
// by hand.
class HomeTabViewTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // A key ending in a colon stands for a prefix, since the rest of it depends on the class. The
    // other keys are compared whole.
    void courseCard_data()
    {
        QTest::addColumn<HomeSnapshot>("input");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("text"); // the message, or the course view's trailing text
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("note");

        const QString loading;
        QTest::addRow("no plan, nothing loaded yet")
            << withoutPlan(ResourcePhase::idle, std::nullopt) << "loading" << loading << loading << "" << "";
        QTest::addRow("no plan, first load running")
            << withoutPlan(ResourcePhase::loading, std::nullopt) << "loading" << loading << loading << "" << "";
        // The phase decides before the failure does: while the retry runs, the card is the loading
        // one again, although the earlier failure is still in the snapshot.
        QTest::addRow("no plan, a retry running after a failure")
            << withoutPlan(ResourcePhase::loading, failure(QStringLiteral("网络异常"))) << "loading" << loading
            << loading << "" << "";
        // The title is the card's own, while the message is the failure's text unchanged.
        QTest::addRow("no plan, failed")
            << withoutPlan(ResourcePhase::failure, failure(QStringLiteral("教务系统暂时无法访问"))) << "error"
            << "课表加载失败" << "教务系统暂时无法访问" << "重试" << "";

        // The 5 goes through snapshot() into term(5), so the figure in the message comes from the
        // term's schedule and not from today's plan, which is empty.
        QTest::addRow("needs a calendar, 5 courses this term")
            << snapshot(at(10, 0), plain(DayScheduleStatus::needsCalendar), 5) << "needsCalendar" << "暂未配置校历"
            << "已同步本学期 5 门课程。校历确认后，这里会显示下一节课与倒计时。" << "查看课表" << "";
        QTest::addRow("needs a calendar, no courses this term")
            << snapshot(at(10, 0), plain(DayScheduleStatus::needsCalendar), 0) << "needsCalendar" << "暂未配置校历"
            << "课表已同步，本学期暂无课程。" << "查看课表" << "";
        QTest::addRow("outside the term")
            << snapshot(at(10, 0), plain(DayScheduleStatus::outsideTerm)) << "outsideTerm" << "当前不在教学周"
            << "假期中或学期尚未开始，课表仍可在课表页查看。" << "查看课表" << "";
        QTest::addRow("no classes today")
            << snapshot(at(10, 0), plain(DayScheduleStatus::noClasses, 7)) << "noClasses" << "今天没有课"
            << "第 7 周 · 今日没有课程安排" << "" << "";

        // One class was placed and is over by 10:00, and two courses have no time. The card
        // therefore counts 1 recognised and 2 unplaced, and has no class to show.
        DaySchedule::Contents partial;
        partial.week = 2;
        partial.courses = {occurrence(QStringLiteral("高等数学"), at(8, 0), at(9, 40))};
        partial.unresolved = {course(QStringLiteral("体育")), course(QStringLiteral("形势与政策"))};
        partial.next = std::nullopt;
        QTest::addRow("some courses unplaced, no class now")
            << snapshot(at(10, 0), DaySchedule(DayScheduleStatus::incomplete, partial)) << "incomplete"
            << "部分课程时间待确认" << "今日已识别 1 节，另有 2 门课程无法确定时间，请以教务系统为准。" << "" << "";
        // From 10:30 to 11:40 are 70 minutes, shown as 1 hour 10 minutes. The two unplaced courses
        // move to the note, as the card itself belongs to the running class.
        QTest::addRow("some courses unplaced, in class")
            << snapshot(at(10, 30), inClass(at(10, 30), 2)) << "class:" << "高等数学" << "还剩 1 小时 10 分钟" << ""
            << "另有 2 门课程时间无法确定";

        // Half a second left reads as less than a minute, whereas the 59 s of the next row read as
        // one full minute: a started minute is rounded up, but the very last moment gets its own
        // wording.
        QTest::addRow("in class, half a second left")
            << snapshot(at(11, 39, 59.5), inClass(at(11, 39, 59.5))) << "class:" << "高等数学"
            << "还剩 不到 1 分钟" << "" << "";
        QTest::addRow("in class, 59 s left")
            << snapshot(at(11, 39, 1), inClass(at(11, 39, 1))) << "class:" << "高等数学" << "还剩 1 分钟" << ""
            << "";
        // 11:40 less 10:39 is 61 minutes, just past the hour, so both units appear.
        QTest::addRow("in class, 61 min left")
            << snapshot(at(10, 39), inClass(at(10, 39))) << "class:" << "高等数学" << "还剩 1 小时 1 分钟" << ""
            << "";
        // 120 minutes left of a class from 10:00 to 12:00.
        DaySchedule::Contents long_;
        long_.week = 2;
        long_.courses = {occurrence(QStringLiteral("数据结构"), at(10, 0), at(12, 0))};
        long_.current = long_.courses.first();
        // On a full hour the minutes are left out: 2 hours, not 2 hours 0 minutes.
        QTest::addRow("in class, 120 min left")
            << snapshot(at(10, 0), DaySchedule(DayScheduleStatus::inClass, long_)) << "class:" << "数据结构"
            << "还剩 2 小时" << "" << "";

        // The countdown to a start rounds up as well: 30 s give 1 minute.
        QTest::addRow("next class in 30 s")
            << snapshot(at(13, 59, 30), upcoming(at(14, 0))) << "next:" << "大学英语" << "还有 1 分钟" << "" << "";
        // Three hours is the last value still shown as a countdown. One second more, in the next
        // row, and the card names the start time 14:00 instead.
        QTest::addRow("next class in exactly 3 h")
            << snapshot(at(11, 0), upcoming(at(14, 0))) << "next:" << "大学英语" << "还有 3 小时" << "" << "";
        QTest::addRow("next class in 3 h 1 s")
            << snapshot(at(10, 59, 59), upcoming(at(14, 0))) << "next:" << "大学英语" << "14:00 开始" << "" << "";

        DaySchedule::Contents over;
        over.week = 2;
        over.courses = {occurrence(QStringLiteral("高等数学"), at(8, 0), at(9, 40)),
            occurrence(QStringLiteral("大学英语"), at(10, 0), at(11, 40))};
        // The total is the number of placed classes, here 2, however long ago they ended.
        QTest::addRow("all classes over")
            << snapshot(at(20, 0), DaySchedule(DayScheduleStatus::finished, over)) << "finished"
            << "今天的课已全部结束" << "今日共 2 节课" << "" << "";
    }

    void courseCard()
    {
        QFETCH(HomeSnapshot, input);
        QFETCH(QString, key);
        QFETCH(QString, title);
        QFETCH(QString, text);
        QFETCH(QString, action);
        QFETCH(QString, note);

        const CourseCardView card = resolveCard(input);
        // The part after the colon must not be empty, or every class would share one key. Its
        // exact form is left open here.
        if (key.endsWith(u':'))
            QVERIFY2(card.key.startsWith(key) && card.key.size() > key.size(), qPrintable(card.key));
        else
            QCOMPARE(card.key, key);
        QCOMPARE(card.title, title);
        // One column serves both layouts: a course card carries the text at its trailing edge, the
        // other kinds carry it as their message.
        QCOMPARE(card.kind == CourseCardView::Kind::course ? card.trailing : card.message, text);
        QCOMPARE(card.actionLabel, action);
        QCOMPARE(card.note, note);
        // Only a class in progress has a progress bar.
        QCOMPARE(card.progress.has_value(), key == QLatin1String("class:"));
    }

    void courseViewShowsTheClass()
    {
        // 10:30 is 30 minutes into a class of 100, hence the progress of 0.3 and the label of 30%
        // below.
        const QVariantMap card = resolveCard(snapshot(at(10, 30), inClass(at(10, 30)))).toMap();
        QCOMPARE(card.value("label").toString(), QStringLiteral("正在上课"));
        QStringList metas;
        for (const QVariant &meta : card.value("metas").toList())
            metas << meta.toMap().value("icon").toString() + u'=' + meta.toMap().value("text").toString();
        // Comparing the joined list pins the order of the entries as well as each icon's text. The
        // sections "1-2" gain their 第…节 wrapping on the way.
        QCOMPARE(metas, QStringList({"schedule=10:00–11:40", "place=致远楼301", "agenda=第1-2节", "person=王建国"}));
        QCOMPARE(card.value("progress").toDouble(), 30.0 / 100.0);
        QCOMPARE(card.value("progressLabel").toString(), QStringLiteral("本节课已进行 30%"));
    }

    // The countdown moves on under one key; the next class, even one starting at the same
    // instant, brings a new one.
    void keyFollowsTheClassNotTheClock()
    {
        const QString early = resolveCard(snapshot(at(10, 1), inClass(at(10, 1)))).key;
        // One hour later the trailing text has moved on to 40 minutes, while the key has to stay
        // as it was at 10:01.
        const CourseCardView later = resolveCard(snapshot(at(11, 0), inClass(at(11, 0))));
        QCOMPARE(later.key, early);
        QCOMPARE(later.trailing, QStringLiteral("还剩 40 分钟"));

        // Same start and end, other course: a key made from the times alone would fail here.
        DaySchedule::Contents twin;
        const CourseOccurrence other(course(QStringLiteral("大学物理")), at(10, 0), at(11, 40));
        twin.courses = {other};
        twin.current = other;
        QVERIFY(resolveCard(snapshot(at(10, 1), DaySchedule(DayScheduleStatus::inClass, twin))).key != early);

        const QString next = resolveCard(snapshot(at(9, 59), upcoming(at(10, 0)))).key;
        QVERIFY(next != early);
        // The same course starting five minutes later counts as another class, so the start has to
        // be part of the key.
        QVERIFY(next != resolveCard(snapshot(at(9, 59), upcoming(at(10, 5)))).key);
    }

    void progress_data()
    {
        QTest::addColumn<async::Instant>("start");
        QTest::addColumn<async::Instant>("end");
        QTest::addColumn<async::Instant>("now");
        QTest::addColumn<double>("progress");
        QTest::addRow("before the start") << at(10, 0) << at(11, 40) << at(9, 0) << 0.0;
        QTest::addRow("at the start") << at(10, 0) << at(11, 40) << at(10, 0) << 0.0;
        QTest::addRow("half way") << at(10, 0) << at(11, 40) << at(10, 50) << 0.5;
        // The class lasts 100 s, and 50.9 s elapsed count as 50, which gives 0.5 and not 0.509.
        QTest::addRow("whole seconds only") << at(10, 0) << at(10, 0, 100) << at(10, 0, 50.9) << 0.5;
        QTest::addRow("after the end") << at(10, 0) << at(11, 40) << at(12, 0) << 1.0;
        // A class without length counts as complete even an hour before its start. Dividing by its
        // duration would be a division by zero.
        QTest::addRow("end at the start") << at(10, 0) << at(10, 0) << at(9, 0) << 1.0;
        // A negative duration is treated the same way, whatever the time is.
        QTest::addRow("end before the start") << at(10, 0) << at(9, 0) << at(9, 30) << 1.0;
        // Half a second is cut to zero whole seconds, so this class falls under the rule for no
        // length, although its end does lie after its start.
        QTest::addRow("less than a second long") << at(10, 0) << at(10, 0, 0.5) << at(10, 0) << 1.0;
    }

    void progress()
    {
        QFETCH(async::Instant, start);
        QFETCH(async::Instant, end);
        QFETCH(async::Instant, now);
        QFETCH(double, progress);
        QCOMPARE(classProgress(start, end, now), progress);
    }

    void timelineRowStates_data()
    {
        // A class includes its start but not its end. At 09:40 the first is past and the second
        // already current, so two adjoining classes are never current together. The unplaced
        // course stays "unknown" throughout.
        QTest::addColumn<async::Instant>("now");
        QTest::addColumn<QStringList>("states");
        // First class 08:00–09:40, the second from 09:40 (the first one's end) to 11:40.
        QTest::addRow("before the day") << at(7, 0) << QStringList {"upcoming", "upcoming", "unknown"};
        QTest::addRow("exactly at the first start") << at(8, 0) << QStringList {"current", "upcoming", "unknown"};
        QTest::addRow("exactly at the first end") << at(9, 40) << QStringList {"past", "current", "unknown"};
        QTest::addRow("exactly at the last end") << at(11, 40) << QStringList {"past", "past", "unknown"};
    }

    void timelineRowStates()
    {
        QFETCH(async::Instant, now);
        QFETCH(QStringList, states);
        DaySchedule::Contents parts;
        parts.courses = {occurrence(QStringLiteral("高等数学"), at(8, 0), at(9, 40)),
            occurrence(QStringLiteral("大学英语"), at(9, 40), at(11, 40))};
        // With no teacher and no location the meta line must skip both without leaving a stray
        // separator. The sections text "x" shows that it is passed on as it is, number or not.
        parts.unresolved = {ScheduleCourse(QStringLiteral("星期二"), QStringLiteral("体育"), QString(),
            QStringLiteral("1-8"), QStringLiteral("x"), QString())};
        const DaySchedule day(DayScheduleStatus::incomplete, parts);
        QStringList got;
        const QList<TimelineRow> rows = timelineRows(day, now);
        for (const TimelineRow &row : rows)
            got << row.toMap().value("state").toString();
        // Comes before the indexing below: a wrong number of rows fails here and leaves the
        // function, so rows[0] and rows[2] are not read out of range.
        QCOMPARE(got, states);
        QCOMPARE(rows[0].start, QStringLiteral("08:00"));
        QCOMPARE(rows[0].end, QStringLiteral("09:40"));
        QCOMPARE(rows[0].meta, QStringLiteral("致远楼301 · 第1-2节 · 王建国"));
        // An unplaced course: "待定", no end, its weeks in the meta line.
        QCOMPARE(rows[2].start, QStringLiteral("待定"));
        QCOMPARE(rows[2].end, QString());
        QCOMPARE(rows[2].meta, QStringLiteral("第x节 · 1-8周"));
        // Three rows, but only the two with a time are counted as recognised.
        QCOMPARE(timelineTrailing(day), QStringLiteral("已识别 2 节"));
    }

    void timelineShownFor_data()
    {
        QTest::addColumn<DaySchedule>("day");
        QTest::addColumn<bool>("shown");
        QTest::addColumn<QString>("trailing");
        DaySchedule::Contents onlyUnplaced;
        onlyUnplaced.unresolved = {course(QStringLiteral("体育"))};
        DaySchedule::Contents two;
        two.courses = {occurrence(QStringLiteral("高等数学"), at(8, 0), at(9, 40)),
            occurrence(QStringLiteral("大学英语"), at(10, 0), at(11, 40))};
        QTest::addRow("no classes") << plain(DayScheduleStatus::noClasses, 2) << false << "";
        // The timeline depends on the status as well as on the content: the next row does hold a
        // course and is still hidden, because no calendar is set.
        QTest::addRow("needs a calendar, with courses")
            << DaySchedule(DayScheduleStatus::needsCalendar, onlyUnplaced) << false << "";
        QTest::addRow("outside the term") << plain(DayScheduleStatus::outsideTerm) << false << "";
        // Unplaced courses alone are enough to show the timeline, with a count of 0 recognised.
        QTest::addRow("only unplaced courses")
            << DaySchedule(DayScheduleStatus::incomplete, onlyUnplaced) << true << "已识别 0 节";
        // A finished day states its total (共 2 节), where an incomplete one says how many were
        // recognised.
        QTest::addRow("finished day") << DaySchedule(DayScheduleStatus::finished, two) << true << "共 2 节";
        QTest::addRow("finished without classes") << plain(DayScheduleStatus::finished) << false << "";
    }

    void timelineShownFor()
    {
        QFETCH(DaySchedule, day);
        QFETCH(bool, shown);
        QFETCH(QString, trailing);
        QCOMPARE(hasTimeline(day), shown);
        // The rows without a timeline leave the trailing column blank, and it is not compared for
        // them.
        if (shown)
            QCOMPARE(timelineTrailing(day), trailing);
        // No plan at all means no timeline. This does not depend on the row and simply runs with
        // each.
        QVERIFY(!hasTimeline(std::nullopt));
    }

    void entryValues_data()
    {
        QTest::addColumn<EntryValue>("value");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("shown"); // text, or prefix + number (or fallback) + suffix
        QTest::addColumn<bool>("low");

        QTest::addRow("balance 12.5") << balanceValue(ready(QList<CardAccount> {{"主钱包", "12.5"}})) << "number"
                                      << "¥12.50" << false;
        // The blanks around the 8 are trimmed before it is parsed.
        QTest::addRow("balance with blanks") << balanceValue(ready(QList<CardAccount> {{"主钱包", " 8 "}}))
                                             << "number" << "¥8.00" << false;
        // Text that cannot be parsed is shown as received, still behind the currency sign, rather
        // than turned into 0.00.
        QTest::addRow("balance that is no number")
            << balanceValue(ready(QList<CardAccount> {{"主钱包", "暂无"}})) << "number" << "¥暂无" << false;
        QTest::addRow("balance nan is no number")
            << balanceValue(ready(QList<CardAccount> {{"主钱包", "nan"}})) << "number" << "¥nan" << false;
        // Loaded but empty differs from loading and from failed: it has a caption of its own.
        QTest::addRow("no accounts") << balanceValue(ready(QList<CardAccount> {})) << "caption" << "无账户信息"
                                     << false;
        QTest::addRow("balance loading") << balanceValue(ResourceState<QList<CardAccount>> {ResourcePhase::loading})
                                         << "placeholder" << "" << false;
        QTest::addRow("balance failed") << balanceValue(failed<QList<CardAccount>>()) << "caption" << "暂不可用"
                                        << false;

        const std::optional<QString> room = QStringLiteral("10-101");
        // The warning starts strictly below 10: 9.99 is low and 10, in the next row, is not.
        QTest::addRow("electricity 9.99") << electricityValue(room, ready(reading("9.99"))) << "number"
                                          << "9.99 度" << true;
        QTest::addRow("electricity 10") << electricityValue(room, ready(reading("10"))) << "number" << "10.00 度"
                                        << false;
        // A reading that is no number keeps its unit and is not marked low.
        QTest::addRow("electricity that is no number")
            << electricityValue(room, ready(reading("--"))) << "number" << "-- 度" << false;
        // With no room chosen the old reading is ignored altogether: the entry offers the setup,
        // and the 3, which would be below the limit, raises no warning.
        QTest::addRow("no room with an older reading")
            << electricityValue(std::nullopt, ready(reading("3"))) << "action" << "设置宿舍" << false;
        QTest::addRow("room, reading failed") << electricityValue(room, failed<ElectricityAccount>()) << "caption"
                                              << "查询失败" << false;
        QTest::addRow("room, reading loading")
            << electricityValue(room, ResourceState<ElectricityAccount> {ResourcePhase::loading}) << "placeholder"
            << "" << false;

        // The list stays empty on purpose of these rows: the figures come from the two counts
        // passed beside it, first the pending exams, then the undated ones.
        const auto exams = ready(QList<Exam> {});
        QTest::addRow("one exam under way") << examValue(exams, 1, 0) << "emphasis" << "1 场待考" << false;
        QTest::addRow("2 undated exams") << examValue(exams, 0, 2) << "caption" << "2 场时间待定" << false;
        QTest::addRow("no exams") << examValue(exams, 0, 0) << "caption" << "暂无安排" << false;
        QTest::addRow("exams failed") << examValue(failed<QList<Exam>>(), 0, 0) << "caption" << "暂不可用" << false;
        QTest::addRow("exams not loaded") << examValue(ResourceState<QList<Exam>> {}, 0, 0) << "placeholder" << ""
                                          << false;
    }

    void entryValues()
    {
        QFETCH(EntryValue, value);
        QFETCH(QString, kind);
        QFETCH(QString, shown);
        QFETCH(bool, low);
        const QVariantMap map = value.toMap();
        QCOMPARE(map.value("kind").toString(), kind);
        // The map holds "number" only where the text could be parsed; otherwise the fallback takes
        // its place between prefix and suffix.
        if (kind == QLatin1String("number")) {
            // What the count-up ends on: the number with two decimals, or the text as received.
            const QString figure
                = map.contains("number") ? QString::number(map.value("number").toDouble(), 'f', 2) : value.fallback;
            QCOMPARE(value.prefix + figure + value.suffix, shown);
        } else {
            // Only the joined text is compared, so how it is divided between text and suffix is
            // left open.
            QCOMPARE(value.text + value.suffix, shown);
        }
        QCOMPARE(value.low, low);
        QCOMPARE(value.badge, low ? QStringLiteral("偏低") : QString());
    }

    void electricitySubtitleNamesTheRoom()
    {
        // Without a chosen room the subtitle falls back to the reading's room. It is the room's
        // first argument that shows, as the helper's other two still name 10号楼 and 101.
        QCOMPARE(electricitySubtitle(std::nullopt, ready(reading("3", "9-202"))), QStringLiteral("9-202"));
        QCOMPARE(electricitySubtitle(QStringLiteral("10-101"), {}), QStringLiteral("10-101"));
        QCOMPARE(electricitySubtitle(std::nullopt, {}), QString());
    }

    void salutation_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("expected");
        QTest::addRow("blanks around") << " 王小明 " << "王同学";
        QTest::addRow("ideographic space") << "\u3000李雷" << "李同学";
        // This surname takes two UTF-16 units, so cutting after the first QChar would leave half a
        // character.
        QTest::addRow("outside the BMP") << "𠀾小明" << "𠀾同学";
        // Here the first letter is two code points, e and a combining accent. The cut has to
        // follow what a reader sees as one character.
        QTest::addRow("combining mark stays whole") << "e\u0301mile" << "e\u0301同学";
        QTest::addRow("empty") << "" << "";
        // Nothing is left after trimming, so the result is empty and not a bare 同学.
        QTest::addRow("blank") << "  " << "";
    }

    void salutation()
    {
        QFETCH(QString, name);
        QFETCH(QString, expected);
        // The qualifier is needed: inside the class, the plain name finds this test slot before
        // the function under test.
        QCOMPARE(home::salutation(name), expected);
    }

    // The page a quick entry grows into: a switch that is off shows its notice whatever the
    // feature; an enabled feature opens its own page where one is built, and the placeholder
    // (titled by nothing) otherwise, an unknown or empty key included.
    void entryPage_data()
    {
        QTest::addColumn<QString>("feature");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("title");
        QTest::addRow("grades") << "campus.grades" << true << "grades" << "成绩与绩点";
        QTest::addRow("exams") << "campus.exams" << true << "exams" << "考试安排";
        QTest::addRow("card") << "campus.card" << true << "card" << "校园卡";
        QTest::addRow("grades switched off") << "campus.grades" << false << "notice" << "成绩与绩点";
        QTest::addRow("card switched off") << "campus.card" << false << "notice" << "校园卡";
        QTest::addRow("electricity has no page") << "campus.electricity" << true << "placeholder" << "";
        // The key begins with "campus.card", so matching by prefix would wrongly open the card
        // page.
        QTest::addRow("card recharge is not the card") << "campus.cardRecharge" << true << "placeholder" << "";
        QTest::addRow("unknown feature") << "campus.library" << true << "placeholder" << "";
        QTest::addRow("unknown feature switched off") << "campus.library" << false << "notice" << "";
        QTest::addRow("case matters") << "Campus.Grades" << true << "placeholder" << "";
        QTest::addRow("empty key") << "" << true << "placeholder" << "";
    }

    void entryPage()
    {
        QFETCH(QString, feature);
        QFETCH(bool, enabled);
        QFETCH(QString, page);
        QFETCH(QString, title);
        QCOMPARE(entryPageKey(entryPageOf(feature, enabled)), page);
        // The title is looked up by the key alone, which is why a feature that is switched off
        // still has its name on the notice.
        QCOMPARE(pageTitleOf(feature), title);
    }
};

QIHE_TEST_GUILESS_MAIN(HomeTabViewTest)

#include "tst_home_tab_view.moc"
