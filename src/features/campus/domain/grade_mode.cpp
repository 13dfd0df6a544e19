/*
 * Maps a grade mode to its bare name, its prefixed text form and the text sent to the backend; a
 * value with no case gives "?".
 */
#include "features/campus/domain/grade_mode.h"

namespace qihe::campus {

QLatin1String nameOf(GradeMode mode)
{
    switch (mode) {
    case GradeMode::bestByCourse:
        return QLatin1String("bestByCourse");
    }
    return QLatin1String("?");
}

QString textOf(GradeMode mode)
{
    return QStringLiteral("GradeMode.") + nameOf(mode);
}

QLatin1String wireText(GradeMode mode)
{
    switch (mode) {
    case GradeMode::bestByCourse:
        return QLatin1String("best_by_course");
    }
    return QLatin1String("?");
}

} // namespace qihe::campus
