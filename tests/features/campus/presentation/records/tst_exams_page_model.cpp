// The exams page: the countdown line, the split into upcoming, finished and undated exams with
// their order, the next-exam panel, the rows' day pills and accents, the details, and the page
// over the real controllers with its minute repaint on virtual time. Run with a device zone far
// from the campus's.
#include "campus_scenario.h"
#include "support/test_main.h"

#include "features/auth/application/auth_controller.h"
#include "features/campus/application/campus_controller.h"
#include "features/campus/domain/campus_time.h"
#include "features/campus/presentation/records/exams_page_model.h"
#include "support/event_loop.h"
#include "support/fake_campus_repository.h"

#include <QSignalSpy>
#include <QTest>

using namespace qihe;
using namespace qihe::campus;
using namespace qihe::testing;
using namespace std::chrono_literals;

// The row tests carry an Exam in a data column, which QTest stores in a QVariant, so the type must
// be known to the meta-type system. The macro specialises a Qt template and has to stand outside
// the namespaces.
Q_DECLARE_METATYPE(qihe::campus::Exam)

namespace {

// The instant of a campus wall-clock reading "YYYY-MM-DD HH:MM[:SS]".
async::Instant at(const QString &text)
{
    // The parts are cut at fixed positions, so the date needs ten characters and the clock five.
    // "2025-06-20 13:59:30" gives "2025-06-20", "13:59" and, being longer than 16 characters, 30
    // seconds; a reading without seconds counts as :00.
    const std::optional<CampusDate> date = parseDateText(QStringView(text).left(10));
    Q_ASSERT(date);
    const std::optional<int> minutes = parseClockText(QStringView(text).mid(11, 5));
    Q_ASSERT(minutes);
    const int seconds = text.size() > 16 ? text.mid(17, 2).toInt() : 0;
    return classTime(*date, *minutes) + std::chrono::seconds(seconds);
}

Exam exam(const QString &name, const QString &time, const QString &place = {}, const QString &seat = {})
{
    Exam::Fields fields;
    fields.courseName = name;
    fields.examTime = time;
    fields.examPlace = place;
    fields.seatNo = seat;
    return Exam(fields);
}

// Comparing names as a list checks both which exams are in it and their order.
QStringList names(const QList<ExamOccurrence> &list)
{
    QStringList out;
    for (const ExamOccurrence &occurrence : list)
        out.append(occurrence.exam().courseName());
    return out;
}

// A key missing from the row reads as an empty string, so an undated row starts with "|" and a row
// without a pill ends with it.
QString rowText(const QVariantMap &row)
{
    return row.value(QStringLiteral("month")).toString() + row.value(QStringLiteral("day")).toString() + u'|'
        + row.value(QStringLiteral("tone")).toString() + u'|' + row.value(QStringLiteral("time")).toString() + u'|'
        + row.value(QStringLiteral("meta")).toString() + u'|' + row.value(QStringLiteral("dayPill")).toString();
}

} // namespace

class ExamsPageModelTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<CampusScenario> scenario;

