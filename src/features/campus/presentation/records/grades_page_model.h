#pragma once

#include "features/campus/application/resource_controller.h"
#include "features/campus/domain/grades.h"
#include "features/campus/presentation/parts/signed_in_memo.h"
#include "features/campus/presentation/records/campus_page_model.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace qihe::campus {

/// What the grades page shows of one `Grades` and the student's chosen term. The page computes
/// no average and no credit sum: every figure is one of the backend's summaries; the view only
/// selects, sorts, groups and writes them.
struct GradesView
{
    /// The term summaries by term text, descending (code unit by code unit, so the second term
    /// of a year comes first). Two summaries of one term: the first one received stands.
    QList<GradeSummary> sortedTerms;
    /// The chosen term while some summary has it; none (all terms) otherwise.
    std::optional<QString> effectiveTerm;

    /// The headline: "加权平均绩点 · 全部学期" or "<term> · 绩点".
    QString caption;
    /// The weighted grade point (a number), or an invalid value when the backend has none.
    QVariant gpa;
    /// Three figures: {"label", "value", "unit"} for 课程, 学分, 未通过.
    QVariantList stats;
    /// "全部学期" then the label of every sorted term; the selected one's index.
    QStringList termLabels;
    int termIndex = 0;
    /// "其中 N 门成绩来自毕业审核表，…" when some grades came from the graduation audit.
    QString auditNote;
    /// The body, top to bottom: {"type": "empty"}, {"type": "header", "title", "trailing"} or
    /// {"type": "group", "rows": [row…]}. A row: "id" (its detail), "title", "meta", "tags"
    /// ({"label", "tone": "error" | "primary" | "warning"}), "score", "failed",
    /// "gradePointLine".
    QVariantList body;
    /// The grades behind the rows, by row id.
    QList<Grade> rowGrades;

    static GradesView of(const Grades &grades, const std::optional<QString> &selectedTerm);
};

/// A grade's course key: its code, or its name when the code is empty.
QString courseKeyOf(const Grade &grade);

/// The trailing text of a term's header: "绩点 3.50 · 12 学分", or "12 学分" without a grade point.
QString termTrailing(const GradeSummary &summary);

/// The detail sheet of a grade: {"title", "hasValue", "value", "label", "rows"}.
QVariantMap gradeDetail(const Grade &grade);

/// The grades page ("成绩"): the weighted grade point of all terms or of one term counting up,
/// the courses, credits and failed courses, the term pills, the grades grouped by term, the
/// make-up and failed sections and a detail sheet per grade.
///
/// It follows the sign-in controller and the campus controller's grades and rebuilds whenever
/// either notifies; while the student is being signed out it keeps the last signed-in view
/// (CampusPageModel).
/// The chosen term lives as long as the page: a term that disappears after a reload is shown as
/// all terms and chosen again when it comes back.
class GradesPageModel : public qihe::campus::CampusPageModel
{
    Q_OBJECT
    QML_ELEMENT
    Q_DISABLE_COPY_MOVE(GradesPageModel)
    Q_PROPERTY(Shown shown READ shown NOTIFY changed)
    Q_PROPERTY(QString failureMessage READ failureMessage NOTIFY changed)
    /// The note over older data after a failed refresh; empty when there is none.
    Q_PROPERTY(QString staleText READ staleText NOTIFY changed)
    Q_PROPERTY(QString caption READ caption NOTIFY changed)
    Q_PROPERTY(QVariant gpa READ gpa NOTIFY changed)
    Q_PROPERTY(bool gpaMissing READ gpaMissing NOTIFY changed)
    Q_PROPERTY(QVariantList stats READ stats NOTIFY changed)
    Q_PROPERTY(QStringList termLabels READ termLabels NOTIFY changed)
    Q_PROPERTY(int termIndex READ termIndex NOTIFY changed)
    Q_PROPERTY(QString auditNote READ auditNote NOTIFY changed)
    Q_PROPERTY(QVariantList body READ body NOTIFY changed)
    /// Changes with the shown term: the body list cross-fades then.
    Q_PROPERTY(QString bodyKey READ bodyKey NOTIFY changed)

    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(QString loadingLabel READ loadingLabel CONSTANT)
    Q_PROPERTY(QString failureTitle READ failureTitle CONSTANT)
    Q_PROPERTY(QString emptyTitle READ emptyTitle CONSTANT)
    Q_PROPERTY(QString missingGpaLine READ missingGpaLine CONSTANT)
    Q_PROPERTY(QString closingNote READ closingNote CONSTANT)
    /// What the GPA figure shows while there is none.
    Q_PROPERTY(QString gpaPlaceholder READ gpaPlaceholder CONSTANT)

public:
    enum class Shown { Loading, Failure, Grades };
    Q_ENUM(Shown)

    explicit GradesPageModel(QObject *parent = nullptr);
    ~GradesPageModel() override;

    Shown shown() const { return m_shown; }
    const QString &failureMessage() const { return m_failureMessage; }
    const QString &staleText() const { return m_staleText; }
    const QString &caption() const { return m_view.caption; }
    const QVariant &gpa() const { return m_view.gpa; }
    bool gpaMissing() const { return m_shown == Shown::Grades && !m_view.gpa.isValid(); }
    const QVariantList &stats() const { return m_view.stats; }
    const QStringList &termLabels() const { return m_view.termLabels; }
    int termIndex() const { return m_view.termIndex; }
    const QString &auditNote() const { return m_view.auditNote; }
    const QVariantList &body() const { return m_view.body; }
    QString bodyKey() const;
    /// The chosen term as stored (it may not be shown).
    const std::optional<QString> &selectedTerm() const { return m_selected; }

    static QString title() { return QStringLiteral("成绩"); }
    static QString loadingLabel() { return QStringLiteral("正在加载成绩"); }
    static QString failureTitle() { return QStringLiteral("成绩加载失败"); }
    static QString emptyTitle() { return QStringLiteral("暂无成绩"); }
    static QString missingGpaLine() { return QStringLiteral("暂无可计算绩点的课程"); }
    static QString gpaPlaceholder() { return QStringLiteral("—"); }
    static QString closingNote();

    /// A term pill: 0 for all terms, else the index among termLabels. Stored even when it is
    /// the one shown.
    Q_INVOKABLE void chooseTerm(int index);
    /// The detail sheet of the row `id`; empty for an unknown one.
    Q_INVOKABLE QVariantMap detail(int id) const;

signals:
    void changed();

private:
    ResourceControllerBase &resourceOf(CampusController &campus) const override;
    Completion loadFrom(CampusController &campus, bool refresh) const override;
    void rebuild() override;

    SignedInMemo<ResourceState<Grades>> m_memo;
    std::optional<QString> m_selected;
    Shown m_shown = Shown::Loading;
    QString m_failureMessage;
    QString m_staleText;
    GradesView m_view;
};

} // namespace qihe::campus
