/*
 * Turns the loaded grades and the stored term choice into the maps and lists the page binds to. A
 * rebuild reads the resource state, settles between loading, failure and grades, and has
 * GradesView::of build a whole new view, so nothing is patched in place. Row ids are positions in
 * that view's rowGrades, which is how a tapped row leads back to its grade. Choosing a term only
 * stores it and rebuilds; whether it is really shown depends on the summaries then present.
 */
#include "grades_page_model.h"

#include "features/campus/application/campus_controller.h"
#include "features/campus/presentation/parts/campus_format.h"
#include "shared/widgets/haptics.h"

#include <QMap>
#include <QSet>

#include <algorithm>

namespace qihe::campus {

namespace {

// The one source value told apart here: it adds a tag to a row and picks the source line of the
// detail sheet. Every other value counts as the ordinary grade table.
const QString kGraduationAudit = QStringLiteral("graduationAudit");

QVariantMap stat(const QString &label, const QString &value, const QString &unit)
{
    return {{QStringLiteral("label"), label}, {QStringLiteral("value"), value}, {QStringLiteral("unit"), unit}};
}

QVariantMap tag(const QString &label, const QString &tone)
{
    return {{QStringLiteral("label"), label}, {QStringLiteral("tone"), tone}};
}

QVariantMap header(const QString &title, const QString &trailing)
{
    return {{QStringLiteral("type"), QStringLiteral("header")}, {QStringLiteral("title"), title},
        {QStringLiteral("trailing"), trailing}};
}

// Returns a pointer into the list passed in, so it holds only while that list lives unchanged.
// Null means that no summary has the term.
const GradeSummary *summaryOf(const QList<GradeSummary> &terms, const QString &term)
{
    for (const GradeSummary &summary : terms) {
        if (summary.term() == term)
            return &summary;
    }
    return nullptr;
}

// One group of rows; every row's grade joins the view's list so that its detail can be found.
QVariantMap group(GradesView &view, const QList<Grade> &grades, const QSet<QString> &failedKeys, bool showTerm)
{
    QVariantList rows;
    for (const Grade &grade : grades) {
        // Looked up by course key, not by the list the row came from: with a failed course in the
        // set, each row sharing its key is marked, in the normal and make-up groups too.
        const bool failed = failedKeys.contains(courseKeyOf(grade));
        QStringList meta;
        if (showTerm)
            meta.append(format::termText(grade.term()));
        if (!grade.credit().isEmpty())
            meta.append(grade.credit() + QStringLiteral(" 学分"));
        // May be empty; joinMeta leaves blank parts out, so no stray separator appears.
        meta.append(grade.examNature());
        QVariantList tags;
        if (failed)
            tags.append(tag(QStringLiteral("未通过"), QStringLiteral("error")));
        if (grade.source() == kGraduationAudit)
            tags.append(tag(QStringLiteral("毕业审核"), QStringLiteral("primary")));
        if (!grade.scoreFlag().isEmpty())
            tags.append(tag(grade.scoreFlag(), QStringLiteral("warning")));
        const QString score = grade.score().isEmpty() ? QStringLiteral("—") : grade.score();
        // The id is the size of rowGrades before this grade is appended below, so ids run on
        // across groups: after a first group of three rows (0 to 2), the next group starts at 3.
        // Exactly one append per row keeps ids and grades aligned.
        rows.append(QVariantMap {{QStringLiteral("id"), int(view.rowGrades.size())},
            {QStringLiteral("title"), grade.courseName()}, {QStringLiteral("meta"), format::joinMeta(meta)},
            {QStringLiteral("tags"), tags},
            {QStringLiteral("score"), score},
            {QStringLiteral("spoken"), format::spokenRow(grade.courseName(), score)},
            {QStringLiteral("failed"), failed},
            {QStringLiteral("gradePointLine"),
                grade.gradePoint().isEmpty() ? QString() : QStringLiteral("绩点 ") + grade.gradePoint()}});
        view.rowGrades.append(grade);
    }
    return {{QStringLiteral("type"), QStringLiteral("group")}, {QStringLiteral("rows"), rows}};
}

} // namespace

QString courseKeyOf(const Grade &grade)
{
    return grade.courseCode().isEmpty() ? grade.courseName() : grade.courseCode();
}

QString termTrailing(const GradeSummary &summary)
{
    QStringList parts;
    if (summary.weightedGradePoint())
        parts.append(QStringLiteral("绩点 ") + QString::number(*summary.weightedGradePoint(), 'f', 2));
    parts.append(format::compactNumber(summary.totalCredits()) + QStringLiteral(" 学分"));
    return format::joinMeta(parts);
}

QVariantMap gradeDetail(const Grade &grade)
{
    // Rows with an empty value are kept, so the sheet has the same eight rows for every grade.
    const auto row = [](const QString &label, const QString &value) {
        return QVariantMap {{QStringLiteral("label"), label}, {QStringLiteral("value"), value}};
    };
    return {{QStringLiteral("title"), grade.courseName()}, {QStringLiteral("hasValue"), true},
        {QStringLiteral("value"), grade.score().isEmpty() ? QStringLiteral("—") : grade.score()},
        {QStringLiteral("label"), QStringLiteral("成绩")},
        {QStringLiteral("rows"),
            QVariantList {row(QStringLiteral("学期"), format::termText(grade.term())),
                row(QStringLiteral("学分"), grade.credit()), row(QStringLiteral("绩点"), grade.gradePoint()),
                row(QStringLiteral("考试性质"), grade.examNature()),
                row(QStringLiteral("成绩标识"), grade.scoreFlag()),
                row(QStringLiteral("补重学期"), format::termText(grade.makeupTerm())),
                row(QStringLiteral("课程编号"), grade.courseCode()),
                row(QStringLiteral("数据来源"),
                    grade.source() == kGraduationAudit ? QStringLiteral("毕业审核表")
                                                       : QStringLiteral("教务成绩表"))}}};
}

GradesView GradesView::of(const Grades &grades, const std::optional<QString> &selectedTerm)
{
    GradesView view;
    // Stable, so that of two summaries of one term the first received comes first; only that
    // one is listed and read.
    QList<GradeSummary> sorted = grades.terms();
    std::stable_sort(sorted.begin(), sorted.end(),
        [](const GradeSummary &a, const GradeSummary &b) { return b.term() < a.term(); });
    QSet<QString> seen;
    for (const GradeSummary &summary : std::as_const(sorted)) {
        if (!seen.contains(summary.term())) {
            seen.insert(summary.term());
            view.sortedTerms.append(summary);
        }
    }

    // Borrowed from either the grades or view.sortedTerms; neither list changes while the pointer
    // is in use.
    const GradeSummary *headline = &grades.summary();
    if (selectedTerm) {
        // A selected term without a summary leaves effectiveTerm unset, and everything below then
        // behaves as for all terms.
        if (const GradeSummary *chosen = summaryOf(view.sortedTerms, *selectedTerm)) {
            view.effectiveTerm = selectedTerm;
            headline = chosen;
        }
    }

    view.caption = view.effectiveTerm ? format::termText(*view.effectiveTerm) + QStringLiteral(" · 绩点")
                                      : QStringLiteral("加权平均绩点 · 全部学期");
    // Without a grade point gpa stays an invalid QVariant, which gpaMissing() tests for; a zero
    // would read as a real average.
    if (headline->weightedGradePoint())
        view.gpa = *headline->weightedGradePoint();
    view.stats = {stat(QStringLiteral("课程"), QString::number(headline->courseCount()), QStringLiteral("门")),
        stat(QStringLiteral("学分"), format::compactNumber(headline->totalCredits()), QString()),
        stat(QStringLiteral("未通过"), QString::number(headline->failedCourseCount()), QStringLiteral("门"))};

    // Without summaries there are no pills at all, not even the one for all terms. That first
    // label shifts the rest by one: the term at i = 2 has index 3, which chooseTerm undoes.
    if (!view.sortedTerms.isEmpty()) {
        view.termLabels.append(QStringLiteral("全部学期"));
        for (int i = 0; i < view.sortedTerms.size(); ++i) {
            view.termLabels.append(format::termText(view.sortedTerms[i].term()));
            if (view.effectiveTerm && view.sortedTerms[i].term() == *view.effectiveTerm)
                view.termIndex = i + 1;
        }
    }
    // Counted over all grades, so the note does not vary with the selected term.
    const qint64 audited = grades.sourceSummary().addedFromGraduationAuditCount();
    if (audited > 0)
        view.auditNote = QStringLiteral("其中 %1 门成绩来自毕业审核表，可能比教务成绩表更新得早。").arg(audited);

    // Taken from the unfiltered list, so a course failed in one term is also marked where it
    // appears in another.
    QSet<QString> failedKeys;
    for (const Grade &grade : grades.failedCourses())
        failedKeys.insert(courseKeyOf(grade));
    // Reads effectiveTerm, which must be settled by now. A grade belongs to its own term and to
    // its make-up term: one earned in term A and made up in term B shows under both selections.
    const auto filtered = [&view](const QList<Grade> &list) {
        if (!view.effectiveTerm)
            return list;
        QList<Grade> kept;
        for (const Grade &grade : list) {
            if (grade.term() == *view.effectiveTerm || grade.makeupTerm() == *view.effectiveTerm)
                kept.append(grade);
        }
        return kept;
    };
    // The three lists are filtered separately, so a grade present in two of them gets a row, and
    // an id, in each section.
    const QList<Grade> normal = filtered(grades.normalGrades());
    const QList<Grade> makeup = filtered(grades.makeupGrades());
    const QList<Grade> failed = filtered(grades.failedCourses());

    if (normal.isEmpty() && makeup.isEmpty() && failed.isEmpty())
        view.body.append(QVariantMap {{QStringLiteral("type"), QStringLiteral("empty")}});
    if (!view.effectiveTerm) {
        // Grades by term, in arrival order within a term.
        QMap<QString, QList<Grade>> byTerm;
        for (const Grade &grade : normal)
            byTerm[grade.term()].append(grade);
        QStringList order;
        // Follows the summaries' descending order and skips a term without normal grades, which
        // would otherwise leave a header over an empty group.
        for (const GradeSummary &summary : std::as_const(view.sortedTerms)) {
            if (byTerm.contains(summary.term()))
                order.append(summary.term());
        }
        // Terms that have grades but no summary come after all the summarised ones. With summaries
        // for C and A and grades in A, B and C, the order is C, A, B; leaving this out would drop
        // B's grades from the page.
        QStringList rest;
        for (auto it = byTerm.cbegin(); it != byTerm.cend(); ++it) {
            if (!order.contains(it.key()))
                rest.append(it.key());
        }
        // QMap hands out its keys ascending, so they are turned round here. An empty term is the
        // smallest string and ends up last.
        std::sort(rest.begin(), rest.end(), [](const QString &a, const QString &b) { return b < a; });
        order.append(rest);
        for (const QString &term : std::as_const(order)) {
            const GradeSummary *summary = summaryOf(view.sortedTerms, term);
            view.body.append(header(term.isEmpty() ? QStringLiteral("未标注学期") : format::termText(term),
                summary ? termTrailing(*summary) : QString()));
            view.body.append(group(view, byTerm.value(term), failedKeys, false));
        }
    } else if (!normal.isEmpty()) {
        // No header for a single term, since the caption already names it.
        view.body.append(group(view, normal, failedKeys, false));
    }
    if (!makeup.isEmpty()) {
        view.body.append(header(QStringLiteral("补考与重修"), QString()));
        // Rows here can come from several terms, so each one shows its own.
        view.body.append(group(view, makeup, failedKeys, true));
    }
    if (!failed.isEmpty()) {
        view.body.append(header(QStringLiteral("未通过课程"), QStringLiteral("%1 门").arg(failed.size())));
        view.body.append(group(view, failed, failedKeys, true));
    }
    return view;
}

GradesPageModel::GradesPageModel(QObject *parent)
    : CampusPageModel(parent)
{ }

GradesPageModel::~GradesPageModel() = default;

ResourceControllerBase &GradesPageModel::resourceOf(CampusController &campus) const
{
    return campus.grades();
}

Completion GradesPageModel::loadFrom(CampusController &campus, bool refresh) const
{
    return campus.loadGrades(refresh);
}

QString GradesPageModel::closingNote()
{
    return QStringLiteral("绩点按课程取最高成绩汇总，由服务端计算。\"优秀\"\"缓考\"等等级成绩按原文显示，不折算为分数。"
                          "成绩以教务系统为准。");
}

// Built from the term in effect, not the stored one, so a stored term that is currently hidden
// gives "all". The prefix keeps a term's text from ever equalling that key.
QString GradesPageModel::bodyKey() const
{
    return m_view.effectiveTerm ? QStringLiteral("term:") + *m_view.effectiveTerm : QStringLiteral("all");
}

void GradesPageModel::rebuild()
{
    // Until both controllers are set, the current view stays and no signal is sent.
    if (!campus() || !auth())
        return;
    const ResourceState<Grades> &state = m_memo.read([this] { return campus()->grades().state(); }, signedIn());
    // Cleared on every pass, so that a message from an earlier state cannot outlive it.
    m_failureMessage.clear();
    m_staleText.clear();
    if (!state.data) {
        // Dropping the old view also empties rowGrades, so detail() finds nothing for ids handed
        // out earlier.
        m_view = GradesView();
        // A failure shows only once loading is over; during a retry the page returns to the
        // loading state.
        if (state.failure && state.phase != ResourcePhase::loading) {
            m_shown = Shown::Failure;
            m_failureMessage = state.failure->message();
        } else {
            m_shown = Shown::Loading;
        }
        emit changed();
        return;
    }
    m_shown = Shown::Grades;
    // Passes the stored choice, not the last effective term; that is what lets a vanished term
    // return after a later reload.
    m_view = GradesView::of(*state.data, m_selected);
    // Data together with a failure means a refresh failed: the older grades stay up with a note on
    // their age.
    if (state.failure) {
        m_staleText = format::updatedText(state.updatedAt, campus()->clock().now())
            + QStringLiteral(" · 刷新失败，下拉重试");
    }
    emit changed();
}

void GradesPageModel::chooseTerm(int index)
{
    // An index equal to the number of terms is valid, because 0 stands for all terms.
    if (m_shown != Shown::Grades || index < 0 || index > m_view.sortedTerms.size())
        return;
    std::optional<QString> chosen;
    if (index > 0)
        chosen = m_view.sortedTerms[index - 1].term();
    // Must run before rebuild() replaces m_view. The comparison is with the term shown: if a
    // stored term is hidden and the all-terms pill is tapped, there is no click, yet the stored
    // choice is still cleared.
    if (chosen != m_view.effectiveTerm)
        widgets::Haptics::selectionClick();
    m_selected = chosen;
    rebuild();
}

// Ids belong to the current view only; after a rebuild the same number may stand for another
// grade.
QVariantMap GradesPageModel::detail(int id) const
{
    if (id < 0 || id >= m_view.rowGrades.size())
        return {};
    return gradeDetail(m_view.rowGrades[id]);
}

} // namespace qihe::campus
