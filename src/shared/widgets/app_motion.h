#pragma once

#include "motion_curves.h"

#include <QObject>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace qihe::widgets {

/// Motion for every screen: whether the platform asks to reduce motion, and the easing curves
/// as Bézier lists for `easing.bezierCurve` (Easing.Bezier).
class AppMotion final : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_DISABLE_COPY_MOVE(AppMotion)
    /// True when animations are to be skipped; read from the platform at start (false when it
    /// does not say). Tests and the gallery switch it.
    Q_PROPERTY(bool reduced READ reduced WRITE setReduced NOTIFY reducedChanged)
    Q_PROPERTY(QVariantList easeIn READ easeIn CONSTANT)
    Q_PROPERTY(QVariantList easeOut READ easeOut CONSTANT)
    Q_PROPERTY(QVariantList easeInCubic READ easeInCubic CONSTANT)
    Q_PROPERTY(QVariantList easeOutCubic READ easeOutCubic CONSTANT)
    Q_PROPERTY(QVariantList easeOutQuart READ easeOutQuart CONSTANT)
    Q_PROPERTY(QVariantList easeOutQuint READ easeOutQuint CONSTANT)
    Q_PROPERTY(QVariantList easeOutBack READ easeOutBack CONSTANT)
    Q_PROPERTY(QVariantList emphasized READ emphasized CONSTANT)
    Q_PROPERTY(QVariantList emphasizedFlipped READ emphasizedFlipped CONSTANT)
    Q_PROPERTY(QVariantList easeOutCubicFlipped READ easeOutCubicFlipped CONSTANT)

public:
    explicit AppMotion(QObject *parent = nullptr);

    bool reduced() const noexcept { return m_reduced; }
    void setReduced(bool reduced);

    QVariantList easeIn() const { return bezierList(Curve::easeIn); }
    QVariantList easeOut() const { return bezierList(Curve::easeOut); }
    QVariantList easeInCubic() const { return bezierList(Curve::easeInCubic); }
    QVariantList easeOutCubic() const { return bezierList(Curve::easeOutCubic); }
    QVariantList easeOutQuart() const { return bezierList(Curve::easeOutQuart); }
    QVariantList easeOutQuint() const { return bezierList(Curve::easeOutQuint); }
    QVariantList easeOutBack() const { return bezierList(Curve::easeOutBack); }
    QVariantList emphasized() const { return bezierList(Curve::emphasized); }
    QVariantList emphasizedFlipped() const { return bezierList(Curve::emphasized, true); }
    QVariantList easeOutCubicFlipped() const { return bezierList(Curve::easeOutCubic, true); }

    /// The named curve's value at `t` ("linear", "easeIn", "easeOut", "easeInCubic",
    /// "easeOutCubic", "easeOutQuart", "easeOutQuint", "easeOutBack", "emphasized"), for
    /// values a screen computes per frame. An unknown name is linear.
    Q_INVOKABLE static double ease(const QString &curve, double t);
    Q_INVOKABLE static double easeFlipped(const QString &curve, double t);

Q_SIGNALS:
    void reducedChanged();

private:
    bool m_reduced;
};

} // namespace qihe::widgets
