// The grades page: the headline, the term pills, the filter by term and make-up term, the groups
// by term with their trailing texts, the failure marks, the rows and the details, and the page
// over the real controllers (the chosen term across reloads, the stale note, sign-out).
#include "campus_scenario.h"
#include "support/test_main.h"

#include "features/auth/application/auth_controller.h"
#include "features/campus/application/campus_controller.h"
#include "features/campus/domain/campus_failure.h"
#include "features/campus/presentation/records/grades_page_model.h"
#include "support/event_loop.h"
#include "support/fake_campus_repository.h"

#include <QTest>

using namespace qihe;
using namespace qihe::campus;
using namespace qihe::testing;

// Lets the data tables hold a whole Grades value in a column, which QTest keeps in a QVariant.
Q_DECLARE_METATYPE(qihe::campus::Grades)

namespace {

// "term|code|name|score|credit|gradePoint|nature|source|makeupTerm|flag"
Grade grade(const QString &line)
{
    // value() gives an empty string past the end of the list, so a line may leave off its last
    // fields. "2023-2024-1|A1|高数|92|5||" stops after the nature, and source, make-up term and flag
    // stay empty. Empty fields in the middle must keep their bars, or the later ones shift.
    const QStringList f = line.split(u'|');
    Grade::Fields fields;
    fields.term = f.value(0);
    fields.courseCode = f.value(1);
    fields.courseName = f.value(2);
    fields.score = f.value(3);
    fields.credit = f.value(4);
    fields.gradePoint = f.value(5);
    fields.examNature = f.value(6);
    fields.source = f.value(7);
    fields.makeupTerm = f.value(8);
    fields.scoreFlag = f.value(9);
    return Grade(fields);
}

QList<Grade> grades(const QStringList &lines)
{
    QList<Grade> list;
    for (const QString &line : lines)
        list.append(grade(line));
    return list;
}

// The failed count is fixed at 0, which the headline tests see as "未通过=0门" whenever a term's own
// summary is shown.
GradeSummary term(const QString &id, double credits, std::optional<double> gpa, qint64 courses = 2)
{
    return GradeSummary(courses, 0, credits, gpa, id);
}

// The overall summary is the same whatever the lists contain: 9 courses, 1 failed, 30.5 credits,
// grade point 3.21. The headline tests can therefore pass empty lists and still tell it from a
// term's summary.
Grades sample(QList<GradeSummary> terms, QStringList normal, QStringList makeup = {}, QStringList failed = {},
    qint64 audited = 0)
{
    return Grades(GradeSummary(9, 1, 30.5, 3.21, QString()), std::move(terms), grades(normal), grades(makeup),
        grades(failed), GradeSourceSummary(audited));
}

// The body as lines: "H:title|trailing" for a header, "R:title|meta|score|tags" for a row
// (tags "label/tone" joined by ","), "E" for the empty panel.
QStringList bodyLines(const QVariantList &body)
{
    QStringList lines;
    for (const QVariant &block : body) {
        const QVariantMap map = block.toMap();
        const QString type = map.value(QStringLiteral("type")).toString();
        if (type == QLatin1String("empty")) {
            lines.append(QStringLiteral("E"));
        } else if (type == QLatin1String("header")) {
            lines.append(QStringLiteral("H:") + map.value(QStringLiteral("title")).toString() + u'|'
                + map.value(QStringLiteral("trailing")).toString());
        } else {
            // A block that is neither empty panel nor header is read as a group of rows; without a
            // "rows" entry it would add no line.
            for (const QVariant &row : map.value(QStringLiteral("rows")).toList()) {
                const QVariantMap r = row.toMap();
                QStringList tags;
                for (const QVariant &tag : r.value(QStringLiteral("tags")).toList()) {
                    tags.append(tag.toMap().value(QStringLiteral("label")).toString() + u'/'
                        + tag.toMap().value(QStringLiteral("tone")).toString());
                }
                lines.append(QStringLiteral("R:") + r.value(QStringLiteral("title")).toString() + u'|'
                    + r.value(QStringLiteral("meta")).toString() + u'|' + r.value(QStringLiteral("score")).toString()
                    + u'|' + tags.join(u','));
            }
        }
    }
    return lines;
}

// Joins label, value and unit, so "课程=9门" checks all three; credits have no unit and end with the
// number.
QStringList statTexts(const QVariantList &stats)
{
    QStringList texts;
    for (const QVariant &stat : stats) {
        const QVariantMap map = stat.toMap();
        texts.append(map.value(QStringLiteral("label")).toString() + u'=' + map.value(QStringLiteral("value")).toString()
            + map.value(QStringLiteral("unit")).toString());
    }
    return texts;
}

} // namespace

class GradesPageModelTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<CampusScenario> scenario;

    // Returns a page whose first load has finished, so the repository handler must be installed
    // before the call. The page uses the controllers of the scenario and has to be gone before
    // cleanup destroys them.
    std::unique_ptr<GradesPageModel> page()
    {
        auto model = std::make_unique<GradesPageModel>();
        model->setAuth(&scenario->auth());
        model->setCampus(&scenario->campus());
        model->load();
        drainEvents();
        return model;
    }

private Q_SLOTS:
    void init() { scenario = std::make_unique<CampusScenario>(); }
    void cleanup() { scenario.reset(); }

    // The body for the chosen term over one set of grades.
    void body_data()
    {
        QTest::addColumn<Grades>("data");
        QTest::addColumn<QString>("selected"); // "-" for all terms
        QTest::addColumn<QStringList>("lines");

        // The summaries are given in ascending order while the expected groups run descending, so
        // the order cannot come from the input.
        const QList<GradeSummary> twoTerms {term(QStringLiteral("2023-2024-1"), 12, 3.5),
            term(QStringLiteral("2023-2024-2"), 2.5, std::nullopt)};
        // A term without a summary still gets a group, with an empty trailing text, and grades
        // without a term come last although one is second in the input. Within a term the received
        // order stays, 高数 before 英语, and credits are printed as received: "5.0" keeps its zero.
        QTest::addRow("terms descending, unsummarised after them, unnamed last")
            << sample(twoTerms,
                   {QStringLiteral("2023-2024-1|A1|高数|92|5.0|4.2|正常考试"), QStringLiteral("|B1|军训|合格|2||"),
                       QStringLiteral("2022-2023-2|C1|体育|88|1||"), QStringLiteral("2023-2024-2|D1|物理|80|4|3.0|"),
                       QStringLiteral("2023-2024-1|A2|英语|85|3|3.5|")})
            << QString("-")
            << QStringList {QStringLiteral("H:2023-2024 第2学期|2.5 学分"), QStringLiteral("R:物理|4 学分|80|"),
                   QStringLiteral("H:2023-2024 第1学期|绩点 3.50 · 12 学分"),
                   QStringLiteral("R:高数|5.0 学分 · 正常考试|92|"), QStringLiteral("R:英语|3 学分|85|"),
                   QStringLiteral("H:2022-2023 第2学期|"), QStringLiteral("R:体育|1 学分|88|"),
                   QStringLiteral("H:未标注学期|"), QStringLiteral("R:军训|2 学分|合格|")};
        // The chemistry grade belongs to 2022-2023-2 but was made up in the chosen term, so it is
        // picked by its make-up term and its row names the original one. The mathematics grade of
        // the other term drops out, and the physics row needs no term header.
        QTest::addRow("one term: its grades and make-ups taken in it, rows without their term")
            << sample(twoTerms,
                   {QStringLiteral("2023-2024-1|A1|高数|92|5||"), QStringLiteral("2023-2024-2|D1|物理|80|4||")},
                   {QStringLiteral("2022-2023-2|E1|化学|61|3||补考||2023-2024-2|补")})
            << QStringLiteral("2023-2024-2")
            << QStringList {QStringLiteral("R:物理|4 学分|80|"), QStringLiteral("H:补考与重修|"),
                   QStringLiteral("R:化学|2022-2023 第2学期 · 3 学分 · 补考|61|补/warning")};
        // The failed entry has no course code, so it is matched by name: the grades of 55 and 58
        // are both marked though it carries just the 55. The third 写作 has the code F1 and stays
        // unmarked. In the failed list the row gets three tags: the failure mark, one for the
        // graduation-audit source and one for its flag.
        QTest::addRow("failed courses marked everywhere; two uncoded courses of one name share the mark")
            << sample({term(QStringLiteral("2023-2024-1"), 12, 3.5)},
                   {QStringLiteral("2023-2024-1||写作|55|2||"), QStringLiteral("2023-2024-1||写作|58|2||"),
                       QStringLiteral("2023-2024-1|F1|写作|90|2||")},
                   {}, {QStringLiteral("2023-2024-1||写作|55|2|||graduationAudit||不及格")})
            << QString("-")
            << QStringList {QStringLiteral("H:2023-2024 第1学期|绩点 3.50 · 12 学分"),
                   QStringLiteral("R:写作|2 学分|55|未通过/error"), QStringLiteral("R:写作|2 学分|58|未通过/error"),
                   QStringLiteral("R:写作|2 学分|90|"), QStringLiteral("H:未通过课程|1 门"),
                   QStringLiteral("R:写作|2023-2024 第1学期 · 2 学分|55|未通过/error,毕业审核/primary,不及格/warning")};
        // A summary alone brings no header; the empty panel is the whole body.
        QTest::addRow("a summarised term without grades: nothing for it; empty lists: the empty panel")
            << sample(twoTerms, {}) << QStringLiteral("2023-2024-1") << QStringList {QStringLiteral("E")};
        QTest::addRow("all lists empty, all terms") << sample({}, {}) << QString("-") << QStringList {QStringLiteral("E")};
        // The missing score shows as a dash, while a missing credit leaves the meta text empty
        // instead of printing a unit without a number.
        QTest::addRow("no score, no credit: a dash and no meta")
            << sample({}, {QStringLiteral("|X1|实践|||||")}) << QString("-")
            << QStringList {QStringLiteral("H:未标注学期|"), QStringLiteral("R:实践||—|")};
    }

    void body()
    {
        QFETCH(Grades, data);
        QFETCH(QString, selected);
        QFETCH(QStringList, lines);
        // A QString column cannot hold "no choice", so "-" stands for it and becomes nullopt here.
        const GradesView view
            = GradesView::of(data, selected == QLatin1String("-") ? std::nullopt : std::optional<QString>(selected));
        QCOMPARE(bodyLines(view.body), lines);
    }

    // The headline and pills: all terms, a chosen term, a chosen term that is gone, no terms.
    void headline_data()
    {
        QTest::addColumn<Grades>("data");
        QTest::addColumn<QString>("selected");
        QTest::addColumn<QString>("caption");
        // An invalid QVariant means that there is no grade point, which differs from a grade point
        // of 0.
        QTest::addColumn<QVariant>("gpa");
        QTest::addColumn<QStringList>("stats");
        QTest::addColumn<QStringList>("pills");
        QTest::addColumn<int>("pill");

        // Again ascending, while the pills run from the newest term down after the one for all
        // terms. Pill 1 is therefore the second summary of this list and pill 2 the first.
        const QList<GradeSummary> terms {term(QStringLiteral("2024-2025-1"), 3.75, std::nullopt, 3),
            term(QStringLiteral("2024-2025-2"), 12, 3.5, 5)};
        const QStringList pills {QStringLiteral("全部学期"), QStringLiteral("2024-2025 第2学期"),
            QStringLiteral("2024-2025 第1学期")};
        QTest::addRow("all terms") << sample(terms, {}) << QString("-") << QStringLiteral("加权平均绩点 · 全部学期")
                                   << QVariant(3.21) << QStringList {"课程=9门", "学分=30.5", "未通过=1门"} << pills << 0;
        QTest::addRow("one term, credits 12") << sample(terms, {}) << QStringLiteral("2024-2025-2")
                                              << QStringLiteral("2024-2025 第2学期 · 绩点") << QVariant(3.5)
                                              << QStringList {"课程=5门", "学分=12", "未通过=0门"} << pills << 1;
        // The overall 3.21 does not fill in for the missing grade point of a chosen term. The
        // credits keep both decimals, where 12 shows none.
        QTest::addRow("one term without grade point, credits 3.75")
            << sample(terms, {}) << QStringLiteral("2024-2025-1") << QStringLiteral("2024-2025 第1学期 · 绩点")
            << QVariant() << QStringList {"课程=3门", "学分=3.75", "未通过=0门"} << pills << 2;
        // An unknown term falls back on caption, figures and pill together, so the page cannot
        // show one term's name over the figures of another.
        QTest::addRow("a chosen term that is gone shows all terms")
            << sample(terms, {}) << QStringLiteral("2023-2024-2") << QStringLiteral("加权平均绩点 · 全部学期")
            << QVariant(3.21) << QStringList {"课程=9门", "学分=30.5", "未通过=1门"} << pills << 0;
        // Without terms the list of pills is empty, with not even the one for all terms, and the
        // index stays 0.
        QTest::addRow("no terms: no pills, the overall summary")
            << sample({}, {}) << QStringLiteral("2024-2025-1") << QStringLiteral("加权平均绩点 · 全部学期")
            << QVariant(3.21) << QStringList {"课程=9门", "学分=30.5", "未通过=1门"} << QStringList() << 0;
        // With 2.5 and 9 credits under one term, the figures are those of the first summary; they
        // are neither added up nor replaced by the later ones.
        QTest::addRow("two summaries of one term: the first stands, one pill")
            << sample({term(QStringLiteral("2024-2025-1"), 2.5, 2.0, 1), term(QStringLiteral("2024-2025-1"), 9, 4.0, 4)}, {})
            << QStringLiteral("2024-2025-1") << QStringLiteral("2024-2025 第1学期 · 绩点") << QVariant(2.0)
            << QStringList {"课程=1门", "学分=2.5", "未通过=0门"}
            << QStringList {QStringLiteral("全部学期"), QStringLiteral("2024-2025 第1学期")} << 1;
    }

    void headline()
    {
        QFETCH(Grades, data);
        QFETCH(QString, selected);
        const GradesView view
            = GradesView::of(data, selected == QLatin1String("-") ? std::nullopt : std::optional<QString>(selected));
        QTEST(view.caption, "caption");
        QTEST(view.gpa, "gpa");
        QTEST(statTexts(view.stats), "stats");
        QTEST(view.termLabels, "pills");
        QTEST(view.termIndex, "pill");
    }

    // Grade points have two decimals, 3.5 as "3.50", while credits drop needless zeros, 12.0 as
    // "12". Without a grade point its part goes away together with the separator.
    void termTrailingTexts_data()
    {
        QTest::addColumn<double>("credits");
        QTest::addColumn<QVariant>("gpa");
        QTest::addColumn<QString>("text");
        QTest::addRow("whole credits, grade point 3.5") << 12.0 << QVariant(3.5) << QStringLiteral("绩点 3.50 · 12 学分");
        QTest::addRow("half credits, no grade point") << 2.5 << QVariant() << QStringLiteral("2.5 学分");
        QTest::addRow("quarter credits, grade point 4") << 3.75 << QVariant(4.0) << QStringLiteral("绩点 4.00 · 3.75 学分");
    }

    void termTrailingTexts()
    {
        QFETCH(double, credits);
        QFETCH(QVariant, gpa);
        const std::optional<double> point = gpa.isValid() ? std::optional<double>(gpa.toDouble()) : std::nullopt;
        QTEST(termTrailing(GradeSummary(1, 0, credits, point, QStringLiteral("t"))), "text");
    }

    // The detail sheet names the source and leaves blanks for the sheet to drop.
    void details()
    {
        const QVariantMap audit = gradeDetail(grade(QStringLiteral("2023-2024-2|PHYS1002|大学物理|优秀|4|4.5|正常考试|graduationAudit|2024-2025-1|")));
        QCOMPARE(audit.value(QStringLiteral("value")).toString(), QStringLiteral("优秀"));
        QCOMPARE(audit.value(QStringLiteral("label")).toString(), QStringLiteral("成绩"));
        QStringList rows;
        for (const QVariant &row : audit.value(QStringLiteral("rows")).toList())
            rows.append(row.toMap().value(QStringLiteral("label")).toString() + u'=' + row.toMap().value(QStringLiteral("value")).toString());
        // The empty flag keeps its row with a blank value, and both terms appear in their readable
        // form, "2024-2025-1" as "2024-2025 第1学期".
        QCOMPARE(rows,
            (QStringList {"学期=2023-2024 第2学期", "学分=4", "绩点=4.5", "考试性质=正常考试", "成绩标识=",
                "补重学期=2024-2025 第1学期", "课程编号=PHYS1002", "数据来源=毕业审核表"}));
        const QVariantMap plain = gradeDetail(grade(QStringLiteral("|X|实践|||||gradeList||")));
        QCOMPARE(plain.value(QStringLiteral("value")).toString(), QStringLiteral("—"));
        // The source is the last of the rows, and "gradeList" has a name of its own, different
        // from the audit's above.
        QCOMPARE(plain.value(QStringLiteral("rows")).toList().last().toMap().value(QStringLiteral("value")).toString(),
            QStringLiteral("教务成绩表"));
    }

    // A chosen term that disappears after a reload shows all terms; it is chosen again when it
    // comes back.
    void chosenTermSurvivesReloads()
    {
        // Switches the second term's summary on and off between reloads; the handler reads it by
        // reference.
        bool withSecond = true;
        scenario->repository().onGrades = [&withSecond](GradeMode) {
            QList<GradeSummary> terms {term(QStringLiteral("2024-2025-1"), 10, 3.0)};
            if (withSecond)
                terms.append(term(QStringLiteral("2024-2025-2"), 12, 3.5));
            // The grade of the second term is sent even when its summary is not. The term still
            // counts as gone then, which shows that the choice is checked against the summaries.
            return sample(terms, {QStringLiteral("2024-2025-2|A|高数|90|4||")});
        };
        const auto model = page();
        QCOMPARE(model->shown(), GradesPageModel::Shown::Grades);
        // The index is that of a pill: 0 is all terms, and 1 the newest term, though it was
        // appended last.
        model->chooseTerm(1);
        QCOMPARE(model->caption(), QStringLiteral("2024-2025 第2学期 · 绩点"));
        QCOMPARE(model->termIndex(), 1);

        withSecond = false;
        model->refresh();
        drainEvents();
        QCOMPARE(model->termIndex(), 0);
        QCOMPARE(model->caption(), QStringLiteral("加权平均绩点 · 全部学期"));
        // The choice is remembered by term id while the page shows all terms. A remembered
        // position would now point at 2024-2025-1, which has moved up to pill 1.
        QCOMPARE(model->selectedTerm(), std::optional<QString>(QStringLiteral("2024-2025-2")));

        withSecond = true;
        model->refresh();
        drainEvents();
        // Nothing was chosen again in between; the kept id finds its summary and the pill and
        // caption return.
        QCOMPARE(model->termIndex(), 1);
        QCOMPARE(model->caption(), QStringLiteral("2024-2025 第2学期 · 绩点"));
        QVERIFY(!model->refreshing());
    }

    // No data: the skeleton while loading, the failure panel after; a failed refresh keeps the
    // data under the stale note; a sign-out keeps the last grades.
    void statesOverTheController()
    {
        bool failing = true;
        scenario->repository().onGrades = [&failing](GradeMode) {
            if (failing)
                throw CampusFailure(CampusFailureKind::network, QStringLiteral("网络不可用，请稍后重试"));
            return sample({}, {QStringLiteral("|A|高数|90|4||")});
        };
        // Built by hand because page() drains the events before returning, and the loading state
        // would be over by then.
        auto model = std::make_unique<GradesPageModel>();
        model->setAuth(&scenario->auth());
        model->setCampus(&scenario->campus());
        model->load();
        QCOMPARE(model->shown(), GradesPageModel::Shown::Loading);
        drainEvents();
        // With no earlier grades to fall back on, the failure takes the whole page.
        QCOMPARE(model->shown(), GradesPageModel::Shown::Failure);
        QCOMPARE(model->failureMessage(), QStringLiteral("网络不可用，请稍后重试"));

        failing = false;
        model->retry();
        drainEvents();
        QCOMPARE(model->shown(), GradesPageModel::Shown::Grades);
        QVERIFY(model->staleText().isEmpty());

        // The same failure as at the start, but now there are grades to keep, so the page goes on
        // showing them and the failure appears in the stale note.
        failing = true;
        model->refresh();
        drainEvents();
        QCOMPARE(model->shown(), GradesPageModel::Shown::Grades);
        QVERIFY(model->staleText().startsWith(QStringLiteral("更新于 ")));
        QVERIFY(model->staleText().endsWith(QStringLiteral(" · 刷新失败，下拉重试")));
        // One header and one row: the body from before the failed refresh is still there.
        QCOMPARE(bodyLines(model->body()).size(), 2);

        scenario->holdSignOut();
        drainEvents();
        // The grades outlast the session they were loaded in: body and details must still answer
        // after the sign-out.
        QCOMPARE(model->shown(), GradesPageModel::Shown::Grades);
        QCOMPARE(bodyLines(model->body()), (QStringList {QStringLiteral("H:未标注学期|"), QStringLiteral("R:高数|4 学分|90|")}));
        QCOMPARE(model->detail(0).value(QStringLiteral("title")).toString(), QStringLiteral("高数"));
        // The body has a single grade, so index 1 lies past the end and gives an empty map.
        QVERIFY(model->detail(1).isEmpty());
    }
};

// As Q_OBJECT is used in this .cpp file, its generated .moc is included after the class.
QIHE_TEST_GUILESS_MAIN(GradesPageModelTest)

#include "tst_grades_page_model.moc"
