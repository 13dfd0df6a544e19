/*
 * Paints a disc with a glow, a check mark, and rings and rays that fly outwards, all driven by
 * three progress values. Each setter stores its value and asks for a repaint; paint() then has
 * BurstFigure::at() turn the three values into radii, widths and opacities around the origin, and
 * draws them from the item's centre. The blurred glow is the costly part, so its sprite is kept
 * between paints and rebuilt only when its radius or the pixel ratio changes.
 */
#include "features/campus/presentation/parts/payment_burst.h"

#include <QPainter>
#include <QPainterPath>
#include <QQuickWindow>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace qihe::campus {

// Pure geometry in logical units around (0, 0), with no painter involved. Rings and rays exist
// only while `burst` is strictly between 0 and 1, so nothing of them remains at either end.
BurstFigure BurstFigure::at(double disc, double check, double burst)
{
    BurstFigure figure;
    struct Pair
    {
        double start;
        double opacity;
    };
    for (const Pair pair : {Pair {0, 0.5}, Pair {0.25, 0.3}}) {
        // The second ring starts at 0.25 and catches up by 1. At burst 0.5 the first has f = 0.5
        // (radius 49, width 1.25, opacity 0.25), the second f = 1/3 (radius 44, opacity 0.2).
        const double f = std::clamp((burst - pair.start) / (1 - pair.start), 0.0, 1.0);
        if (f > 0 && f < 1)
            figure.rings.append({34 + 30 * f, 2.5 * (1 - f), pair.opacity * (1 - f)});
    }
    if (burst > 0 && burst < 1) {
        for (int j = 0; j < 12; ++j) {
            const bool odd = j % 2 == 1;
            // Twelve rays stand 30 degrees apart; the odd ones are turned a further 0.18 radians
            // and travel 78 % as far. At burst 0.5 an even ray runs from 51 to 54.5, an odd one
            // from 48.58 to 52.08.
            const double angle = j * std::numbers::pi / 6 + (odd ? 0.18 : 0);
            const double r = 40 + 22 * burst * (odd ? 0.78 : 1);
            const double outer = r + 7 * (1 - burst);
            const QPointF direction(std::cos(angle), std::sin(angle));
            figure.rays.append({QLineF(direction * r, direction * outer), 3 * (1 - burst), 0.9 * (1 - burst)});
        }
    }
    // Values up to 1.2 let the disc overshoot its resting radius of 34, to 40.8 at most, while the
    // glow's opacity stops growing at 1.
    const double d = std::clamp(disc, 0.0, 1.2);
    if (d > 0) {
        figure.discRadius = 34 * d;
        figure.glowRadius = 34 * d + 6;
        figure.glowOpacity = 0.16 * std::clamp(disc, 0.0, 1.0);
    }
    // Only the lower end is limited here; paint() caps the drawn share at 1.
    figure.check = std::max(0.0, check);
    return figure;
}

QList<QPointF> BurstFigure::checkPath()
{
    return {QPointF(-13, 1), QPointF(-4, 10), QPointF(14, -9)};
}

// Gives a white disc whose alpha carries the blur, to be tinted later. `sigma` and `ratio` must be
// above zero, because distances are divided by a step derived from both.
QImage blurredDisc(double radius, double sigma, qreal ratio)
{
    // The blur is cut off three sigmas outside the disc. Radius 40, sigma 10 and ratio 2 give a
    // tail of 60 and a side of 160 + 120 = 280 pixels.
    const int tail = int(std::ceil(3 * sigma * ratio));
    const int side = int(std::ceil(2 * radius * ratio)) + 2 * tail;
    const double centre = side / 2.0;
    const double r = radius * ratio;
    const double s = sigma * ratio;
    // A blurred disc is round: its value at each distance from the centre, worked out once every
    // eighth of a sigma, fills the square. At a distance d, each row y of the disc blurred along
    // the row is exact (the Gaussian's share of the row's chord); the rows are then summed down
    // the column, weighted by the Gaussian, one step apart.
    const double step = s / 8;
    const double spread = s * std::numbers::sqrt2;
    const auto gauss = [s](double y) { return std::exp(-(y * y) / (2 * s * s)); };
    const int rows = int(std::ceil(4 * s / step));
    double total = 0;
    std::vector<double> weights;
    std::vector<double> chords;
    for (int i = -rows; i <= rows; ++i) {
        const double y = i * step;
        // The total takes in rows that miss the disc too; those rows add no light but must still
        // count in the average, or the edge would come out too bright.
        total += gauss(y);
        if (std::abs(y) < r) {
            weights.push_back(gauss(y));
            chords.push_back(std::sqrt(r * r - y * y));
        }
    }
    // Half the diagonal, so that the profile reaches into the corners of the square.
    const int steps = int(std::ceil(centre * std::numbers::sqrt2 / step)) + 1;
    std::vector<double> profile(size_t(steps) + 1);
    for (int k = 0; k <= steps; ++k) {
        const double d = k * step;
        double v = 0;
        for (size_t i = 0; i < chords.size(); ++i)
            v += weights[i] * (std::erf((d + chords[i]) / spread) - std::erf((d - chords[i]) / spread));
        // The difference of the two erf values is at most 2, hence the halving; the result is a
        // coverage from 0 to 1.
        profile[size_t(k)] = v / (2 * total);
    }
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < side; ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        const double dy = y + 0.5 - centre;
        for (int x = 0; x < side; ++x) {
            const double dx = x + 0.5 - centre;
            const double at = std::sqrt(dx * dx + dy * dy) / step;
            // Capped at `steps - 1` so that entry k + 1, read for the interpolation below, exists.
            const int k = std::min(int(at), steps - 1);
            const double f = at - k;
            const double v = profile[size_t(k)] * (1 - f) + profile[size_t(k) + 1] * f;
            const int a = std::clamp(int(std::lround(v * 255)), 0, 255);
            // In a premultiplied format, four equal channels mean white at alpha `a`.
            line[x] = qRgba(a, a, a, a);
        }
    }
    image.setDevicePixelRatio(ratio);
    return image;
}

