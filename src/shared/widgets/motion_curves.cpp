/*
 * Evaluates the named easing curves and exports them for Qt Quick. `segmentsOf` holds the control
 * points that both `ease` and `bezierList` read, so a value computed here and a QML animation
 * follow the same shape. `ease` picks the segment that covers the progress and solves it for y,
 * while `bezierList` only lays out the points, mirrored on request. Neighbouring segments must
 * share their joint, and x must rise along each segment.
 */
#include "motion_curves.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace qihe::widgets {

namespace {

struct Point
{
    double x;
    double y;
};

// One cubic segment from `start` to `end` with two control points.
struct Segment
{
    Point start;
    Point c1;
    Point c2;
    Point end;
};

std::vector<Segment> segmentsOf(Curve curve)
{
    const auto single = [](double x1, double y1, double x2, double y2) {
        return std::vector<Segment>{{{0, 0}, {x1, y1}, {x2, y2}, {1, 1}}};
    };
    switch (curve) {
    case Curve::linear:
        return single(0, 0, 1, 1);
    case Curve::easeIn:
        return single(0.42, 0, 1, 1);
    case Curve::easeOut:
        return single(0, 0, 0.58, 1);
    case Curve::easeInCubic:
        return single(0.55, 0.055, 0.675, 0.19);
    case Curve::easeOutCubic:
        return single(0.215, 0.61, 0.355, 1);
    case Curve::easeOutQuart:
        return single(0.165, 0.84, 0.44, 1);
    case Curve::easeOutQuint:
        return single(0.23, 1, 0.32, 1);
    // The control y of 1.275 lifts the curve above 1 before it settles, so callers can get values
    // past the end.
    case Curve::easeOutBack:
        return single(0.175, 0.885, 0.32, 1.275);
    case Curve::easeInOutCubic:
        return single(0.645, 0.045, 0.355, 1);
    case Curve::emphasized:
        return {{{0, 0}, {0.05, 0}, {0.133333, 0.06}, {0.166666, 0.4}},
            {{0.166666, 0.4}, {0.208333, 0.82}, {0.25, 1}, {1, 1}}};
    }
    return single(0, 0, 1, 1);
}

double cubic(double a, double b, double c, double d, double s)
{
    const double u = 1 - s;
    return u * u * u * a + 3 * u * u * s * b + 3 * u * s * s * c + s * s * s * d;
}

// y at x on one segment, x being monotonic in the parameter: bisection on the parameter.
double segmentValue(const Segment &segment, double x)
{
    double low = 0;
    double high = 1;
    double s = 0.5;
    // Each pass halves the parameter range around x, and 60 passes bound the work if the 1e-9
    // tolerance is not met earlier.
    for (int i = 0; i < 60; ++i) {
        s = (low + high) / 2;
        const double at = cubic(segment.start.x, segment.c1.x, segment.c2.x, segment.end.x, s);
        if (std::abs(at - x) < 1e-9)
            break;
        (at < x ? low : high) = s;
    }
    return cubic(segment.start.y, segment.c1.y, segment.c2.y, segment.end.y, s);
}

} // namespace

Curve curveFromName(const QString &name)
{
    static const std::pair<const char *, Curve> kNames[] = {
        {"easeIn", Curve::easeIn},
        {"easeOut", Curve::easeOut},
        {"easeInCubic", Curve::easeInCubic},
        {"easeOutCubic", Curve::easeOutCubic},
        {"easeOutQuart", Curve::easeOutQuart},
        {"easeOutQuint", Curve::easeOutQuint},
        {"easeOutBack", Curve::easeOutBack},
        {"emphasized", Curve::emphasized},
        {"easeInOutCubic", Curve::easeInOutCubic},
    };
    for (const auto &[text, curve] : kNames) {
        if (name == QLatin1String(text))
            return curve;
    }
    // "linear" has no table entry and arrives here like an unknown name.
    return Curve::linear;
}

double ease(Curve curve, double t)
{
    // The ends are exact, with no rounding left over from the bisection.
    if (t <= 0)
        return 0;
    if (t >= 1)
        return 1;
    if (curve == Curve::linear)
        return t;
    for (const Segment &segment : segmentsOf(curve)) {
        // For `emphasized`, 0.1 falls in the first segment and 0.5 in the second.
        if (t <= segment.end.x)
            return segmentValue(segment, t);
    }
    return 1;
}

double easeFlipped(Curve curve, double t)
{
    return 1 - ease(curve, 1 - t);
}

QVariantList bezierList(Curve curve, bool flipped)
{
    std::vector<Segment> segments = segmentsOf(curve);
    if (flipped) {
        // Point (x, y) of the curve becomes (1 - x, 1 - y), and the segments run the other way.
        std::vector<Segment> mirrored;
        // Walking backwards and swapping ends and control points keeps the list running from (0,
        // 0) to (1, 1). `easeIn` flipped gets (0, 0) and (0.58, 1), the control points of
        // `easeOut`.
        for (auto it = segments.rbegin(); it != segments.rend(); ++it) {
            const auto flip = [](Point p) { return Point{1 - p.x, 1 - p.y}; };
            mirrored.push_back({flip(it->end), flip(it->c2), flip(it->c1), flip(it->start)});
        }
        segments = std::move(mirrored);
    }
    QVariantList list;
    // The start is left out because each segment begins where the last one ended, so `emphasized`
    // yields 12 numbers.
    for (const Segment &segment : segments)
        list << segment.c1.x << segment.c1.y << segment.c2.x << segment.c2.y << segment.end.x << segment.end.y;
    return list;
}

} // namespace qihe::widgets
