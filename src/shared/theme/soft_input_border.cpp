/*
 * Scales, blends and strokes a rounded outline held as one side and four radii. Each operation
 * that changes a border returns a new one; both lerps share the helpers for side and radii, and
 * lerpFrom turns to scale when there is no starting border. Painting and outerPath build their
 * paths in roundedPath, which limits the radii for the rectangle at hand, so stored radii may be
 * larger than it can hold.
 */
#include "soft_input_border.h"

#include "color_blend.h"

#include <QPainter>
#include <QPen>

#include <algorithm>

namespace qihe::theme {

namespace {

qreal lerp(qreal a, qreal b, qreal t)
{
    return a + (b - a) * t;
}

BorderSide lerpSide(const BorderSide &a, const BorderSide &b, qreal t)
{
    // A side that is not drawn blends as a transparent side of no width.
    const BorderSide from = a.drawn ? a : BorderSide{QColor(0, 0, 0, 0), 0, true, b.strokeAlign};
    // The transparent side borrows the other's alignment, so the stroke keeps its place while it
    // fades.
    const BorderSide to = b.drawn ? b : BorderSide{QColor(0, 0, 0, 0), 0, true, a.strokeAlign};
    if (!a.drawn && !b.drawn)
        return BorderSide::none();
    // t outside 0 to 1 extrapolates: from width 2 to 0 at t = 1.5 the result would be -1, so the
    // width stops at 0.
    return {lerpColor(from.color, to.color, t), std::max<qreal>(0, lerp(from.width, to.width, t)), true,
        lerp(from.strokeAlign, to.strokeAlign, t)};
}

CornerRadii lerpRadii(const CornerRadii &a, const CornerRadii &b, qreal t)
{
    // Radii may turn negative when t lies outside 0 to 1; roundedPath clamps them when it builds
    // the path.
    return {lerp(a.topLeft, b.topLeft, t), lerp(a.topRight, b.topRight, t),
        lerp(a.bottomRight, b.bottomRight, t), lerp(a.bottomLeft, b.bottomLeft, t)};
}

} // namespace

QMarginsF SoftInputBorder::dimensions() const
{
    const qreal width = m_side.drawn ? m_side.width : 0;
    return QMarginsF(width, width, width, width);
}

SoftInputBorder SoftInputBorder::copyWith(std::optional<BorderSide> side) const
{
    return SoftInputBorder(side ? *side : m_side, m_radii);
}

SoftInputBorder SoftInputBorder::scale(qreal t) const
{
    BorderSide side = m_side;
    side.width = std::max<qreal>(0, side.width * t);
    return SoftInputBorder(side, {m_radii.topLeft * t, m_radii.topRight * t, m_radii.bottomRight * t,
                                     m_radii.bottomLeft * t});
}

SoftInputBorder SoftInputBorder::lerpFrom(const std::optional<SoftInputBorder> &a, qreal t) const
{
    if (!a)
        return scale(t);
    return SoftInputBorder(lerpSide(a->m_side, m_side, t), lerpRadii(a->m_radii, m_radii, t));
}

SoftInputBorder SoftInputBorder::lerpTo(const SoftInputBorder &b, qreal t) const
{
    return SoftInputBorder(lerpSide(m_side, b.m_side, t), lerpRadii(m_radii, b.m_radii, t));
}

QPainterPath roundedPath(const QRectF &rect, const CornerRadii &radii)
{
    const qreal limit = std::min(rect.width(), rect.height()) / 2;
    // The inner max keeps the bounds in order when the inset in paint leaves a negative size, as
    // std::clamp is undefined with the upper bound below the lower. A 100 by 40 rectangle allows
    // radii up to 20.
    const auto clampRadius = [limit](qreal r) { return std::clamp<qreal>(r, 0, std::max<qreal>(0, limit)); };
    const qreal tl = clampRadius(radii.topLeft);
    const qreal tr = clampRadius(radii.topRight);
    const qreal br = clampRadius(radii.bottomRight);
    const qreal bl = clampRadius(radii.bottomLeft);
    QPainterPath path;
    path.moveTo(rect.left() + tl, rect.top());
    path.lineTo(rect.right() - tr, rect.top());
    // Qt measures arc angles anticlockwise from three o'clock, so starting at 90 with a sweep of
    // -90 runs from the top of the corner to its right side; the whole path goes clockwise.
    path.arcTo(QRectF(rect.right() - 2 * tr, rect.top(), 2 * tr, 2 * tr), 90, -90);
    path.lineTo(rect.right(), rect.bottom() - br);
    path.arcTo(QRectF(rect.right() - 2 * br, rect.bottom() - 2 * br, 2 * br, 2 * br), 0, -90);
    path.lineTo(rect.left() + bl, rect.bottom());
    path.arcTo(QRectF(rect.left(), rect.bottom() - 2 * bl, 2 * bl, 2 * bl), 270, -90);
    path.lineTo(rect.left(), rect.top() + tl);
    path.arcTo(QRectF(rect.left(), rect.top(), 2 * tl, 2 * tl), 180, -90);
    path.closeSubpath();
    return path;
}

QPainterPath SoftInputBorder::outerPath(const QRectF &rect) const
{
    return roundedPath(rect, m_radii);
}

void SoftInputBorder::paint(QPainter &painter, const QRectF &rect) const
{
    if (!m_side.drawn || m_side.width <= 0)
        return;
    // The outline moves inwards by the part of the width the side's alignment puts inside (the
    // full width for an inside side), then the side's pen strokes it.
    const qreal inset = m_side.width * (1 - (m_side.strokeAlign + 1) / 2);
    // For a width of 2, alignment -1, 0 and 1 move the outline inwards by 2, 1 and 0.
    const QRectF shrunk = rect.adjusted(inset, inset, -inset, -inset);
    QPen pen(m_side.color, m_side.width);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(roundedPath(shrunk, m_radii));
    painter.restore();
}

} // namespace qihe::theme
