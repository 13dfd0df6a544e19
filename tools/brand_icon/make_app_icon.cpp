// Draws the app's logo, a grain stalk with a leaf over a blue gradient, as a 1024 x 1024 PNG.
// Run once when the logo changes; the PNG is kept in the kit's resources, this program is not
// part of the build:
//
//   g++ -std=c++20 -fPIC tools/brand_icon/make_app_icon.cpp $(pkg-config --cflags --libs Qt6Gui) \
//       -o /tmp/make_app_icon
//   /tmp/make_app_icon src/shared/widgets/assets/branding/qihe_duvu_app_icon_1024.png

#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <cmath>
#include <cstdio>
#include <numbers>

namespace {

constexpr int kSize = 1024;

// The stalk's centre line: from the bottom centre, leaning right as it rises.
QPointF stalkPoint(double t)
{
    const QPointF p0(470, 905), p1(480, 700), p2(560, 420), p3(610, 190);
    const double u = 1 - t;
    return u * u * u * p0 + 3 * u * u * t * p1 + 3 * u * t * t * p2 + t * t * t * p3;
}

// Direction of the stalk at t, in degrees (0 = pointing right, screen coordinates).
double stalkAngle(double t)
{
    const QPointF a = stalkPoint(std::max(0.0, t - 0.01));
    const QPointF b = stalkPoint(std::min(1.0, t + 0.01));
    return std::atan2(b.y() - a.y(), b.x() - a.x()) * 180 / std::numbers::pi;
}

// One grain: a pointed oval of `length` by `width`, its base at the origin, along +x.
QPainterPath grain(double length, double width)
{
    QPainterPath path;
    path.moveTo(0, 0);
    path.cubicTo(length * 0.25, -width * 0.62, length * 0.8, -width * 0.5, length, 0);
    path.cubicTo(length * 0.8, width * 0.5, length * 0.25, width * 0.62, 0, 0);
    return path;
}

void drawBackground(QPainter &painter)
{
    QLinearGradient sky(0, 0, kSize, kSize);
    sky.setColorAt(0, QColor(0x4f, 0x9c, 0xf5));
    sky.setColorAt(0.55, QColor(0x1d, 0x6f, 0xd8));
    sky.setColorAt(1, QColor(0x12, 0x4a, 0xa0));
    painter.fillRect(QRect(0, 0, kSize, kSize), sky);

    // A soft sun behind the ear.
    QRadialGradient sun(QPointF(700, 250), 420);
    sun.setColorAt(0, QColor(255, 255, 255, 90));
    sun.setColorAt(1, QColor(255, 255, 255, 0));
    painter.fillRect(QRect(0, 0, kSize, kSize), sun);
}

void drawLeaf(QPainter &painter)
{
    QPainterPath leaf;
    leaf.moveTo(478, 820);
    leaf.cubicTo(360, 760, 250, 640, 235, 505);
    leaf.cubicTo(380, 540, 470, 650, 490, 770);
    leaf.closeSubpath();
    painter.fillPath(leaf, QColor(255, 255, 255, 150));

    QPainterPath rightLeaf;
    rightLeaf.moveTo(485, 860);
    rightLeaf.cubicTo(600, 820, 700, 730, 760, 620);
    rightLeaf.cubicTo(640, 640, 530, 720, 490, 800);
    rightLeaf.closeSubpath();
    painter.fillPath(rightLeaf, QColor(255, 255, 255, 110));
}

void drawStalk(QPainter &painter)
{
    QPainterPath stem;
    stem.moveTo(stalkPoint(0));
    for (int i = 1; i <= 100; ++i)
        stem.lineTo(stalkPoint(i / 100.0));
    QPen pen(Qt::white, 26, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    painter.strokePath(stem, pen);

    // Pairs of grains up the upper stalk, smaller towards the tip, leaning upwards.
    const int pairs = 6;
    for (int i = 0; i < pairs; ++i) {
        const double t = 0.38 + i * 0.1;
        const double scale = 1 - i * 0.09;
        const double along = stalkAngle(t);
        for (const double side : {-1.0, 1.0}) {
            painter.save();
            painter.translate(stalkPoint(t));
            painter.rotate(along + side * 38);
            painter.fillPath(grain(150 * scale, 70 * scale), Qt::white);
            painter.restore();
        }
    }
    // The tip grain, along the stalk.
    painter.save();
    painter.translate(stalkPoint(0.97));
    painter.rotate(stalkAngle(0.97));
    painter.fillPath(grain(120, 58), Qt::white);
    painter.restore();
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT.png\n", argv[0]);
        return 2;
    }
    QImage image(kSize, kSize, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    drawBackground(painter);
    drawLeaf(painter);
    drawStalk(painter);
    painter.end();
    if (!image.save(QString::fromLocal8Bit(argv[1]), "PNG")) {
        std::fprintf(stderr, "cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
