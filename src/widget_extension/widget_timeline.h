#pragma once

#include "widget_snapshot.h"

#include <QList>

#include <chrono>
#include <optional>
#include <string_view>

namespace qihe::lessonpeek {

/// The widget timeline document the app hands to the host app: a format version, the instant
/// from which it yields nothing, and the widget's states, each from its own instant on.
struct WidgetTimeline
{
    /// Any instant of the widget host; documents count in epoch milliseconds.
    using Instant = std::chrono::sys_time<std::chrono::microseconds>;

    /// The one format version that yields snapshots.
    static constexpr qint64 kVersion = 2;
    /// The document nests four levels deep; anything much deeper is not one.
    static constexpr int kMaxDepth = 16;
    /// The app's document for a week of six classes a day is under 40 KB. A text far beyond
    /// that is not one, and a timeline of its every entry would outgrow the memory a widget
    /// extension is given.
    static constexpr std::size_t kMaxTextBytes = 1024 * 1024;

    qint64 v = 0;
    double expiresAt = 0; // epoch milliseconds
    QList<WidgetSnapshot> entries;

    /// Reads a document strictly: an object with an integral "v", a numeric "expiresAt" and an
    /// "entries" list of objects, each entry read leniently; none for anything else.
    static std::optional<WidgetTimeline> fromJson(const nlohmann::json &document);
    /// The same from the document's UTF-8 text; none for a text that is not JSON, nests deeper
    /// than kMaxDepth or is longer than kMaxTextBytes.
    static std::optional<WidgetTimeline> fromText(std::string_view text);

    nlohmann::ordered_json toJson() const;

    /// The state at `at`: none for another version, at or after the expiry, or before every
    /// entry; else the last entry in document order that has begun, with the progress of a
    /// class in progress and the header's countdown (the time left of a class in progress, the
    /// time to the next class's start) worked out for `at`. Every other text stays as stored.
    std::optional<WidgetSnapshot> snapshot(Instant at) const;

    /// snapshot() at each of `instants`, in their order, without scanning the entries anew for
    /// each (a timeline asks for hundreds of instants).
    QList<std::optional<WidgetSnapshot>> snapshots(const QList<Instant> &instants) const;

    bool operator==(const WidgetTimeline &) const = default;

    /// Epoch milliseconds of an instant, as the document counts.
    static double millisecondsOf(Instant instant);
};

} // namespace qihe::lessonpeek
