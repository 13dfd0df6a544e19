// The timetable tab's model over the real controllers: one term model per minute and per data,
// the header's texts, and the detail of a class.
#include "support/test_main.h"
#include "timetable_scenario.h"

#include "features/campus/application/campus_controller.h"
#include "features/campus/domain/schedule_planner.h"
#include "features/campus/presentation/schedule/schedule_tab_model.h"
#include "support/event_loop.h"

#include <QTest>

using namespace qihe;
using namespace qihe::campus;
using namespace qihe::testing;

class ScheduleTabModelTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<TimetableScenario> scenario;
    int plans = 0;

    // A tab over the scenario's controllers at the campus reading `now`, its timetable loaded.
    std::unique_ptr<ScheduleTabModel> openAt(const char *now, const char *timetable = "sample")
    {
        scenario->setCampusTime(QString::fromLatin1(now));
        scenario->serve(QString::fromLatin1(timetable));
        auto tab = std::make_unique<ScheduleTabModel>();
        tab->setPlanner([this](const Schedule &s, const std::optional<AcademicCalendar> &c, async::Instant t) {
            ++plans;
            return schedulePlanner.today(s, c, t);
        });
        tab->setControllers(&scenario->base().auth(), &scenario->base().campus());
        tab->setGridWidth(390);
        scenario->base().campus().loadSchedule();
        drainEvents();
        return tab;
    }

