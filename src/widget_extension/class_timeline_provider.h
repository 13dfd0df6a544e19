#pragma once

#include "widget_snapshot.h"

#include <QList>
#include <QString>

#include <chrono>
#include <functional>
#include <optional>

namespace qihe::lessonpeek {

/// One entry of the widget's timeline: shown from `date` on; no snapshot means the empty state.
struct ClassEntry
{
    std::chrono::sys_time<std::chrono::microseconds> date;
    std::optional<WidgetSnapshot> snapshot;

    bool operator==(const ClassEntry &) const = default;
};

/// The widget's timeline: its entries, ascending, and when the host asks again.
struct ClassTimeline
{
    QList<ClassEntry> entries;
    std::chrono::sys_time<std::chrono::microseconds> reloadAfter;
};

/// Answers the widget host's requests from the stored timeline document, read afresh for each.
class ClassTimelineProvider
{
public:
    using Instant = std::chrono::sys_time<std::chrono::microseconds>;

    /// How far a timeline reaches, and when the host asks for the next one.
    static constexpr std::chrono::hours kHorizon {6};

    /// Reads the document from the App Group preferences in `folder`.
    explicit ClassTimelineProvider(QString folder);

    /// The state shown while the widget loads and in the gallery.
    static WidgetSnapshot sample();

    ClassEntry placeholder(Instant now) const;
    void getSnapshot(Instant now, const std::function<void(ClassEntry)> &completion) const;
    void getTimeline(Instant now, const std::function<void(ClassTimeline)> &completion) const;

private:
    QString m_folder;
};

} // namespace qihe::lessonpeek
