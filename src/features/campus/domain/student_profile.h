#pragma once

#include "core/text/json.h"

#include <QString>

namespace qihe::campus {

/// The signed-in student's profile from the academic system. An immutable value.
class StudentProfile
{
public:
    StudentProfile(
        QString studentId, QString name, QString college, QString major, QString className, QString grade);

    /// Reads a profile reply. At least one of the identity members ("studentId", "name", "college",
    /// "major", "className", "grade", "gender", "ethnicity", "educationLength", "educationType",
    /// "status") must hold a non-empty JSON text (blanks count, numbers do not); then every member
    /// is read as a text, "gender" .. "status" checked but not kept. Throws
    /// invalidResponseFailure() on the first breach.
    static StudentProfile fromJson(const Json &object);

    const QString &studentId() const { return m_studentId; }
    const QString &name() const { return m_name; }
    const QString &college() const { return m_college; }
    const QString &major() const { return m_major; }
    const QString &className() const { return m_className; }
    const QString &grade() const { return m_grade; }

    friend bool operator==(const StudentProfile &, const StudentProfile &) = default;

private:
    QString m_studentId;
    QString m_name;
    QString m_college;
    QString m_major;
    QString m_className;
    QString m_grade;
};

} // namespace qihe::campus
