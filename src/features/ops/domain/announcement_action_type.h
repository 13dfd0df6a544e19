#pragma once

#include <QLatin1String>
#include <QStringView>

namespace qihe::ops {

/// What the action button of an announcement does with its action value. The wire names are the
/// member names.
enum class AnnouncementActionType {
    none, ///< no action button
    url, ///< opens the value as a link
    copy, ///< copies the value to the clipboard
    route, ///< hands the value, a route word such as "updates", to the opener's route handler
};

/// The type whose wire name equals `name` exactly; none for any other text.
AnnouncementActionType announcementActionTypeOf(QStringView name);

/// The wire name ("copy").
QLatin1String nameOf(AnnouncementActionType type);

} // namespace qihe::ops
