/*
 * Copies a course result out of a JSON object as plain texts, with no conversion to numbers, so a
 * score in words is kept like one in digits.
 */
#include "features/campus/domain/grade.h"

#include "features/campus/domain/json_readers.h"

namespace qihe::campus {

Grade::Grade(Fields fields)
    : m_fields(std::move(fields))
{ }

Grade Grade::fromJson(const Json &object)
{
    // Checks the shape before any lookup; the returned value is not needed.
    objectValue(object);
    Fields fields;
    fields.term = textValue(member(object, "term"));
    fields.courseCode = textValue(member(object, "courseCode"));
    // This is the one required text, and it is read third, so a bad term or course code is
    // reported before it.
    fields.courseName = textValue(member(object, "courseName"), true);
    fields.score = textValue(member(object, "score"));
    fields.credit = textValue(member(object, "credit"));
    fields.gradePoint = textValue(member(object, "gradePoint"));
    fields.examNature = textValue(member(object, "examNature"));
    fields.source = textValue(member(object, "source"));
    fields.makeupTerm = textValue(member(object, "makeupTerm"));
    fields.scoreFlag = textValue(member(object, "scoreFlag"));
    return Grade(std::move(fields));
}

} // namespace qihe::campus
