#pragma once

#include "widget_timeline.h"

#include <QString>

#include <optional>

namespace qihe::lessonpeek {

/// Where the widget finds the timeline document: the App Group preferences that the host app
/// writes. Read afresh on every call; nothing is cached, written or removed.
class WidgetSnapshotStore
{
public:
    WidgetSnapshotStore() = delete;

    /// The stored document, or none when there is none or it cannot be read.
    static std::optional<WidgetTimeline> loadTimeline();
    /// The same from the preferences kept in `folder` (the App Group container).
    static std::optional<WidgetTimeline> loadTimeline(const QString &folder);
};

} // namespace qihe::lessonpeek