private Q_SLOTS:
    void init()
    {
        scenario = std::make_unique<TimetableScenario>();
        plans = 0;
    }
    void cleanup() { scenario.reset(); }

    void oneTermModelPerMinuteAndPerData()
    {
        auto tab = openAt("2025-03-05 09:00");
        QCOMPARE(tab->shown(), ScheduleTabModel::Shown::Timetable);
        const TermModel *first = tab->termModel();
        QCOMPARE(plans, 7); // the strip, the day list and the grid of week 2
        tab->selectMode(ScheduleTabModel::WeekMode);
        tab->selectMode(ScheduleTabModel::DayMode);
        scenario->base().clock().advance(std::chrono::seconds(59));
        tab->selectDay(4);
        QCOMPARE(tab->termModel(), first);
        QCOMPARE(plans, 7);

        // A new minute builds a new model: the present moves on.
        scenario->base().clock().advance(std::chrono::seconds(1));
        tab->selectDay(3);
        QVERIFY(tab->termModel() != first);
        QCOMPARE(plans, 14);

        // Data loaded again, in the same minute: a new model at once.
        const TermModel *second = tab->termModel();
        scenario->refreshTimetable();
        QVERIFY(tab->termModel() != second);
        QVERIFY(plans > 14);
    }

    // Notifications that bring no other timetable, key or calendar keep the model: a refresh's
    // loading phase plans no day again, and neither does the home timetable loading the same
    // calendar. The refreshed timetable then builds a new model.
    void sameTimetableKeepsItsModel()
    {
        auto tab = openAt("2025-03-05 09:00");
        const TermModel *first = tab->termModel();
        QCOMPARE(plans, 7);

        scenario->base().campus().loadSchedule(true);
        QCOMPARE(scenario->base().campus().schedule().state().phase, ResourcePhase::loading);
        QCOMPARE(tab->termModel(), first);
        QCOMPARE(plans, 7);
        scenario->base().campus().home().load();
        QCOMPARE(tab->termModel(), first);
        QCOMPARE(plans, 7);

        drainEvents();
        QCOMPARE(scenario->base().campus().schedule().state().phase, ResourcePhase::ready);
        QVERIFY(tab->termModel() != first);
        QCOMPARE(plans, 14);
    }

    // A timetable without a calendar borrows the home timetable's: when that arrives, the tab
    // builds a model with weeks at once, over the same timetable.
    void homeCalendarArrivingBuildsANewModel()
    {
        auto tab = openAt("2025-03-05 09:00", "noCalendar");
        QVERIFY(!tab->hasCalendar());
        QVERIFY(!tab->termModel()->calendar());
        scenario->serve(QStringLiteral("sample"));
        scenario->base().campus().home().load();
        drainEvents();
        QVERIFY(scenario->base().campus().home().calendar());
        QVERIFY(!scenario->base().campus().schedule().state().data->calendar());
        QVERIFY(tab->hasCalendar());
        QCOMPARE(tab->termModel()->calendar(), scenario->base().campus().home().calendar());
        QCOMPARE(tab->weekPill().value("label").toString(), QStringLiteral("本周"));
    }

    // A refresh that ends in a failure notifies twice (loading, then the failure) and keeps the
    // data: the tab shows the stale note over the same term model, planned once.
    void aRefreshThatKeepsTheDataPlansNothing()
    {
        auto tab = openAt("2025-03-05 09:00");
        const TermModel *first = tab->termModel();
        QCOMPARE(plans, 7);
        scenario->serve(QStringLiteral("failure"));
        scenario->refreshTimetable();
        QVERIFY(!tab->staleText().isEmpty());
        QCOMPARE(tab->termModel(), first);
        QCOMPARE(plans, 7);
    }

    // The grid's rows grow with the system's text size, and its layout is worked out again when
    // that size changes (the rows never shrink below their base height).
    void gridFollowsTheTextSize()
    {
        auto tab = openAt("2025-03-05 09:00");
        QCOMPARE(tab->grid().value(QStringLiteral("rowHeight")).toDouble(), 50.0);
        tab->setTextScale(1.5);
        QCOMPARE(tab->grid().value(QStringLiteral("rowHeight")).toDouble(), 75.0);
        tab->setTextScale(0.8);
        QCOMPARE(tab->grid().value(QStringLiteral("rowHeight")).toDouble(), 50.0);
    }

    void headerFollowsTheWeekShown_data()
    {
        QTest::addColumn<QString>("now");
        QTest::addColumn<int>("steps");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("spoken");
        QTest::addColumn<bool>("tappable");
        QTest::addRow("this week") << "2025-03-05 09:00" << 0 << "本周" << "第 2 周，本周" << false;
        QTest::addRow("another week") << "2025-03-05 09:00" << 2 << "回到本周" << "第 4 周，回到本周" << true;
        QTest::addRow("outside the term") << "2025-01-05 09:00" << 0 << "非教学周" << "第 1 周，非教学周" << false;
        QTest::addRow("outside, stepped") << "2025-01-05 09:00" << 1 << "非教学周" << "第 2 周，非教学周" << false;
    }
    void headerFollowsTheWeekShown()
    {
        QFETCH(QString, now);
        QFETCH(int, steps);
        auto tab = openAt(now.toLatin1().constData());
        for (int k = 0; k < steps; ++k)
            tab->stepWeek(1);
        const QVariantMap pill = tab->weekPill();
        QTEST(pill.value("label").toString(), "label");
        QTEST(pill.value("accessibleName").toString(), "spoken");
        QTEST(pill.value("tappable").toBool(), "tappable");
        QCOMPARE(tab->termLine(), QStringLiteral("2024-2025学年第二学期"));
    }

    void backToThisWeekSlidesTowardsIt()
    {
        auto tab = openAt("2025-03-05 09:00");
        tab->stepWeek(1);
        tab->selectDay(1);
        tab->backToThisWeek();
        QCOMPARE(tab->week(), 2);
        QCOMPARE(tab->day(), 3);
        QCOMPARE(tab->slideDirection(), -1);
        tab->stepWeek(-1);
        tab->backToThisWeek();
        QCOMPARE(tab->slideDirection(), 1);
        QCOMPARE(tab->week(), 2);
    }

    void classDetails()
    {
        auto tab = openAt("2025-03-10 10:30");
        const QVariantMap dated = tab->courseDetail(QStringLiteral("day"), 1);
        QCOMPARE(dated.value("title").toString(), QStringLiteral("大学英语(二)"));
        QCOMPARE(dated.value("value").toString(), QStringLiteral("3月10日 周一 10:00–11:40"));
        QCOMPARE(dated.value("label").toString(), QStringLiteral("时间"));
        QStringList rows;
        for (const QVariant &row : dated.value("rows").toList())
            rows.append(row.toMap().value("label").toString() + u'=' + row.toMap().value("value").toString());
        QCOMPARE(rows, (QStringList {"地点=博学楼205", "节次=3-4节", "周次=1-16单周", "星期=星期一", "教师=李芳"}));

        auto plain = openAt("2025-03-03 10:30", "noCalendar");
        const QVariantMap undated = plain->courseDetail(QStringLiteral("day"), 0);
        QCOMPARE(undated.value("title").toString(), QStringLiteral("高等数学A(下)"));
        QVERIFY(!undated.value("hasValue").toBool());
        QVERIFY(plain->courseDetail(QStringLiteral("day"), 5).isEmpty());
    }

    void inset_data()
    {
        QTest::addColumn<double>("width");
        QTest::addColumn<double>("inset");
        QTest::addRow("narrow") << 359.0 << 16.0;
        QTest::addRow("phone") << 360.0 << 24.0;
        QTest::addRow("tablet") << 1000.0 << 140.0;
    }
    void inset()
    {
        QFETCH(double, width);
        QTEST(ScheduleTabModel::inset(width), "inset");
    }
};

QIHE_TEST_MAIN(ScheduleTabModelTest)

#include "tst_schedule_tab_model.moc"
