#pragma once

#include "core/text/json.h"
#include "features/campus/domain/grade.h"
#include "features/campus/domain/grade_source_summary.h"
#include "features/campus/domain/grade_summary.h"

#include <QList>

namespace qihe::campus {

/// The student's grades: the overall summary, one summary per term, the course results and where
/// they came from. An immutable value.
class Grades
{
public:
    Grades(GradeSummary summary, QList<GradeSummary> terms, QList<Grade> normalGrades,
        QList<Grade> makeupGrades, QList<Grade> failedCourses, GradeSourceSummary sourceSummary);

    /// Reads a grades reply in this order: "mode" (required text, checked only), "summary",
    /// "rawSummary" (a summary, checked only), "terms", "normalGrades", "makeupGrades",
    /// "failedCourses", "sourceSummary". Throws invalidResponseFailure() on the first breach.
    static Grades fromJson(const Json &object);

    /// All terms together.
    const GradeSummary &summary() const { return m_summary; }
    /// One summary per term, in the reply's order.
    const QList<GradeSummary> &terms() const { return m_terms; }
    const QList<Grade> &normalGrades() const { return m_normalGrades; }
    const QList<Grade> &makeupGrades() const { return m_makeupGrades; }
    const QList<Grade> &failedCourses() const { return m_failedCourses; }
    const GradeSourceSummary &sourceSummary() const { return m_sourceSummary; }

    friend bool operator==(const Grades &, const Grades &) = default;

private:
    GradeSummary m_summary;
    QList<GradeSummary> m_terms;
    QList<Grade> m_normalGrades;
    QList<Grade> m_makeupGrades;
    QList<Grade> m_failedCourses;
    GradeSourceSummary m_sourceSummary;
};

} // namespace qihe::campus
