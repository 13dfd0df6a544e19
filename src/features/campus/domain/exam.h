#pragma once

#include "core/text/json.h"

#include <QString>

namespace qihe::campus {

/// One exam of the student, with the school's texts as they come; ExamOccurrence::parse reads
/// its time. An immutable value.
class Exam
{
public:
    struct Fields
    {
        QString courseName;
        QString teacher;
        QString examTime;
        QString examPlace;
        QString seatNo;
        QString courseCode;
        QString examSession;
        QString campus;

        friend bool operator==(const Fields &, const Fields &) = default;
    };

    explicit Exam(Fields fields);

    /// Reads one element of "exams": the members named like the fields, in the fields' order,
    /// each a text; "courseName" is required. Throws invalidResponseFailure() on the first breach.
    static Exam fromJson(const Json &object);

    /// Never blank.
    const QString &courseName() const { return m_fields.courseName; }
    const QString &teacher() const { return m_fields.teacher; }
    /// The date and time as the school writes them ("2025-06-20 14:00-16:00").
    const QString &examTime() const { return m_fields.examTime; }
    const QString &examPlace() const { return m_fields.examPlace; }
    const QString &seatNo() const { return m_fields.seatNo; }
    const QString &courseCode() const { return m_fields.courseCode; }
    const QString &examSession() const { return m_fields.examSession; }
    const QString &campus() const { return m_fields.campus; }

    friend bool operator==(const Exam &, const Exam &) = default;

private:
    Fields m_fields;
};

} // namespace qihe::campus
