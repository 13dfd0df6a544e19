/*
 * Reads a student profile in two passes: first a search for one non-empty text among the identity
 * members, then a strict reading of each of them. The first pass tells an empty record from a real
 * one, and the second refuses members of the wrong type. Six texts are moved into the value; the
 * other five are read only for the check.
 */
#include "features/campus/domain/student_profile.h"

#include "features/campus/domain/json_readers.h"

#include <array>

namespace qihe::campus {

namespace {

// A reply in which none of these is a non-empty text carries no profile at all (the academic
// system answers an expired session with an empty record).
constexpr std::array<const char *, 11> kIdentityMembers {"studentId", "name", "college", "major", "className",
    "grade", "gender", "ethnicity", "educationLength", "educationType", "status"};

bool holdsSomeText(const Json &object)
{
    for (const char *key : kIdentityMembers) {
        const Json &value = member(object, key);
        // The type is tested before the string is taken, so a number or null is passed over here
        // instead of raising an error.
        if (value.is_string() && !value.get_ref<const std::string &>().empty())
            return true;
    }
    return false;
}

} // namespace

StudentProfile::StudentProfile(
    QString studentId, QString name, QString college, QString major, QString className, QString grade)
    : m_studentId(std::move(studentId))
    , m_name(std::move(name))
    , m_college(std::move(college))
    , m_major(std::move(major))
    , m_className(std::move(className))
    , m_grade(std::move(grade))
{ }

StudentProfile StudentProfile::fromJson(const Json &object)
{
    // Called for its check alone, before any member is looked up.
    objectValue(object);
    if (!holdsSomeText(object))
        throw invalidResponseFailure();
    QString studentId = textValue(member(object, "studentId"));
    QString name = textValue(member(object, "name"));
    QString college = textValue(member(object, "college"));
    QString major = textValue(member(object, "major"));
    QString className = textValue(member(object, "className"));
    QString grade = textValue(member(object, "grade"));
    // The results are dropped on purpose: the calls remain so that a malformed member still
    // refuses the profile.
    for (const char *key : {"gender", "ethnicity", "educationType", "educationLength", "status"})
        textValue(member(object, key));
    return StudentProfile(std::move(studentId), std::move(name), std::move(college), std::move(major),
        std::move(className), std::move(grade));
}

} // namespace qihe::campus
