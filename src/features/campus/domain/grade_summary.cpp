/*
 * Builds a summary from one JSON object, reading field by field into locals and constructing the
 * value only after the last check, so a refusal leaves no half-filled summary. Fields whose result
 * is dropped are still read, because a malformed one must refuse the record.
 */
#include "features/campus/domain/grade_summary.h"

#include "features/campus/domain/json_readers.h"

namespace qihe::campus {

GradeSummary::GradeSummary(qint64 courseCount, qint64 failedCourseCount, double totalCredits,
    std::optional<double> weightedGradePoint, QString term)
    : m_courseCount(courseCount)
    , m_failedCourseCount(failedCourseCount)
    , m_totalCredits(totalCredits)
    , m_weightedGradePoint(weightedGradePoint)
    , m_term(std::move(term))
{ }

GradeSummary GradeSummary::fromJson(const Json &object)
{
    objectValue(object);
    const qint64 courseCount = integerValue(member(object, "courseCount"));
    const double totalCredits = numberValue(member(object, "totalCredits"));
    numberValue(member(object, "gpaCredits"));
    std::optional<double> weightedGradePoint;
    // An absent member also reads as null, so this one test covers both; without it numberValue()
    // would refuse them.
    if (const Json &value = member(object, "weightedGradePoint"); !value.is_null())
        weightedGradePoint = numberValue(value);
    const qint64 failedCourseCount = integerValue(member(object, "failedCourseCount"));
    numberValue(member(object, "failedCredits"));
    QString term = textValue(member(object, "term"));
    return GradeSummary(courseCount, failedCourseCount, totalCredits, weightedGradePoint, std::move(term));
}

} // namespace qihe::campus
