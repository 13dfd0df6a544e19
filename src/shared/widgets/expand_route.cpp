/*
 * Computes the picture of a card growing into a full screen, and decides what a back-drag does to
 * that growth. Each input setter of the morph ends in recompute, which measures the card, picks a
 * source rectangle and derives a whole frame from it. The drag keeps no progress of its own:
 * update takes the current value and returns the next one, and end turns the release into a
 * decision.
 */
#include "expand_route.h"

#include "motion_curves.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace qihe::widgets {

namespace {

double clampUnit(double x)
{
    return std::clamp(x, 0.0, 1.0);
}

double lerp(double a, double b, double t)
{
    return a + (b - a) * t;
}

} // namespace

ExpandMorph::ExpandMorph(QObject *parent)
    : QObject(parent)
{
    recompute();
}

ExpandFrame ExpandMorph::frameAt(double t, bool gestureInProgress, bool reversing, const QRectF &source,
    const QSizeF &screen, double radius)
{
    ExpandFrame frame;
    // During a drag the geometry follows t directly, so it keeps step with the finger; otherwise
    // the curve depends on the direction.
    if (gestureInProgress)
        frame.eased = t;
    else
        frame.eased = reversing ? easeFlipped(Curve::emphasized, t) : ease(Curve::emphasized, t);
    const double e = frame.eased;
    // Each edge is blended on its own. With a source from x 100 to 300, a screen 400 wide and e =
    // 0.5, the edges are 50 and 350, giving a width of 300 and a pageScale of 0.75.
    frame.rect = QRectF(QPointF(lerp(source.left(), 0, e), lerp(source.top(), 0, e)),
        QPointF(lerp(source.right(), screen.width(), e), lerp(source.bottom(), screen.height(), e)));
    frame.cornerRadius = radius * (1 - e);
    // Both fades run on t, not e, and overlap: the card's face is gone at t = 0.22, while the page
    // starts at 0.12 and is fully opaque at 0.55.
    frame.cardFade = clampUnit(t / kFaceFadeEnd);
    frame.pageFade = ease(Curve::easeOut, clampUnit((t - kPageFadeStart) / kPageFadeSpan));
    // Zero at both ends and 1 at e = 0.5, so the shadow vanishes when the route is closed or open.
    frame.lift = std::sin(e * std::numbers::pi);
    frame.pageScale = screen.width() > 0 ? frame.rect.width() / screen.width() : 1;
    return frame;
}

QRectF ExpandMorph::measure(const QQuickItem *card, const QQuickItem *navigator)
{
    // An empty rectangle means no usable measurement, and currentSource then falls back. Mapping
    // needs both items in the same window.
    if (!card || !navigator || !card->window() || card->window() != navigator->window())
        return {};
    if (!(card->width() > 0) || !(card->height() > 0))
        return {};
    return QRectF(card->mapToItem(navigator, QPointF(0, 0)), card->size());
}

QRectF ExpandMorph::currentSource(const QRectF &measured)
{
    if (measured.left() < measured.right() && measured.top() < measured.bottom())
        m_remembered = measured;
    if (m_remembered)
        return *m_remembered;
    // The fallback is not remembered, so the first real measurement replaces it. A 400 × 800
    // screen gives 240 × 320 at (80, 240).
    const double width = kFallbackWidth * m_screen.width();
    const double height = kFallbackHeight * m_screen.height();
    return QRectF((m_screen.width() - width) / 2, (m_screen.height() - height) / 2, width, height);
}

void ExpandMorph::setProgress(double t)
{
    if (t == m_progress)
        return;
    m_progress = t;
    // Sent before recompute, so handlers of inputChanged still read the previous frame;
    // frameChanged follows with the new one.
    Q_EMIT inputChanged();
    recompute();
}

void ExpandMorph::setGestureInProgress(bool gesture)
{
    if (gesture == m_gesture)
        return;
    m_gesture = gesture;
    Q_EMIT inputChanged();
    recompute();
}

