#pragma once

#include <QColor>
#include <QImage>
#include <QLineF>
#include <QList>
#include <QPointF>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

namespace qihe::campus {

/// The confirmation figure at one moment, in points around its centre: two rings and twelve
/// rays that spread and fade with the burst, a disc with its glow, and the check mark.
struct BurstFigure
{
    struct Ring
    {
        double radius = 0;
        double width = 0;
        double opacity = 0;
    };
    struct Ray
    {
        /// From the inner to the outer end, relative to the centre.
        QLineF line;
        double width = 0;
        double opacity = 0;
    };

    QList<Ring> rings;
    QList<Ray> rays;
    /// The solid disc's radius; 0 draws no disc and no glow.
    double discRadius = 0;
    double glowRadius = 0;
    double glowOpacity = 0;
    /// The share of the check mark's length drawn (0 draws none).
    double check = 0;

    /// The figure for the three band values (disc may overshoot 1).
    static BurstFigure at(double disc, double check, double burst);

    /// The check mark's corners relative to the centre.
    static QList<QPointF> checkPath();
};

/// Paints the confirmation figure in the success colour on a square area: rings, rays, the
/// glowing disc and a white check mark drawn over its first `check` share.
class PaymentBurst : public QQuickPaintedItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_DISABLE_COPY_MOVE(PaymentBurst)
    Q_PROPERTY(double disc READ disc WRITE setDisc NOTIFY figureChanged)
    Q_PROPERTY(double check READ check WRITE setCheck NOTIFY figureChanged)
    Q_PROPERTY(double burst READ burst WRITE setBurst NOTIFY figureChanged)
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY figureChanged)

public:
    /// The glow's blur: a normal blur of this sigma at every size of the disc.
    static constexpr double kGlowSigma = 10;

    explicit PaymentBurst(QQuickItem *parent = nullptr);

    double disc() const noexcept { return m_disc; }
    double check() const noexcept { return m_check; }
    double burst() const noexcept { return m_burst; }
    QColor color() const { return m_color; }
    void setDisc(double value);
    void setCheck(double value);
    void setBurst(double value);
    void setColor(const QColor &color);

    void paint(QPainter *painter) override;

signals:
    void figureChanged();

private:
    void changedTo(double &field, double value);

    double m_disc = 0;
    double m_check = 0;
    double m_burst = 0;
    QColor m_color = QColor(0x2E, 0x7D, 0x32);
    QImage m_glow;
    qreal m_glowRatio = 0;
    double m_glowRadius = 0;
};

/// A white disc of `radius` points blurred with a Gaussian of `sigma` points, on a transparent
/// square wide enough for the blur's tail, drawn at `ratio` device pixels per point.
QImage blurredDisc(double radius, double sigma, qreal ratio);

} // namespace qihe::campus
