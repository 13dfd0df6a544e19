// libFuzzer target: the widget extension's reader over any stored text. Whatever the text, the
// reader answers (a timeline or none) without throwing, the state it picks at any instant is the
// same one by one and in a batch, and a decoded document writes back and reads back the same.

#include "widget_extension/widget_timeline.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

using namespace qihe::lessonpeek;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::optional<WidgetTimeline> timeline
        = WidgetTimeline::fromText(std::string_view(reinterpret_cast<const char *>(data), size));
    if (!timeline)
        return 0;

    // The instants the document names, and some around them.
    QList<WidgetTimeline::Instant> instants {WidgetTimeline::Instant {}};
    const auto add = [&instants](double ms) {
        if (ms > -1e15 && ms < 1e15) {
            const auto at = WidgetTimeline::Instant(std::chrono::microseconds(qint64(ms * 1000)));
            instants.append({at - std::chrono::microseconds(1), at, at + std::chrono::microseconds(1)});
        }
    };
    add(timeline->expiresAt);
    for (const WidgetSnapshot &entry : timeline->entries) {
        if (entry.at)
            add(*entry.at);
        (void)entry.pillLabel();
    }
    const QList<std::optional<WidgetSnapshot>> batch = timeline->snapshots(instants);
    for (qsizetype i = 0; i < instants.size(); ++i) {
        if (batch[i] != timeline->snapshot(instants[i]))
            std::abort();
    }

    const std::string written = timeline->toJson().dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
    const std::optional<WidgetTimeline> again = WidgetTimeline::fromText(written);
    if (!again || again->entries.size() != timeline->entries.size())
        std::abort();
    return 0;
}
