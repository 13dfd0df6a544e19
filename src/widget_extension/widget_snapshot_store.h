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

    /// The largest App Group file read: the document (at most WidgetTimeline::kMaxTextBytes) is
    /// stored as a JSON string, where escaping at most doubles it, beside the host's few other
    /// preferences. A larger file is refused before any of it is read.
    static constexpr qint64 kMaxFileBytes = 4 * qint64(WidgetTimeline::kMaxTextBytes);

    /// The stored document, or none when there is none or it cannot be read.
    static std::optional<WidgetTimeline> loadTimeline();
    /// The same from the preferences kept in `folder` (the App Group container).
    static std::optional<WidgetTimeline> loadTimeline(const QString &folder);
};

} // namespace qihe::lessonpeek
