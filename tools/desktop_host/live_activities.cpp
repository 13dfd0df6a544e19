/*
 * Turns the reminders kept by the host channels into the list of running live activities, and
 * keeps a JSON file in step with it. A change signal from the channels or an expired timer leads
 * to refresh(), which recomputes the whole list from the clock rather than patching the old one.
 * It stores, writes and announces the list only when it differs or the last write failed, then
 * arms one timer for the next boundary.
 */
#include "live_activities.h"

#include <optional>

namespace qihe::desktop_host {

namespace {

qint64 millisecondsOf(async::Instant instant)
{
    // Rounds down, so a boundary never counts as reached early: 999.7 ms gives 999, and a showAt
    // of 1000 still waits.
    return std::chrono::floor<std::chrono::milliseconds>(instant).time_since_epoch().count();
}

} // namespace

DesktopLiveActivities::DesktopLiveActivities(
    DesktopHostChannels &channels, const async::Clock &clock, async::TimerSource &timers, QObject *parent)
    : QObject(parent)
    , m_channels(channels)
    , m_clock(clock)
    , m_timers(timers)
{
    m_channels.setRunsLiveActivities(true);
    connect(&channels, &DesktopHostChannels::remindersChanged, this, &DesktopLiveActivities::refresh);
    connect(&channels, &DesktopHostChannels::settingsChanged, this, &DesktopLiveActivities::refresh);
    refresh();
}

DesktopLiveActivities::~DesktopLiveActivities()
{
    m_channels.setRunsLiveActivities(false);
}

QList<HostActivity> DesktopLiveActivities::activitiesAt(const DesktopHostChannels &channels, qint64 nowMs)
{
    QList<HostActivity> activities;
    if (!channels.username() || !channels.remindersOn() || !channels.liveActivitiesOn())
        return activities;
    const CourseActivityAttributes::ContentState state {qint64(channels.accent().value_or(kDefaultAccent))};
    for (const HostReminder &reminder : channels.reminders()) {
        // The span is half-open: with showAt 1000 and dismissAt 5000 it runs at 1000 and 4999 but
        // not at 5000.
        if (nowMs < reminder.showAt || nowMs >= reminder.dismissAt)
            continue;
        CourseActivityAttributes attributes {reminder.id, reminder.title, reminder.location, reminder.teacher,
            reminder.showAt, reminder.startsAt, reminder.dismissAt, false, channels.username()};
        activities.append({std::move(attributes), state, nowMs >= reminder.startsAt});
    }
    return activities;
}

Json DesktopLiveActivities::documentOf(const QList<HostActivity> &activities)
{
    Json list = Json::array();
    for (const HostActivity &activity : activities) {
        Json entry = Json::object();
        entry["attributes"] = activity.attributes.toJson();
        entry["contentState"] = activity.state.toJson();
        entry["staleDate"] = activity.attributes.startsAt;
        entry["isStale"] = activity.isStale;
        list.push_back(std::move(entry));
    }
    Json document = Json::object();
    document["activities"] = std::move(list);
    return document;
}

void DesktopLiveActivities::refresh()
{
    const qint64 now = millisecondsOf(m_clock.now());
    QList<HostActivity> activities = activitiesAt(m_channels, now);
    // The comparison covers isStale, so passing startsAt alone causes a rewrite. As m_written
    // begins false, the first call writes even an empty list.
    if (activities != m_activities || !m_written) {
        m_activities = std::move(activities);
        const std::string text = compactJson(documentOf(m_activities));
        // A file that could not be written is tried again at the next change.
        m_written = m_channels.preferences().writeLiveActivities(QByteArray::fromStdString(text));
        emit activitiesChanged();
    }

    // The next instant at which an activity starts, turns stale or ends.
    std::optional<qint64> next;
    for (const HostReminder &reminder : m_channels.reminders()) {
        for (const qint64 at : {reminder.showAt, reminder.startsAt, reminder.dismissAt}) {
            // Strictly later than now, or the boundary just handled would be picked again with a
            // zero delay.
            if (at > now && (!next || at < *next))
                next = at;
        }
    }
    m_next = {};
    if (next) {
        // Far-off instants are approached a day at a time (the difference may not fit a timer).
        constexpr qint64 kDay = 24 * 60 * 60 * 1000;
        qint64 delay = 0;
        // On overflow the wrapped difference is discarded for one day. A boundary three days off
        // takes three waits, each refresh() measuring the rest anew.
        if (__builtin_sub_overflow(*next, now, &delay) || delay > kDay)
            delay = kDay;
        m_next = m_timers.singleShot(std::chrono::milliseconds(delay), [this] { refresh(); });
    }
}

} // namespace qihe::desktop_host
