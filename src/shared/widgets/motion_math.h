#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace qihe::widgets {

/// The formulas behind the motion kit: what a switcher's contents, a staggered entrance, an
/// error shake, the tab stack and a counting figure draw for a given animation value. QML binds
/// to these per frame; every value is a plain function of its arguments.
class MotionMath final : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_DISABLE_COPY_MOVE(MotionMath)

public:
    /// How a content switcher shows its entering and leaving contents.
    enum class Transition {
        /// Both fade with ease-out cubic and scale between 0.985 and 1.
        FadeThrough,
        /// The old content fades out during the first 35 % of the switch; the new one fades in
        /// after that, sliding `distance` × `direction` points into place.
        Sequential,
        /// The new content shows at once; the old one fades and shrinks to 0.975 in half the time.
        Handoff,
        /// Both fade with the value and scale between 0.92 and 1 (the button's content swap).
        FadeScale,
    };
    Q_ENUM(Transition)

    explicit MotionMath(QObject *parent = nullptr);

    /// Opacity of a switcher's content at animation value `value` (already shaped by the
    /// switcher's entering or leaving curve); `leaving` tells the old content from the new one.
    Q_INVOKABLE static double transitionOpacity(Transition kind, double value, bool leaving);
    /// Scale about the content's centre.
    Q_INVOKABLE static double transitionScale(Transition kind, double value, bool leaving);
    /// Horizontal offset in points (only the entering content of a sequential switch moves).
    Q_INVOKABLE static double transitionOffset(
        Transition kind, double value, bool leaving, int direction, double distance);

    /// Where item `index` of a staggered entrance starts, as a share of the run: delay + index ×
    /// step, kept within 0..1 - span so that the item still ends by the end of the run.
    Q_INVOKABLE static double staggerStart(double delay, int index, double step, double span);
    /// The item's eased progress (ease-out cubic over start..start + span) at run value `value`.
    Q_INVOKABLE static double staggerProgress(
        double value, double delay, int index, double step, double span);

    /// Horizontal offset of an error shake at value `value`: three swings of `amplitude` points
    /// that shrink linearly to rest.
    Q_INVOKABLE static double shakeOffset(double value, double amplitude);

    /// The tab stack's fade-in of the new page (ease-out cubic over 0.25..1 of its run).
    Q_INVOKABLE static double tabFadeIn(double value);
    /// The tab stack's fade-out of the previous page (1 - ease-in over 0..0.35 of its run).
    Q_INVOKABLE static double tabFadeOut(double value);

    /// `value` written with `decimals` decimals, without grouping ("12.50", "-3.00").
    Q_INVOKABLE static QString figure(double value, int decimals = 2);
    /// The text a counting figure shows or speaks: prefix + figure + suffix.
    Q_INVOKABLE static QString figureText(
        const QString &prefix, double value, const QString &suffix, int decimals = 2);
};

} // namespace qihe::widgets
