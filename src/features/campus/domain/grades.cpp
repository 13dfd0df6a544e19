/*
 * Assembles the whole grades record by handing each part of the reply to the reader of its own
 * type. Every part passes through objectValue() or listValue() first, so an absent or null part
 * refuses the reply instead of reading as empty. The first failure thrown by a nested reader ends
 * the read, and no partial record comes back.
 */
#include "features/campus/domain/grades.h"

#include "features/campus/domain/json_readers.h"

namespace qihe::campus {

Grades::Grades(GradeSummary summary, QList<GradeSummary> terms, QList<Grade> normalGrades,
    QList<Grade> makeupGrades, QList<Grade> failedCourses, GradeSourceSummary sourceSummary)
    : m_summary(std::move(summary))
    , m_terms(std::move(terms))
    , m_normalGrades(std::move(normalGrades))
    , m_makeupGrades(std::move(makeupGrades))
    , m_failedCourses(std::move(failedCourses))
    , m_sourceSummary(sourceSummary)
{ }

Grades Grades::fromJson(const Json &object)
{
    objectValue(object);
    textValue(member(object, "mode"), true);
    GradeSummary summary = GradeSummary::fromJson(objectValue(member(object, "summary")));
    // Parsed in full and then dropped: a malformed raw summary refuses the reply just as a
    // malformed kept one does.
    GradeSummary::fromJson(objectValue(member(object, "rawSummary")));
    QList<GradeSummary> terms = listValue<GradeSummary>(member(object, "terms"), GradeSummary::fromJson);
    QList<Grade> normalGrades = listValue<Grade>(member(object, "normalGrades"), Grade::fromJson);
    QList<Grade> makeupGrades = listValue<Grade>(member(object, "makeupGrades"), Grade::fromJson);
    QList<Grade> failedCourses = listValue<Grade>(member(object, "failedCourses"), Grade::fromJson);
    const GradeSourceSummary sourceSummary
        = GradeSourceSummary::fromJson(objectValue(member(object, "sourceSummary")));
    return Grades(std::move(summary), std::move(terms), std::move(normalGrades), std::move(makeupGrades),
        std::move(failedCourses), sourceSummary);
}

} // namespace qihe::campus