PaymentBurst::PaymentBurst(QQuickItem *parent)
    : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
    // Leaves 66 on each side of the centre, enough for rings that grow towards 64 and rays towards
    // 62.
    setImplicitWidth(132);
    setImplicitHeight(132);
}

void PaymentBurst::changedTo(double &field, double value)
{
    if (field == value)
        return;
    // Stored before the signal, so that its handlers already read the new value.
    field = value;
    emit figureChanged();
    update();
}

void PaymentBurst::setDisc(double value)
{
    changedTo(m_disc, value);
}

void PaymentBurst::setCheck(double value)
{
    changedTo(m_check, value);
}

void PaymentBurst::setBurst(double value)
{
    changedTo(m_burst, value);
}

void PaymentBurst::setColor(const QColor &color)
{
    if (m_color == color)
        return;
    // The cached glow stays valid, since it is white and takes the colour at each paint.
    m_color = color;
    emit figureChanged();
    update();
}

void PaymentBurst::paint(QPainter *painter)
{
    const BurstFigure figure = BurstFigure::at(m_disc, m_check, m_burst);
    const QPointF c(width() / 2, height() / 2);
    painter->setRenderHint(QPainter::Antialiasing);
    // From here on the origin is the item's centre, as the figure's coordinates expect.
    painter->translate(c);

    for (const BurstFigure::Ring &ring : figure.rings) {
        QColor colour = m_color;
        colour.setAlphaF(float(ring.opacity));
        painter->setPen(QPen(colour, ring.width));
        painter->setBrush(Qt::NoBrush);
        painter->drawEllipse(QPointF(), ring.radius, ring.radius);
    }
    for (const BurstFigure::Ray &ray : figure.rays) {
        QColor colour = m_color;
        colour.setAlphaF(float(ray.opacity));
        painter->setPen(QPen(colour, ray.width, Qt::SolidLine, Qt::RoundCap));
        painter->drawLine(ray.line);
    }
    if (figure.discRadius > 0) {
        const qreal ratio = window() ? window()->effectiveDevicePixelRatio() : 1;
        // The blur keeps its sigma while the disc grows: a sprite of its own for each radius
        // (they change only while the disc pops in).
        if (m_glow.isNull() || m_glowRatio != ratio || m_glowRadius != figure.glowRadius) {
            m_glow = blurredDisc(figure.glowRadius, kGlowSigma, ratio);
            m_glowRatio = ratio;
            m_glowRadius = figure.glowRadius;
        }
        // The white sprite tinted in the success colour.
        QImage tinted = m_glow;
        {
            // Opening a painter on the copy detaches it from `m_glow`, which stays white for the
            // next paint. SourceIn keeps the sprite's alpha and replaces its colour. The block
            // ends this painter before the image is drawn.
            QPainter tint(&tinted);
            tint.setCompositionMode(QPainter::CompositionMode_SourceIn);
            tint.fillRect(tinted.rect(), m_color);
        }
        // The sprite is measured in device pixels; dividing by the ratio gives its logical size.
        const double side = m_glow.width() / ratio;
        painter->setOpacity(figure.glowOpacity);
        painter->drawImage(QRectF(-side / 2, -side / 2, side, side), tinted);
        // Without this reset the disc and the check would be as faint as the glow.
        painter->setOpacity(1);
        painter->setPen(Qt::NoPen);
        painter->setBrush(m_color);
        painter->drawEllipse(QPointF(), figure.discRadius, figure.discRadius);
    }
    if (figure.check > 0) {
        const QList<QPointF> corners = BurstFigure::checkPath();
        QPainterPath path(corners[0]);
        for (int i = 1; i < corners.size(); ++i)
            path.lineTo(corners[i]);
        QPainterPath drawn;
        // The whole path is about 38.9 long. At check 0.5, 19.45 is drawn: the first stroke of
        // 12.73 in full, then 6.72 of the second stroke's 26.17, about 26 % of it.
        const double length = path.length() * std::min(1.0, figure.check);
        // Walk the corners and stop at the drawn share of the length.
        drawn.moveTo(corners[0]);
        double left = length;
        for (int i = 1; i < corners.size() && left > 0; ++i) {
            const QLineF segment(corners[i - 1], corners[i]);
            if (segment.length() <= left) {
                drawn.lineTo(corners[i]);
                left -= segment.length();
            } else {
                drawn.lineTo(segment.pointAt(left / segment.length()));
                left = 0;
            }
        }
        painter->setPen(QPen(Qt::white, 5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter->setBrush(Qt::NoBrush);
        painter->drawPath(drawn);
    }
}

} // namespace qihe::campus
