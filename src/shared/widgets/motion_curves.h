#pragma once

#include <QString>
#include <QVariantList>

#include <array>

namespace qihe::widgets {

/// The easing curves the screens name, each a cubic Bézier from (0, 0) to (1, 1) given by its
/// control points; the emphasised curve is two Bézier segments joined at (0.166666, 0.4).
enum class Curve {
    linear,
    easeIn,
    easeOut,
    easeInCubic,
    easeOutCubic,
    easeOutQuart,
    easeOutQuint,
    easeOutBack,
    emphasized,
    easeInOutCubic,
};

/// The curve of that name ("easeIn", "easeOut", "easeInCubic", "easeOutCubic",
/// "easeOutQuart", "easeOutQuint", "easeOutBack", "emphasized", "easeInOutCubic"); linear for
/// any other.
Curve curveFromName(const QString &name);

/// The curve's value at progress `t` (0..1; outside it, the end values).
double ease(Curve curve, double t);

/// The flipped form c'(t) = 1 - c(1 - t), as used by reverse runs.
double easeFlipped(Curve curve, double t);

/// The curve as Qt Quick's Bézier easing list (segments of c1, c2, end), for
/// `easing.bezierCurve`; `flipped` gives the flipped form.
QVariantList bezierList(Curve curve, bool flipped = false);

} // namespace qihe::widgets
