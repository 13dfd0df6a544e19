#pragma once

#include "core/text/json.h"

#include <QtGlobal>

namespace qihe::campus {

/// Where the grades came from: how many courses the graduation audit added to the grade list.
/// An immutable value.
class GradeSourceSummary
{
public:
    explicit GradeSourceSummary(qint64 addedFromGraduationAuditCount);

    /// Reads "gradeListCount" and "graduationAuditCount" (whole numbers, checked only), then
    /// "addedFromGraduationAuditCount" (whole number). Throws invalidResponseFailure() on the
    /// first breach.
    static GradeSourceSummary fromJson(const Json &object);

    qint64 addedFromGraduationAuditCount() const { return m_addedFromGraduationAuditCount; }

    friend bool operator==(const GradeSourceSummary &, const GradeSourceSummary &) = default;

private:
    qint64 m_addedFromGraduationAuditCount;
};

} // namespace qihe::campus
