/*
 * Decides how a top sheet follows the finger, whether a release closes it, and how large and what
 * colour it is. An end passes the base class's checks first, and only its Close answer is weighed
 * again by speed and position.
 */
#include "top_sheet.h"

#include "motion_curves.h"

#include <algorithm>
#include <cmath>

namespace qihe::widgets {

TopSheetDrag::TopSheetDrag(QObject *parent)
    : RouteDrag(parent)
{ }

double TopSheetDrag::update(double value, double dy, double sheetHeight, bool isCurrent) const
{
    if (!dragging() || !isCurrent || !(sheetHeight > 0))
        return value;
    // A finger moving up has a negative dy: from 0.8, -60 on a height of 400 gives 0.65.
    return std::clamp(value + dy / sheetHeight, 0.0, 1.0);
}

RouteDrag::Release TopSheetDrag::end(double velocity, double value, bool isCurrent)
{
    const Release release = beginEnd(isCurrent);
    if (release != Close)
        return release;
    // A speed that is not finite counts as 0, so the position decides. Restore leaves the gesture
    // flag set until settle is called.
    return closes(value, std::isfinite(velocity) ? velocity : 0) ? Close : Restore;
}

bool TopSheetDrag::closes(double value, double velocity)
{
    if (velocity < -kFlingVelocity)
        return true;
    return velocity < kFlingVelocity && value < kKeepOpenValue;
}

double TopSheetDrag::eased(double value, bool gestureInProgress, bool closing)
{
    if (gestureInProgress)
        return value;
    return ease(closing ? Curve::easeOutCubic : Curve::easeOutQuint, value);
}

TopSheetLayout::TopSheetLayout(QObject *parent)
    : QObject(parent)
{ }

double TopSheetLayout::width(double screenWidth)
{
    return std::clamp(screenWidth, 0.0, kMaxWidth);
}

double TopSheetLayout::maxHeight(double screenHeight, double bottomInset)
{
    // The inner max ignores a negative inset, the outer one keeps the result from going below 0:
    // 800 with an inset of 300 gives 470.
    return kHeightShare * std::max(0.0, screenHeight - std::max(0.0, bottomInset));
}

QColor TopSheetLayout::fill(const QColor &glassFill, const QColor &surface)
{
    QColor under = surface.toRgb();
    under.setAlpha(qRound(surface.alpha() * kSurfaceOpacity));
    return alphaBlend(glassFill, under);
}

QColor alphaBlend(const QColor &top, const QColor &bottom)
{
    const int alpha = top.alpha();
    if (alpha == 0)
        return QColor::fromRgba(bottom.rgba());
    if (alpha == 255)
        return QColor::fromRgba(top.rgba());
    const int backAlpha = bottom.alpha() * (255 - alpha) / 255;
    // Here alpha is at least 1, so the division by outAlpha is never by zero. Alpha 128 over an
    // opaque colour gives 127 + 128 = 255.
    const int outAlpha = alpha + backAlpha;
    const auto channel = [&](int front, int back) { return (front * alpha + back * backAlpha) / outAlpha; };
    return QColor(channel(top.red(), bottom.red()), channel(top.green(), bottom.green()),
        channel(top.blue(), bottom.blue()), outAlpha);
}

} // namespace qihe::widgets
