#pragma once

#include <QLatin1String>
#include <QString>

namespace qihe::campus {

/// How the backend picks a course's grade when it was taken more than once.
enum class GradeMode {
    bestByCourse, ///< the best result of each course
};

/// The value's bare name ("bestByCourse").
QLatin1String nameOf(GradeMode mode);

/// The text form: "GradeMode." followed by the value's name.
QString textOf(GradeMode mode);

/// The text sent as the grades request's "mode" ("best_by_course").
QLatin1String wireText(GradeMode mode);

} // namespace qihe::campus