void ExpandMorph::setReversing(bool reversing)
{
    if (reversing == m_reversing)
        return;
    m_reversing = reversing;
    Q_EMIT inputChanged();
    recompute();
}

void ExpandMorph::setScreenSize(const QSizeF &size)
{
    if (size == m_screen)
        return;
    m_screen = size;
    Q_EMIT inputChanged();
    recompute();
}

void ExpandMorph::setRadius(double radius)
{
    if (radius == m_radius)
        return;
    m_radius = radius;
    Q_EMIT inputChanged();
    recompute();
}

void ExpandMorph::setColor(const QColor &color)
{
    if (color == m_color)
        return;
    m_color = color;
    Q_EMIT inputChanged();
    // The geometry does not depend on the colour, but bodyColor is announced through frameChanged,
    // which recompute emits.
    recompute();
}

void ExpandMorph::setSurfaceColor(const QColor &color)
{
    if (color == m_surface)
        return;
    m_surface = color;
    Q_EMIT inputChanged();
    recompute();
}

void ExpandMorph::setCard(QQuickItem *card)
{
    if (card == m_card)
        return;
    m_card = card;
    Q_EMIT inputChanged();
    recompute();
}

void ExpandMorph::setNavigator(QQuickItem *navigator)
{
    if (navigator == m_navigator)
        return;
    m_navigator = navigator;
    Q_EMIT inputChanged();
    recompute();
}

QColor ExpandMorph::bodyColor() const
{
    const QColor from = m_color.toRgb();
    const QColor to = m_surface.toRgb();
    const double e = m_frame.eased;
    return QColor::fromRgbF(float(lerp(from.redF(), to.redF(), e)),
        float(lerp(from.greenF(), to.greenF(), e)), float(lerp(from.blueF(), to.blueF(), e)),
        float(lerp(from.alphaF(), to.alphaF(), e)));
}

void ExpandMorph::refresh()
{
    recompute();
}

void ExpandMorph::recompute()
{
    // The source must be settled first because frameAt blends from it.
    m_source = currentSource(measure(m_card, m_navigator));
    m_frame = frameAt(m_progress, m_gesture, m_reversing, m_source, m_screen, m_radius);
    Q_EMIT frameChanged();
}

ExpandDrag::ExpandDrag(QObject *parent)
    : RouteDrag(parent)
{ }

bool ExpandDrag::platformHasEdgeStrip()
{
#if defined(Q_OS_IOS) || defined(Q_OS_MACOS)
    return true;
#else
    return false;
#endif
}

double ExpandDrag::update(double value, double dx, double width, bool isCurrent) const
{
    if (!dragging() || !isCurrent || !(width > 0))
        return value;
    // Here dx is applied to the value passed in: from 1, moving 100 right on a width of 400 gives
    // 0.75.
    return clampUnit(value - dx / width);
}

RouteDrag::Release ExpandDrag::end(double velocity, double width, double value, bool isCurrent)
{
    const Release release = beginEnd(isCurrent);
    // Any answer other than Close is passed on unchanged; only Close is weighed against speed and
    // position.
    if (release != Close)
        return release;
    // Without a usable width or a finite velocity the speed counts as 0, leaving the decision to
    // the value alone.
    const double widths = width > 0 && std::isfinite(velocity) ? velocity / width : 0;
    return keepsOpen(value, widths) ? Restore : Close;
}

bool ExpandDrag::keepsOpen(double value, double widthsPerSecond)
{
    if (widthsPerSecond < -kFlingWidths)
        return true;
    // A rightward fling of 0.8 widths per second or more closes at any value. Slower releases stay
    // open only above 0.6, so exactly 0.6 closes.
    return std::abs(widthsPerSecond) < kFlingWidths && value > kKeepOpenValue;
}

bool ExpandDrag::stripShown(bool platform, bool reduced, bool fullyOpen, bool gestureInProgress)
{
    // The drag itself takes the route below fully open, so without gestureInProgress the strip
    // would disappear under the finger.
    return platform && !reduced && (fullyOpen || gestureInProgress);
}

} // namespace qihe::widgets
