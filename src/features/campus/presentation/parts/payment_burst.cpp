#include "features/campus/presentation/parts/payment_burst.h"

#include <QPainter>
#include <QPainterPath>
#include <QQuickWindow>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace qihe::campus {

namespace {

// The radius the glow sprite is made for: the glow of the full disc (34 + 6). Smaller glows
// while the disc grows are the sprite scaled down.
constexpr double kSpriteRadius = 40;

} // namespace

BurstFigure BurstFigure::at(double disc, double check, double burst)
{
    BurstFigure figure;
    struct Pair
    {
        double start;
        double opacity;
    };
    for (const Pair pair : {Pair {0, 0.5}, Pair {0.25, 0.3}}) {
        const double f = std::clamp((burst - pair.start) / (1 - pair.start), 0.0, 1.0);
        if (f > 0 && f < 1)
            figure.rings.append({34 + 30 * f, 2.5 * (1 - f), pair.opacity * (1 - f)});
    }
    if (burst > 0 && burst < 1) {
        for (int j = 0; j < 12; ++j) {
            const bool odd = j % 2 == 1;
            const double angle = j * std::numbers::pi / 6 + (odd ? 0.18 : 0);
            const double r = 40 + 22 * burst * (odd ? 0.78 : 1);
            const double outer = r + 7 * (1 - burst);
            const QPointF direction(std::cos(angle), std::sin(angle));
            figure.rays.append({QLineF(direction * r, direction * outer), 3 * (1 - burst), 0.9 * (1 - burst)});
        }
    }
    const double d = std::clamp(disc, 0.0, 1.2);
    if (d > 0) {
        figure.discRadius = 34 * d;
        figure.glowRadius = 34 * d + 6;
        figure.glowOpacity = 0.16 * std::clamp(disc, 0.0, 1.0);
    }
    figure.check = std::max(0.0, check);
    return figure;
}

QList<QPointF> BurstFigure::checkPath()
{
    return {QPointF(-13, 1), QPointF(-4, 10), QPointF(14, -9)};
}

QImage blurredDisc(double radius, double sigma, qreal ratio)
{
    const int tail = int(std::ceil(3 * sigma * ratio));
    const int side = int(std::ceil(2 * radius * ratio)) + 2 * tail;
    const double centre = side / 2.0;
    const double r = radius * ratio;
    // The disc's coverage, then one separable Gaussian pass along each axis.
    std::vector<float> plane(size_t(side) * side);
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            const double dx = x + 0.5 - centre;
            const double dy = y + 0.5 - centre;
            plane[size_t(y) * side + x] = float(std::clamp(r + 0.5 - std::hypot(dx, dy), 0.0, 1.0));
        }
    }
    const double s = sigma * ratio;
    std::vector<float> kernel(size_t(2 * tail + 1));
    float sum = 0;
    for (int i = -tail; i <= tail; ++i) {
        kernel[size_t(i + tail)] = float(std::exp(-(i * i) / (2 * s * s)));
        sum += kernel[size_t(i + tail)];
    }
    for (float &k : kernel)
        k /= sum;
    std::vector<float> pass(plane.size());
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            float v = 0;
            for (int i = -tail; i <= tail; ++i) {
                const int xi = x + i;
                if (xi >= 0 && xi < side)
                    v += kernel[size_t(i + tail)] * plane[size_t(y) * side + xi];
            }
            pass[size_t(y) * side + x] = v;
        }
    }
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < side; ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < side; ++x) {
            float v = 0;
            for (int i = -tail; i <= tail; ++i) {
                const int yi = y + i;
                if (yi >= 0 && yi < side)
                    v += kernel[size_t(i + tail)] * pass[size_t(yi) * side + x];
            }
            const int a = std::clamp(int(std::lround(v * 255)), 0, 255);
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
    setImplicitWidth(132);
    setImplicitHeight(132);
}

void PaymentBurst::changedTo(double &field, double value)
{
    if (field == value)
        return;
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
    m_color = color;
    emit figureChanged();
    update();
}

void PaymentBurst::paint(QPainter *painter)
{
    const BurstFigure figure = BurstFigure::at(m_disc, m_check, m_burst);
    const QPointF c(width() / 2, height() / 2);
    painter->setRenderHint(QPainter::Antialiasing);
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
        if (m_glow.isNull() || m_glowRatio != ratio) {
            m_glow = blurredDisc(kSpriteRadius, kGlowSigma, ratio);
            m_glowRatio = ratio;
        }
        // The white sprite tinted in the success colour, scaled to the glow's radius.
        QImage tinted = m_glow;
        {
            QPainter tint(&tinted);
            tint.setCompositionMode(QPainter::CompositionMode_SourceIn);
            tint.fillRect(tinted.rect(), m_color);
        }
        const double scale = figure.glowRadius / kSpriteRadius;
        const double side = m_glow.width() / ratio * scale;
        painter->setOpacity(figure.glowOpacity);
        painter->drawImage(QRectF(-side / 2, -side / 2, side, side), tinted);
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
