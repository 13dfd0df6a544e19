#pragma once

#include "core/text/json.h"

#include <QString>

#include <optional>

namespace qihe::campus {

/// Course counts, credits and the weighted grade point of one term or of all terms. An immutable
/// value.
class GradeSummary
{
public:
    GradeSummary(qint64 courseCount, qint64 failedCourseCount, double totalCredits,
        std::optional<double> weightedGradePoint, QString term);

    /// Reads "courseCount" (whole number), "totalCredits" (number), "gpaCredits" (number, checked
    /// only), "weightedGradePoint" (number; absent or null gives none), "failedCourseCount" (whole
    /// number), "failedCredits" (number, checked only) and "term" (text), in that order. Throws
    /// invalidResponseFailure() on the first breach.
    static GradeSummary fromJson(const Json &object);

    qint64 courseCount() const { return m_courseCount; }
    qint64 failedCourseCount() const { return m_failedCourseCount; }
    double totalCredits() const { return m_totalCredits; }
    /// None when the school has no grade point for these courses.
    const std::optional<double> &weightedGradePoint() const { return m_weightedGradePoint; }
    /// The term identifier; empty for the summary of all terms.
    const QString &term() const { return m_term; }

    friend bool operator==(const GradeSummary &, const GradeSummary &) = default;

private:
    qint64 m_courseCount;
    qint64 m_failedCourseCount;
    double m_totalCredits;
    std::optional<double> m_weightedGradePoint;
    QString m_term;
};

} // namespace qihe::campus