private Q_SLOTS:
    // QTest calls init and cleanup around each data row as well as each plain test, so no clock
    // setting or repository handler carries over.
    void init() { scenario = std::make_unique<CampusScenario>(); }
    void cleanup() { scenario.reset(); }

    void countdown_data()
    {
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("end");
        QTest::addColumn<QString>("now");
        QTest::addColumn<QString>("text");
        QTest::addRow("under way") << "2025-06-20 14:00" << "2025-06-20 16:00" << "2025-06-20 15:10"
                                   << QStringLiteral("进行中 · 还剩 50 分钟");
        QTest::addRow("just started") << "2025-06-20 14:00" << "2025-06-20 16:00" << "2025-06-20 14:00"
                                      << QStringLiteral("进行中 · 还剩 2 小时");
        // 30 seconds are left. Rounding down would announce 0 minutes before an exam that has not
        // begun.
        QTest::addRow("30 s ahead, minutes rounded up") << "2025-06-20 14:00" << "2025-06-20 16:00"
                                                        << "2025-06-20 13:59:30" << QStringLiteral("还有 1 分钟");
        // 179 minutes ahead is still told as a duration; one minute earlier, in the next row, the
        // text changes to the clock time. The two rows pin both sides of the three-hour limit.
        QTest::addRow("2 h 59 min ahead") << "2025-06-20 14:00" << "2025-06-20 16:00" << "2025-06-20 11:01"
                                          << QStringLiteral("还有 2 小时 59 分钟");
        QTest::addRow("exactly 3 h ahead, same day") << "2025-06-20 14:00" << "2025-06-20 16:00" << "2025-06-20 11:00"
                                                     << QStringLiteral("今天 14:00 开始");
        QTest::addRow("next campus day") << "2025-06-20 14:00" << "2025-06-20 16:00" << "2025-06-19 09:00"
                                         << QStringLiteral("明天 14:00 开始");
        // Just 57.5 hours lie between the two instants, but the 17th to the 20th is three calendar
        // days. The count goes by campus dates, not by 24-hour spans.
        QTest::addRow("three campus days") << "2025-06-20 08:30" << "2025-06-20 10:30" << "2025-06-17 23:00"
                                           << QStringLiteral("还有 3 天");
        // Past the three-hour limit the word for the day depends on the date: 3.5 hours ahead is
        // already tomorrow here.
        QTest::addRow("across campus midnight, 3.5 h ahead") << "2025-06-21 01:00" << "2025-06-21 03:00"
                                                             << "2025-06-20 21:30" << QStringLiteral("明天 01:00 开始");
    }

    void countdown()
    {
        QFETCH(QString, start);
        QFETCH(QString, end);
        QFETCH(QString, now);
        // The current instant is an argument, so these rows need neither the scenario's clock nor
        // a page.
        QTEST(examCountdown(at(start), at(end), at(now)), "text");
    }

    // Which list each exam joins, and their order.
    void split_data()
    {
        QTest::addColumn<QString>("now");
        QTest::addColumn<QStringList>("upcoming");
        QTest::addColumn<QStringList>("finished");
        QTest::addColumn<QStringList>("undated");
        QTest::addColumn<QString>("pill");
        // D ends at the very instant of now and counts as finished. C, 15:00 to 23:00, is under
        // way and comes before A and B, which start the next morning. Finished exams run from the
        // latest back, D before E, and the pill counts C too, hence 3.
        QTest::addRow("one ending exactly now is finished; under way is next")
            << "2025-06-20 16:00" << QStringList {"C", "A", "B"} << QStringList {"D", "E"} << QStringList {"F", "G"}
            << QStringLiteral("下一场 · 共 3 场待考");
        // By 23:30 C has ended as well. It started after D, so it goes to the front of the
        // finished list, and two exams remain to be counted.
        QTest::addRow("two starting together") << "2025-06-20 23:30" << QStringList {"A", "B"}
                                               << QStringList {"C", "D", "E"} << QStringList {"F", "G"}
                                               << QStringLiteral("下一场 · 共 2 场待考");
    }

    // The exam times are written with different date forms and range signs, so a spelling the
    // parser failed to read would show up as an exam landing among the undated ones.
    void split()
    {
        QFETCH(QString, now);
        // A and B start together (kept in the order received), C starts first and runs across
        // 16:00, D ends at 16:00.
        const QList<Exam> exams {exam("A", "2025-06-21 09:00-11:00"), exam("B", "2025/6/21 09:00~11:00"),
            exam("F", "另行通知"), exam("C", "2025年6月20日 15:00～23:00"), exam("D", "2025-06-20 14:00-16:00"),
            exam("E", "2025-06-19 14:00-16:00"), exam("G", "")};
        const ExamsView view = ExamsView::of(exams, at(now));
        QTEST(names(view.upcoming), "upcoming");
        QTEST(names(view.finished), "finished");
        QTEST(names(view.undated), "undated");
        QTEST(view.next.value(QStringLiteral("pill")).toString(), "pill");
        // The first upcoming exam is shown in the panel and left out of the rows: three upcoming
        // give two rows. The maximum keeps the expected size at 0 when nothing is upcoming, where
        // the subtraction gives -1.
        QCOMPARE(view.upcomingRows.size(), std::max<qsizetype>(0, view.upcoming.size() - 1));
    }

    // With a single exam the pill drops its count, and no rows remain beside the panel.
    void panel()
    {
        const ExamsView view = ExamsView::of(
            {exam("数据结构", "2025-06-20 14:00-16:00", "信息楼B102", "17")}, at("2025-06-20 12:00"));
        QCOMPARE(view.next.value(QStringLiteral("pill")).toString(), QStringLiteral("下一场考试"));
        QCOMPARE(view.next.value(QStringLiteral("countdown")).toString(), QStringLiteral("还有 2 小时"));
        QCOMPARE(view.next.value(QStringLiteral("when")).toString(), QStringLiteral("6月20日 周五 14:00–16:00"));
        QCOMPARE(view.next.value(QStringLiteral("place")).toString(), QStringLiteral("信息楼B102"));
        QCOMPARE(view.next.value(QStringLiteral("seat")).toString(), QStringLiteral("座位 17"));
        QVERIFY(view.upcomingRows.isEmpty());

        // Without exams the panel is still a map that can be read; its "has" entry is false.
        const ExamsView empty = ExamsView::of({}, at("2025-06-20 12:00"));
        QCOMPARE(empty.next.value(QStringLiteral("has")).toBool(), false);
        QVERIFY(empty.upcoming.isEmpty() && empty.finished.isEmpty() && empty.undated.isEmpty());
    }

    // Rows: the date badge, its tint, the time text, the meta line and the day pill.
    void rows_data()
    {
        QTest::addColumn<Exam>("data");
        QTest::addColumn<bool>("past");
        QTest::addColumn<QString>("text");
        // All rows are judged at 12:00 on 20 June, so this exam is in its second hour. Today and
        // tomorrow share the warning tint, and the day after tomorrow turns to primary.
        QTest::addRow("today, under way")
            << exam("X", "2025-06-20 11:00-13:00", "A101", "3") << false
            << QStringLiteral("6月20|warning|6月20日 周五 11:00–13:00|A101 · 座位 3|今天");
        QTest::addRow("tomorrow") << exam("X", "2025-06-21 08:00-10:00") << false
                                  << QStringLiteral("6月21|warning|6月21日 周六 08:00–10:00||明天");
        QTest::addRow("in two days") << exam("X", "2025-06-22 08:00-10:00", "", "9") << false
                                     << QStringLiteral("6月22|primary|6月22日 周日 08:00–10:00|座位 9|后天");
        // The past flag comes from the caller. With it the tint is muted and the day pill stays
        // empty.
        QTest::addRow("past") << exam("X", "2025-06-18 08:00-10:00") << true
                              << QStringLiteral("6月18|muted|6月18日 周三 08:00–10:00||");
        // Text that yields no date is shown as it was received, in place of the time; the next row
        // covers an exam with no text at all.
        QTest::addRow("undated with its text") << exam("X", "第18周") << false << QStringLiteral("|muted|第18周||");
        QTest::addRow("undated without text") << exam("X", "") << false << QStringLiteral("|muted|考试时间未公布||");
    }

    void rows()
    {
        QFETCH(Exam, data);
        QFETCH(bool, past);
        QTEST(rowText(examRow(ExamOccurrence::parse(data), at("2025-06-20 12:00"), past)), "text");
    }

    void details()
    {
        // The fields are filled by hand because the exam() helper sets neither teacher nor campus.
        Exam::Fields fields;
        fields.courseName = QStringLiteral("数据结构");
        fields.examTime = QStringLiteral("2025-06-20 14:00-16:00");
        fields.teacher = QStringLiteral("陈明");
        fields.campus = QStringLiteral("主校区");
        const QVariantMap dated = examDetail(ExamOccurrence::parse(Exam(fields)));
        QCOMPARE(dated.value(QStringLiteral("value")).toString(), QStringLiteral("6月20日 周五 14:00–16:00"));
        QVERIFY(dated.value(QStringLiteral("label")).toString().isEmpty());
        QStringList labels;
        for (const QVariant &row : dated.value(QStringLiteral("rows")).toList())
            labels.append(row.toMap().value(QStringLiteral("label")).toString());
        // Place, seat, session and course number were not set, yet their rows are listed: the
        // detail keeps blank rows and a fixed order.
        QCOMPARE(labels, (QStringList {"考试地点", "座位号", "考试场次", "校区", "任课教师", "课程编号", "原始时间"}));

        // The same exam without a time keeps the other fields, so the changes below come from the
        // missing time alone. The label, empty for a dated exam, now says what the value is about,
        // and there is one row fewer than the seven above.
        fields.examTime.clear();
        const QVariantMap undated = examDetail(ExamOccurrence::parse(Exam(fields)));
        QCOMPARE(undated.value(QStringLiteral("value")).toString(), QStringLiteral("时间未公布"));
        QCOMPARE(undated.value(QStringLiteral("label")).toString(), QStringLiteral("考试时间"));
        QCOMPARE(undated.value(QStringLiteral("rows")).toList().size(), 6);
    }

    // Left open, the page moves an exam to the finished ones within a minute of its end and
    // its countdown follows; nothing is fetched for it. Closing the page stops the repaint.
    void repaintsEveryMinute()
    {
        // The start is 90 seconds before the first exam ends. Rounded up that reads as 2 minutes,
        // and the half minute keeps the later checks off the exact end.
        scenario->setCampusTime(QStringLiteral("2025-06-20T15:58:30"));
        scenario->repository().onExams = [](std::optional<QString>) {
            return QList<Exam> {exam("数据结构", "2025-06-20 14:00-16:00"), exam("英语", "2025-06-23 09:00-11:00"),
                exam("体育", "另行通知")};
        };
        // The model is held by pointer so that the test can destroy it midway and look at the
        // timers afterwards.
        auto model = std::make_unique<ExamsPageModel>();
        model->setAuth(&scenario->auth());
        model->setCampus(&scenario->campus());
        model->load();
        // The answer arrives through the event loop, so the page has no exams to show until the
        // events are drained.
        drainEvents();
        QCOMPARE(model->next().value(QStringLiteral("countdown")).toString(), QStringLiteral("进行中 · 还剩 2 分钟"));
        QCOMPARE(model->finishedRows().size(), 0);
        QCOMPARE(model->upcomingTitle(), QStringLiteral("接下来"));
        // Two dated exams are still to come, but the one under way fills the panel, which leaves
        // one to count here.
        QCOMPARE(model->upcomingTrailing(), QStringLiteral("1 场"));
        QCOMPARE(model->undatedTitle(), QStringLiteral("时间待定"));
        QCOMPARE(model->undatedTrailing(), QStringLiteral("1 场"));
        // The number of fetches after the first load is the baseline for the check made after
        // three repaints.
        const int calls = scenario->calls(QStringLiteral("exams"));

        // Now 15:59:30: half a minute is left and reads as 1 minute.
        scenario->advanceSeconds(60);
        QCOMPARE(model->next().value(QStringLiteral("countdown")).toString(), QStringLiteral("进行中 · 还剩 1 分钟"));
        // Now 16:00:30: the first exam is over, the next one takes the panel, and the finished
        // list gets its first entry.
        scenario->advanceSeconds(60);
        QCOMPARE(model->next().value(QStringLiteral("courseName")).toString(), QStringLiteral("英语"));
        QCOMPARE(model->finishedTrailing(), QStringLiteral("1 场"));
        // Unfolded, the finished exams stay unfolded through the repaints.
        QVERIFY(!model->finishedExpanded());
        // The spy starts after two repaints, so it counts one change for the toggle and one for
        // the repaint that follows. That second change proves the page was rebuilt while unfolded.
        QSignalSpy changes(model.get(), &ExamsPageModel::changed);
        model->toggleFinished();
        QCOMPARE(changes.count(), 1);
        scenario->advanceSeconds(60);
        QCOMPARE(changes.count(), 2);
        QVERIFY(model->finishedExpanded());
        QCOMPARE(model->detail(QStringLiteral("finished"), 0).value(QStringLiteral("title")).toString(),
            QStringLiteral("数据结构"));
        QCOMPARE(scenario->calls(QStringLiteral("exams")), calls);

        // Closing the page disarms its repaint.
        const std::size_t armed = scenario->pendingTimers();
        model.reset();
        QCOMPARE(scenario->pendingTimers(), armed - 1);
        // Two more minutes pass with the model gone; a repaint still armed would come due here.
        scenario->advanceSeconds(120);
    }

    void emptyAndFailed()
    {
        // The handler reads this flag by reference, so the test can switch between failure and an
        // empty answer without installing another handler.
        bool failing = true;
        scenario->repository().onExams = [&failing](std::optional<QString>) -> QList<Exam> {
            if (failing)
                throw CampusFailure(CampusFailureKind::server, QStringLiteral("教务系统暂时无法访问"));
            return {};
        };
        auto model = std::make_unique<ExamsPageModel>();
        model->setAuth(&scenario->auth());
        model->setCampus(&scenario->campus());
        model->load();
        // Checked before the events are drained, while the request is still open.
        QCOMPARE(model->shown(), ExamsPageModel::Shown::Loading);
        drainEvents();
        QCOMPARE(model->shown(), ExamsPageModel::Shown::Failure);
        QCOMPARE(model->failureMessage(), QStringLiteral("教务系统暂时无法访问"));
        failing = false;
        model->retry();
        drainEvents();
        // An empty answer is a success: the page leaves the failure panel and reports that there
        // are no exams.
        QCOMPARE(model->shown(), ExamsPageModel::Shown::Exams);
        QVERIFY(model->noExams());
        QCOMPARE(model->emptyTitle(), QStringLiteral("暂无考试安排"));
        QCOMPARE(model->emptyMessage(), QStringLiteral("教务系统发布考试安排后会显示在这里。"));
        QCOMPARE(model->next().value(QStringLiteral("has")).toBool(), false);
        // Even an empty result counts as data. The failed refresh keeps it and adds the stale
        // note, where the first load, with nothing to keep, showed the failure panel.
        failing = true;
        model->refresh();
        drainEvents();
        QVERIFY(model->staleText().endsWith(QStringLiteral(" · 刷新失败，下拉重试")));
        QVERIFY(model->noExams());
    }
};

// The test class is declared in a .cpp file, so its generated .moc has to be included after the
// class.
QIHE_TEST_GUILESS_MAIN(ExamsPageModelTest)

#include "tst_exams_page_model.moc"
