#pragma once

#include "host_channels.h"

#include "core/async/clock.h"
#include "core/async/timer_handle.h"
#include "core/async/timer_source.h"
#include "widget_extension/course_activity_attributes.h"

#include <QList>
#include <QObject>

namespace qihe::desktop_host {

using lessonpeek::CourseActivityAttributes;

/// One class live activity the host runs: what it started it with, its current content state,
/// and whether it has turned stale.
struct HostActivity
{
    CourseActivityAttributes attributes;
    CourseActivityAttributes::ContentState state;
    bool isStale = false;

    bool operator==(const HostActivity &) const = default;
};

/// The desktop host's class live activities, standing in for the phone's host app and the
/// system's live-activity framework. While a student is signed in and both the reminders switch
/// and the live-activity switch are on, every kept reminder is an activity from its showAt until
/// its dismissAt, stale from its startsAt, with the plan's accent as its content state; anything
/// else ends them. The current activities are written to the file beside the App Group
/// preferences (AppGroupPreferences::liveActivitiesFilePath) whenever they change, as
///
///     {"activities": [{"attributes": {...}, "contentState": {...}, "staleDate": ms, "isStale": bool}]}
///
/// with attributes and content state in their shared coding. Use from the main thread.
class DesktopLiveActivities final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DesktopLiveActivities)

public:
    /// The accent before any plan has given one (ARGB).
    static constexpr quint32 kDefaultAccent = 0xFF1D6FD8;

    /// Follows `channels` (not owned; must outlive this) and takes the activities of now.
    DesktopLiveActivities(DesktopHostChannels &channels, const async::Clock &clock = async::systemClock(),
        async::TimerSource &timers = async::systemTimers(), QObject *parent = nullptr);
    /// The channels then answer that no activities run.
    ~DesktopLiveActivities() override;

    /// The activities running now, in plan order.
    const QList<HostActivity> &activities() const { return m_activities; }

    /// The activities of `channels`' state at `nowMs` (Unix milliseconds).
    static QList<HostActivity> activitiesAt(const DesktopHostChannels &channels, qint64 nowMs);

    /// The file's document for `activities`.
    static Json documentOf(const QList<HostActivity> &activities);

    /// Looks again now: updates the activities, rewrites the file when they changed, and waits
    /// for the next start, stale date or end among the kept reminders.
    void refresh();

signals:
    void activitiesChanged();

private:
    DesktopHostChannels &m_channels;
    const async::Clock &m_clock;
    async::TimerSource &m_timers;
    async::TimerHandle m_next;
    QList<HostActivity> m_activities;
    bool m_written = false;
};

} // namespace qihe::desktop_host
