#include "class_timeline_provider.h"

#include "widget_snapshot_store.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace qihe::lessonpeek {

namespace {

using Instant = ClassTimelineProvider::Instant;

// A document instant (epoch milliseconds) as an instant of the host, rounded up so that the
// entry it starts has begun at that instant. Instants the host cannot represent (hundreds of
// thousands of years away, or not numbers) are none.
std::optional<Instant> instantOf(double milliseconds)
{
    const double micros = std::ceil(milliseconds * 1000.0);
    constexpr double kBound = 4.0e18; // inside the 64-bit microsecond range
    if (!(micros > -kBound && micros < kBound))
        return std::nullopt;
    return Instant(std::chrono::microseconds(qint64(micros)));
}

} // namespace

ClassTimelineProvider::ClassTimelineProvider(QString folder)
    : m_folder(std::move(folder))
{ }

WidgetSnapshot ClassTimelineProvider::sample()
{
    WidgetSnapshot sample;
    sample.status = WidgetSnapshot::Status::upcoming;
    sample.title = QStringLiteral("高等数学");
    sample.subtitle = QStringLiteral("实验楼A305 · 王老师");
    sample.timeRange = QStringLiteral("08:00 - 09:40");
    sample.minutes = 23;
    sample.week = 8;
    sample.accent = WidgetSnapshot::kDefaultAccent;
    return sample;
}

ClassEntry ClassTimelineProvider::placeholder(Instant now) const
{
    return ClassEntry {now, sample()};
}

void ClassTimelineProvider::getSnapshot(Instant now, const std::function<void(ClassEntry)> &completion) const
{
    std::optional<WidgetSnapshot> shown;
    if (const std::optional<WidgetTimeline> document = WidgetSnapshotStore::loadTimeline(m_folder))
        shown = document->snapshot(now);
    completion(ClassEntry {now, shown ? std::move(shown) : sample()});
}

void ClassTimelineProvider::getTimeline(Instant now, const std::function<void(ClassTimeline)> &completion) const
{
    const std::optional<WidgetTimeline> document = WidgetSnapshotStore::loadTimeline(m_folder);
    const Instant horizon = now + kHorizon;

    std::set<Instant> instants {now, horizon};
    // Every whole minute after now, up to and including the horizon.
    const auto minute = std::chrono::floor<std::chrono::minutes>(now) + std::chrono::minutes(1);
    for (Instant t = minute; t <= horizon; t += std::chrono::minutes(1))
        instants.insert(t);
    if (document) {
        const double nowMs = WidgetTimeline::millisecondsOf(now);
        // Class starts and ends and midnights beyond the horizon count too: the host shows
        // them even when it asks again late.
        for (const WidgetSnapshot &entry : document->entries) {
            if (entry.at && *entry.at > nowMs) {
                if (const std::optional<Instant> at = instantOf(*entry.at))
                    instants.insert(*at);
            }
        }
        if (document->expiresAt > nowMs) {
            if (const std::optional<Instant> expiry = instantOf(document->expiresAt))
                instants.insert(*expiry);
        }
    }

    const QList<Instant> dates(instants.begin(), instants.end());
    const QList<std::optional<WidgetSnapshot>> shown
        = document ? document->snapshots(dates) : QList<std::optional<WidgetSnapshot>>(dates.size());
    ClassTimeline timeline;
    timeline.reloadAfter = horizon;
    timeline.entries.reserve(dates.size());
    for (qsizetype i = 0; i < dates.size(); ++i)
        timeline.entries.append(ClassEntry {dates[i], shown[i]});
    completion(std::move(timeline));
}

} // namespace qihe::lessonpeek
