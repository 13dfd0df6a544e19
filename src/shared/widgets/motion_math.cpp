/*
 * Maps an animation value to the opacity, scale, offset or text to draw. The methods keep no
 * state, so frames can be asked for in any order. Leaving content is expected to run its value
 * from 1 down to 0, entering content from 0 up to 1. The two helpers give the handoff and the
 * sequential switch one timing each, so fade and movement stay in step.
 */
#include "motion_math.h"

#include "motion_curves.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace qihe::widgets {

namespace {

double clamp01(double x)
{
    return std::clamp(x, 0.0, 1.0);
}

// How far the leaving content of a handoff has gone: 0 while shown, 1 once gone (half-way).
double handoffGone(double value, bool leaving)
{
    // Leaving runs down from 1, so 0.75 is half-way through this fade and 0.5 its end.
    return leaving ? ease(Curve::easeIn, clamp01((1 - value) / 0.5)) : 0;
}

// Progress of the entering content of a sequential switch, which waits for the first 35 %.
double sequentialArrival(double value)
{
    return clamp01((value - 0.35) / 0.65);
}

} // namespace

MotionMath::MotionMath(QObject *parent)
    : QObject(parent)
{ }

double MotionMath::transitionOpacity(Transition kind, double value, bool leaving)
{
    switch (kind) {
    case Transition::FadeThrough:
        return clamp01(ease(Curve::easeOutCubic, value));
    case Transition::Sequential:
        if (leaving)
            return clamp01((value - 0.65) / 0.35);
        return ease(Curve::easeOut, sequentialArrival(value));
    case Transition::Handoff:
        return 1 - handoffGone(value, leaving);
    case Transition::FadeScale:
        return clamp01(value);
    }
    return 1;
}

double MotionMath::transitionScale(Transition kind, double value, bool leaving)
{
    switch (kind) {
    case Transition::FadeThrough:
        return 0.985 + 0.015 * ease(Curve::easeOutCubic, value);
    case Transition::Sequential:
        return 1;
    case Transition::Handoff:
        return 1 - 0.025 * handoffGone(value, leaving);
    case Transition::FadeScale:
        return 0.92 + 0.08 * clamp01(value);
    }
    return 1;
}

double MotionMath::transitionOffset(
    Transition kind, double value, bool leaving, int direction, double distance)
{
    if (kind != Transition::Sequential || leaving || direction == 0)
        return 0;
    // With distance 20 and direction -1 the offset holds at -20 until value 0.35, then eases to 0.
    return distance * direction * (1 - ease(Curve::easeOutCubic, sequentialArrival(value)));
}

double MotionMath::staggerStart(double delay, int index, double step, double span)
{
    // The inner max keeps the upper bound from falling below 0, which `std::clamp` requires. Delay
    // 0.1, index 10, step 0.1 and span 0.4 give 1.1, cut to 0.6.
    return std::clamp(delay + index * step, 0.0, std::max(0.0, 1 - span));
}

double MotionMath::staggerProgress(double value, double delay, int index, double step, double span)
{
    const double start = staggerStart(delay, index, step, span);
    // Without a span the item jumps into place, which also avoids dividing by 0.
    if (span <= 0)
        return value >= start ? 1 : 0;
    return ease(Curve::easeOutCubic, clamp01((value - start) / span));
}

double MotionMath::shakeOffset(double value, double amplitude)
{
    // 6π gives three full sine waves; at value 1/12 the sine is 1, so amplitude 12 gives 11.
    return std::sin(value * 6 * std::numbers::pi) * amplitude * (1 - value);
}

double MotionMath::tabFadeIn(double value)
{
    return ease(Curve::easeOutCubic, clamp01((value - 0.25) / 0.75));
}

double MotionMath::tabFadeOut(double value)
{
    return 1 - ease(Curve::easeIn, clamp01(value / 0.35));
}

QString MotionMath::figure(double value, int decimals)
{
    // A negative count is written as 0 decimals.
    return QString::number(value, 'f', std::max(decimals, 0));
}

QString MotionMath::figureText(const QString &prefix, double value, const QString &suffix, int decimals)
{
    return prefix + figure(value, decimals) + suffix;
}

} // namespace qihe::widgets
