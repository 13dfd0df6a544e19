/*
 * Converts between action types and their wire names. The switch in nameOf holds the spellings,
 * and the reverse lookup compares the text with them.
 */
#include "features/ops/domain/announcement_action_type.h"

namespace qihe::ops {

AnnouncementActionType announcementActionTypeOf(QStringView name)
{
    // The type none is left out because the fallback returns it; a type missing here would read
    // back as none.
    for (const auto type :
        {AnnouncementActionType::url, AnnouncementActionType::copy, AnnouncementActionType::route}) {
        if (name == nameOf(type))
            return type;
    }
    return AnnouncementActionType::none;
}

QLatin1String nameOf(AnnouncementActionType type)
{
    switch (type) {
    case AnnouncementActionType::none:
        return QLatin1String("none");
    case AnnouncementActionType::url:
        return QLatin1String("url");
    case AnnouncementActionType::copy:
        return QLatin1String("copy");
    case AnnouncementActionType::route:
        return QLatin1String("route");
    }
    return QLatin1String("none");
}

} // namespace qihe::ops
