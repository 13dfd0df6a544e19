/*
 * Copies an exam's texts out of a JSON object without interpreting them, stopping at the first
 * member that fails its check.
 */
#include "features/campus/domain/exam.h"

#include "features/campus/domain/json_readers.h"

namespace qihe::campus {

Exam::Exam(Fields fields)
    : m_fields(std::move(fields))
{ }

Exam Exam::fromJson(const Json &object)
{
    // Called for its check alone: a list element that is not an object is refused before its
    // members are looked up.
    objectValue(object);
    Fields fields;
    // The flag marks the text as required; the reads below leave it out.
    fields.courseName = textValue(member(object, "courseName"), true);
    fields.teacher = textValue(member(object, "teacher"));
    fields.examTime = textValue(member(object, "examTime"));
    fields.examPlace = textValue(member(object, "examPlace"));
    fields.seatNo = textValue(member(object, "seatNo"));
    fields.courseCode = textValue(member(object, "courseCode"));
    fields.examSession = textValue(member(object, "examSession"));
    fields.campus = textValue(member(object, "campus"));
    return Exam(std::move(fields));
}

} // namespace qihe::campus
