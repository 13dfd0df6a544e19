#pragma once

#include <QLatin1String>
#include <QStringView>

#include <optional>

namespace qihe::ops {

/// How serious an announcement or a feature notice is; picks its icon and tone. The wire names are
/// the member names.
enum class AnnouncementSeverity {
    info,
    success,
    warning,
    danger,
};

/// The severity whose wire name equals `name` exactly ("Info" is none).
std::optional<AnnouncementSeverity> announcementSeverityOf(QStringView name);

/// The wire name ("warning").
QLatin1String nameOf(AnnouncementSeverity severity);

} // namespace qihe::ops
