/*
 * Converts between severities and their wire names, with the spellings held in nameOf and searched
 * by the reverse lookup. An unknown name yields no value, which leaves the choice of a default to
 * the caller.
 */
#include "features/ops/domain/announcement_severity.h"

namespace qihe::ops {

std::optional<AnnouncementSeverity> announcementSeverityOf(QStringView name)
{
    // A severity missing from this list would still have a name but could not be read back.
    for (const auto severity : {AnnouncementSeverity::info, AnnouncementSeverity::success,
             AnnouncementSeverity::warning, AnnouncementSeverity::danger}) {
        if (name == nameOf(severity))
            return severity;
    }
    return std::nullopt;
}

QLatin1String nameOf(AnnouncementSeverity severity)
{
    switch (severity) {
    case AnnouncementSeverity::info:
        return QLatin1String("info");
    case AnnouncementSeverity::success:
        return QLatin1String("success");
    case AnnouncementSeverity::warning:
        return QLatin1String("warning");
    case AnnouncementSeverity::danger:
        return QLatin1String("danger");
    }
    return QLatin1String("info");
}

} // namespace qihe::ops
