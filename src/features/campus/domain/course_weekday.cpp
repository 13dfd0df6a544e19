/*
 * Reads a weekday by stripping the prefixes and matching the single character that is left.
 */
#include "features/campus/domain/course_weekday.h"

#include "core/text/white_space.h"

#include <QString>

namespace qihe::campus {

std::optional<int> courseWeekday(QStringView text)
{
    QString rest = text::trimmed(text);
    // Prefixes are removed wherever they occur, so "星期三" and "周三" both shrink to "三".
    rest.remove(QStringLiteral("星期"));
    rest.remove(QStringLiteral("周"));
    // This also stops an empty text, which must not reach front().
    if (rest.size() != 1)
        return std::nullopt;
    switch (rest.front().unicode()) {
    case u'一':
    case u'1':
        return 1;
    case u'二':
    case u'2':
        return 2;
    case u'三':
    case u'3':
        return 3;
    case u'四':
    case u'4':
        return 4;
    case u'五':
    case u'5':
        return 5;
    case u'六':
    case u'6':
        return 6;
    case u'日':
    case u'天':
    case u'7':
        return 7;
    default:
        return std::nullopt;
    }
}

} // namespace qihe::campus
