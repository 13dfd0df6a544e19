/*
 * Reads how many courses the graduation audit added; the other two counts are read only so that a
 * malformed one still refuses the whole record.
 */
#include "features/campus/domain/grade_source_summary.h"

#include "features/campus/domain/json_readers.h"

namespace qihe::campus {

GradeSourceSummary::GradeSourceSummary(qint64 addedFromGraduationAuditCount)
    : m_addedFromGraduationAuditCount(addedFromGraduationAuditCount)
{ }

GradeSourceSummary GradeSourceSummary::fromJson(const Json &object)
{
    objectValue(object);
    integerValue(member(object, "gradeListCount"));
    integerValue(member(object, "graduationAuditCount"));
    return GradeSourceSummary(integerValue(member(object, "addedFromGraduationAuditCount")));
}

} // namespace qihe::campus
