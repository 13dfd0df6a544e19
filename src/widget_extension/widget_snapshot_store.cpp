/*
 * Loads the timeline document: reads one preference from the App Group folder, under a size limit,
 * and parses its text.
 */
#include "widget_snapshot_store.h"

#include "app_group_preferences.h"

namespace qihe::lessonpeek {

std::optional<WidgetTimeline> WidgetSnapshotStore::loadTimeline()
{
    return loadTimeline(app_group::AppGroupPreferences::defaultFolder());
}

std::optional<WidgetTimeline> WidgetSnapshotStore::loadTimeline(const QString &folder)
{
    const app_group::AppGroupPreferences preferences(folder);
    const std::optional<QString> text
        = preferences.value(QString::fromUtf16(app_group::kWidgetSnapshotKey), kMaxFileBytes);
    if (!text)
        return std::nullopt;
    // Needs a name of its own: the string_view below only borrows these bytes, which have to
    // outlast the parse.
    const QByteArray bytes = text->toUtf8();
    return WidgetTimeline::fromText(std::string_view(bytes.constData(), std::size_t(bytes.size())));
}

} // namespace qihe::lessonpeek
