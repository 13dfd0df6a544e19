/*
 * Computes the kit's margins, heights, decode width and shadow values from the arguments alone,
 * holding no state.
 */
#include "kit_metrics.h"

#include <algorithm>
#include <cmath>

namespace qihe::widgets {

KitMetrics::KitMetrics(QObject *parent)
    : QObject(parent)
{ }

double KitMetrics::baseMargin(double width)
{
    return width < 360 ? 16 : 24;
}

double KitMetrics::pageSideMargin(double width)
{
    const double base = baseMargin(width);
    // At width 800 this is 180 + 24 = 204, leaving 392 for the column; at 400 the sum is 4, so 24
    // wins.
    return std::max(base, (width - kContentCap) / 2 + base);
}

double KitMetrics::pageMinContentHeight(double height)
{
    return std::max(0.0, height - 40);
}

double KitMetrics::panelMinContentHeight(double height)
{
    return std::max(0.0, height - 48);
}

int KitMetrics::decodeWidth(double size, double devicePixelRatio)
{
    // Rounds up so that a fraction still gets its pixel: 25 at 1.5 gives 38.
    return static_cast<int>(std::ceil(size * devicePixelRatio));
}

double KitMetrics::buttonShadowOpacity(bool filled, bool hasAction, bool loading, bool pressed)
{
    if (!filled || !(hasAction || loading))
        return 0;
    return pressed ? 0.18 : 0.26;
}

double KitMetrics::buttonShadowOffset(bool pressed)
{
    return pressed ? 3 : 6;
}

double KitMetrics::buttonShadowBlur(bool pressed)
{
    return pressed ? 10 : 18;
}

} // namespace qihe::widgets
