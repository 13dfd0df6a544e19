#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QtQml/qqmlregistration.h>

#include <deque>

namespace qihe::widgets {

/// The speed of a finger from its recent positions, in points per second: the slope over the
/// samples of the last 100 ms that follow each other within 40 ms; zero when the finger has
/// rested for more than 40 ms (a drag that stops before it lifts is slow) or there are fewer
/// than two such samples.
class VelocityTracker
{
public:
    void reset() { m_samples.clear(); }
    void add(qint64 timeMs, double position);
    double velocity(qint64 nowMs) const;

private:
    struct Sample
    {
        qint64 timeMs;
        double position;
    };
    std::deque<Sample> m_samples;
};

/// The life of a drag that moves a route (the top sheet's handle, the expanding route's edge):
/// `start` → `update`s → an end that the subclass decides → `settle` once the route has come
/// to rest. `gestureInProgress` stays set from the start until `settle`, so a new drag cannot
/// start while the last one is still animating; `dragging` only while the finger is down.
class RouteDrag : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Use TopSheetDrag or ExpandDrag")
    Q_DISABLE_COPY_MOVE(RouteDrag)
    Q_PROPERTY(bool gestureInProgress READ gestureInProgress NOTIFY changed)
    Q_PROPERTY(bool dragging READ dragging NOTIFY changed)

public:
    /// What to do when the finger lifts.
    enum Release {
        Ignored, ///< no drag was running: nothing
        Abandoned, ///< the route is no longer on top: the gesture is over (tell the navigator)
        Close, ///< pop the route
        Restore, ///< animate back to fully open
    };
    Q_ENUM(Release)

    explicit RouteDrag(QObject *parent = nullptr);

    bool gestureInProgress() const noexcept { return m_gesture; }
    bool dragging() const noexcept { return m_dragging; }

    /// Starts a drag unless one is still running or settling, or the route is not on top.
    /// True when it started (tell the navigator that a user gesture started).
    Q_INVOKABLE bool start(bool isCurrent);
    /// Ends the gesture once the route is at rest. True when one was running (tell the
    /// navigator that it stopped).
    Q_INVOKABLE bool settle();

    /// Records the finger's position (scene coordinates along the drag's axis) now.
    Q_INVOKABLE void track(double position);
    /// The finger's speed now from the tracked positions (see VelocityTracker).
    Q_INVOKABLE double velocity() const;

Q_SIGNALS:
    void changed();

protected:
    /// The common first steps of an end: `Ignored` when not dragging, `Abandoned` (gesture
    /// cleared) when the route is no longer on top, else `Close` for the subclass to decide.
    Release beginEnd(bool isCurrent);

private:
    bool m_gesture = false;
    bool m_dragging = false;
    QElapsedTimer m_clock;
    VelocityTracker m_tracker;
};

} // namespace qihe::widgets
