/*
 * Blends two colours channel by channel on their 8-bit values.
 */
#include "color_blend.h"

#include <algorithm>
#include <cmath>

namespace qihe::theme {

QColor lerpColor(const QColor &from, const QColor &to, qreal t)
{
    const auto channel = [t](int a, int b) {
        // A t outside 0..1 can overshoot: 200 to 250 at 1.5 gives 275, held at 255.
        return std::clamp(int(std::lround(a + (b - a) * t)), 0, 255);
    };
    const QRgb a = from.rgba();
    const QRgb b = to.rgba();
    return QColor(channel(qRed(a), qRed(b)), channel(qGreen(a), qGreen(b)), channel(qBlue(a), qBlue(b)),
        channel(qAlpha(a), qAlpha(b)));
}

} // namespace qihe::theme
