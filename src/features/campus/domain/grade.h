#pragma once

#include "core/text/json.h"

#include <QString>

namespace qihe::campus {

/// One course result. Scores, credits and grade points stay the school's texts ("85", "优秀",
/// "4.0"). An immutable value.
class Grade
{
public:
    struct Fields
    {
        QString term;
        QString courseCode;
        QString courseName;
        QString score;
        QString credit;
        QString gradePoint;
        QString examNature;
        QString source;
        QString makeupTerm;
        QString scoreFlag;

        friend bool operator==(const Fields &, const Fields &) = default;
    };

    explicit Grade(Fields fields);

    /// Reads the members named like the fields, in the fields' order, each a text; "courseName"
    /// is required. Throws invalidResponseFailure() on the first breach.
    static Grade fromJson(const Json &object);

    const QString &term() const { return m_fields.term; }
    const QString &courseCode() const { return m_fields.courseCode; }
    /// Never blank.
    const QString &courseName() const { return m_fields.courseName; }
    const QString &score() const { return m_fields.score; }
    const QString &credit() const { return m_fields.credit; }
    const QString &gradePoint() const { return m_fields.gradePoint; }
    const QString &examNature() const { return m_fields.examNature; }
    const QString &source() const { return m_fields.source; }
    const QString &makeupTerm() const { return m_fields.makeupTerm; }
    const QString &scoreFlag() const { return m_fields.scoreFlag; }

    friend bool operator==(const Grade &, const Grade &) = default;

private:
    Fields m_fields;
};

} // namespace qihe::campus
