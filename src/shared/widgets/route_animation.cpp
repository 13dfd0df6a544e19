/*
 * Moves a route's value and status over time. `run` records the start, target, curve and length,
 * then starts the ticker, whose time updates call `tick` and whose natural end calls `finish`.
 * `assignValue` and `assignStatus` do the storing for all of them and signal only real changes. A
 * new run or a set value first stops the current one.
 */
#include "route_animation.h"

#include <QAbstractAnimation>

#include <algorithm>
#include <cmath>

namespace qihe::widgets {

// Qt's animation clock (the window's frames while one is rendering) drives the runs.
class RouteAnimation::Ticker final : public QAbstractAnimation
{
public:
    explicit Ticker(RouteAnimation *owner)
        : m_owner(owner)
    {
        connect(this, &QAbstractAnimation::finished, owner, &RouteAnimation::finish);
        connect(this, &QAbstractAnimation::stateChanged, owner, &RouteAnimation::runningChanged);
    }

    // Read live from the owner, so `run` sets the length before it starts the ticker.
    int duration() const override { return m_owner->m_runMs; }

protected:
    void updateCurrentTime(int currentTime) override { m_owner->tick(currentTime); }

private:
    RouteAnimation *m_owner;
};

RouteAnimation::RouteAnimation(QObject *parent)
    : QObject(parent)
    , m_ticker(std::make_unique<Ticker>(this))
{ }

RouteAnimation::~RouteAnimation()
{
    // The ticker's signals reach this object: silence them before it goes.
    m_ticker->disconnect(this);
}

bool RouteAnimation::running() const noexcept
{
    return m_ticker->state() == QAbstractAnimation::Running;
}

void RouteAnimation::setValue(double value)
{
    m_ticker->stop();
    assignValue(std::clamp(value, 0.0, 1.0));
    // A value between the ends takes the direction of the last run, though nothing moves; before
    // any run that is `Forward`.
    if (m_value == 0)
        assignStatus(Dismissed);
    else if (m_value == 1)
        assignStatus(Completed);
    else
        assignStatus(m_forwardRun ? Forward : Reverse);
}

// A run under way keeps its length; the new duration counts from the next `forward()`.
void RouteAnimation::setDuration(int ms)
{
    if (ms == m_duration)
        return;
    m_duration = ms;
    Q_EMIT durationChanged();
}

void RouteAnimation::setReverseDuration(int ms)
{
    if (ms == m_reverseDuration)
        return;
    m_reverseDuration = ms;
    Q_EMIT durationChanged();
}

void RouteAnimation::forward()
{
    // From 0.25 with a duration of 300 this takes 225 ms.
    run(1, static_cast<int>(std::lround(m_duration * (1 - m_value))), Curve::linear, true);
}

void RouteAnimation::reverse()
{
    run(0, static_cast<int>(std::lround(m_reverseDuration * m_value)), Curve::linear, false);
}

void RouteAnimation::animateTo(double target, int ms, const QString &curve)
{
    animateTo(target, ms, curveFromName(curve));
}

void RouteAnimation::animateTo(double target, int ms, Curve curve)
{
    run(std::clamp(target, 0.0, 1.0), ms, curve, true);
}

void RouteAnimation::stop()
{
    m_ticker->stop();
}

void RouteAnimation::run(double target, int ms, Curve curve, bool forwardRun)
{
    m_ticker->stop();
    m_forwardRun = forwardRun;
    m_from = m_value;
    m_target = target;
    m_curve = curve;
    m_runMs = ms;
    // With no time or no distance the ticker is not started, and the status goes straight to its
    // end state.
    if (ms <= 0 || m_from == target) {
        assignValue(target);
        finish();
        return;
    }
    assignStatus(forwardRun ? Forward : Reverse);
    m_ticker->start();
}

void RouteAnimation::tick(int elapsedMs)
{
    const double t = m_runMs > 0 ? std::clamp(double(elapsedMs) / m_runMs, 0.0, 1.0) : 1.0;
    // The last step uses the target itself, free of rounding; before that `easeOutBack` can carry
    // the value past it.
    assignValue(t >= 1 ? m_target : m_from + (m_target - m_from) * ease(m_curve, t));
}

void RouteAnimation::finish()
{
    // The value is set before the status, so a status handler already sees the final value.
    assignValue(m_target);
    assignStatus(m_forwardRun ? Completed : Dismissed);
}

void RouteAnimation::assignValue(double value)
{
    if (value == m_value)
        return;
    m_value = value;
    Q_EMIT valueChanged();
}

void RouteAnimation::assignStatus(Status status)
{
    if (status == m_status)
        return;
    m_status = status;
    Q_EMIT statusChanged();
}

} // namespace qihe::widgets
