/*
 * Turns tracked positions into a release speed and keeps the two flags of a drag's life. An
 * accepted start sets both flags and empties the tracker, and tracked positions are stamped from a
 * monotonic clock. beginEnd lowers the dragging flag, while the gesture flag stays up until
 * settle, or falls at once on an abandoned end.
 */
#include "route_drag.h"

namespace qihe::widgets {

namespace {

constexpr qint64 kHorizonMs = 100;
constexpr qint64 kStoppedMs = 40;

} // namespace

void VelocityTracker::add(qint64 timeMs, double position)
{
    m_samples.push_back({timeMs, position});
    // The sample just added always stays. At 250 ms a sample from 150 is kept and one from 140 is
    // dropped.
    while (m_samples.size() > 1 && timeMs - m_samples.front().timeMs > kHorizonMs)
        m_samples.pop_front();
}

double VelocityTracker::velocity(qint64 nowMs) const
{
    if (m_samples.size() < 2 || nowMs - m_samples.back().timeMs > kStoppedMs)
        return 0;
    const Sample &newest = m_samples.back();
    const Sample *oldest = &newest;
    // Walks back from the newest sample and stops at the first long pause, so movement before a
    // rest does not count. Samples 0, 10, 20 at 0, 20, 40 ms give 20 * 1000 / 40 = 500.
    for (auto it = m_samples.rbegin() + 1; it != m_samples.rend(); ++it) {
        if (newest.timeMs - it->timeMs > kHorizonMs || (it - 1)->timeMs - it->timeMs > kStoppedMs)
            break;
        oldest = &*it;
    }
    const qint64 span = newest.timeMs - oldest->timeMs;
    if (span <= 0)
        return 0;
    return (newest.position - oldest->position) * 1000.0 / double(span);
}

RouteDrag::RouteDrag(QObject *parent)
    : QObject(parent)
{
    m_clock.start();
}

void RouteDrag::track(double position)
{
    m_tracker.add(m_clock.elapsed(), position);
}

double RouteDrag::velocity() const
{
    return m_tracker.velocity(m_clock.elapsed());
}

bool RouteDrag::start(bool isCurrent)
{
    if (m_gesture || !isCurrent)
        return false;
    m_gesture = true;
    m_dragging = true;
    m_tracker.reset();
    Q_EMIT changed();
    return true;
}

bool RouteDrag::settle()
{
    if (!m_gesture)
        return false;
    m_gesture = false;
    m_dragging = false;
    Q_EMIT changed();
    return true;
}

RouteDrag::Release RouteDrag::beginEnd(bool isCurrent)
{
    if (!m_dragging)
        return Ignored;
    m_dragging = false;
    if (!isCurrent) {
        m_gesture = false;
        Q_EMIT changed();
        return Abandoned;
    }
    Q_EMIT changed();
    return Close;
}

} // namespace qihe::widgets
