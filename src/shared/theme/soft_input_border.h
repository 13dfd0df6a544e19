#pragma once

#include <QColor>
#include <QMarginsF>
#include <QPainterPath>
#include <QRectF>

#include <optional>

class QPainter;

namespace qihe::theme {

/// One side of a border: colour, width, whether it is drawn at all, and where the stroke sits
/// relative to the edge (-1 inside, 0 centred, 1 outside).
struct BorderSide
{
    QColor color = QColor(0xFF000000);
    qreal width = 1;
    bool drawn = true;
    qreal strokeAlign = -1;

    static BorderSide none() { return {QColor(0xFF000000), 0, false, -1}; }
    friend bool operator==(const BorderSide &, const BorderSide &) = default;
};

/// Corner radii, clockwise from the top-left.
struct CornerRadii
{
    qreal topLeft = 0;
    qreal topRight = 0;
    qreal bottomRight = 0;
    qreal bottomLeft = 0;

    static CornerRadii all(qreal radius) { return {radius, radius, radius, radius}; }
    friend bool operator==(const CornerRadii &, const CornerRadii &) = default;
};

/// The filled, rounded border of every text input: the whole outline is stroked (no gap for a
/// floating label), inside the edge with the theme's sides.
class SoftInputBorder
{
public:
    SoftInputBorder() = default;
    SoftInputBorder(BorderSide side, CornerRadii radii)
        : m_side(side)
        , m_radii(radii)
    { }

    const BorderSide &borderSide() const noexcept { return m_side; }
    const CornerRadii &borderRadius() const noexcept { return m_radii; }

    /// The side's width on all four edges.
    QMarginsF dimensions() const;
    SoftInputBorder copyWith(std::optional<BorderSide> side = std::nullopt) const;
    /// Side width and radii multiplied by `t`.
    SoftInputBorder scale(qreal t) const;
    /// From `a` to this border at `t`; from nothing, the border scaled by `t`.
    SoftInputBorder lerpFrom(const std::optional<SoftInputBorder> &a, qreal t) const;
    /// From this border to `b` at `t`.
    SoftInputBorder lerpTo(const SoftInputBorder &b, qreal t) const;

    QPainterPath outerPath(const QRectF &rect) const;
    /// Strokes the rounded outline; nothing for a side that is not drawn or has no width.
    void paint(QPainter &painter, const QRectF &rect) const;

    friend bool operator==(const SoftInputBorder &, const SoftInputBorder &) = default;

private:
    BorderSide m_side = BorderSide::none();
    CornerRadii m_radii;
};

/// A rounded rectangle with the four radii, each limited to what the rectangle can hold.
QPainterPath roundedPath(const QRectF &rect, const CornerRadii &radii);

} // namespace qihe::theme
