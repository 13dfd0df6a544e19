/*
 * Derives the animated figures of the confirmation from one stored number: each getter cuts its
 * own window out of m_value through band(), so the parts stay in step without timers of their own.
 * setValue() moves the number and fires the light haptic on the way up, while start() fires the
 * heavy one. The static functions turn band values into opacity, offset and text and touch no
 * state.
 */
#include "features/campus/presentation/parts/payment_success_motion.h"

#include "shared/widgets/motion_curves.h"

#include <algorithm>

namespace qihe::campus {

namespace {

double shaped(double t, PaymentSuccessMotion::Curve curve)
{
    using Curve = PaymentSuccessMotion::Curve;
    switch (curve) {
    case Curve::easeOutBack:
        return widgets::ease(widgets::Curve::easeOutBack, t);
    case Curve::easeInOutCubic:
        return widgets::ease(widgets::Curve::easeInOutCubic, t);
    case Curve::easeOutCubic:
        return widgets::ease(widgets::Curve::easeOutCubic, t);
    case Curve::easeOutQuart:
        return widgets::ease(widgets::Curve::easeOutQuart, t);
    }
    return t;
}

} // namespace

PaymentSuccessMotion::PaymentSuccessMotion(QObject *parent)
    : QObject(parent)
{ }

double PaymentSuccessMotion::band(double value, double begin, double end, Curve curve)
{
    // Both bounds return early, so an interval with begin equal to end acts as a step and never
    // reaches the division.
    if (value <= begin)
        return 0;
    if (value >= end)
        return 1;
    // For check() at 0.35 this is (0.35 - 0.22) / 0.26 = 0.5, the progress handed to the curve.
    return shaped((value - begin) / (end - begin), curve);
}

void PaymentSuccessMotion::setValue(double value)
{
    if (value == m_value)
        return;
    m_value = value;
    emit valueChanged();
    // The comparison is strict, so 0.42 itself stays silent, and a jump from 0 to 1 still fires.
    // The flag is set before the signal and never cleared, so running the value back and forth
    // gives no second haptic.
    if (!m_lightFired && m_value > kLightHapticAt) {
        m_lightFired = true;
        emit lightHaptic();
    }
}

double PaymentSuccessMotion::disc() const
{
    // easeOutBack runs past 1 before it settles, so readers must accept a disc above full size.
    return band(m_value, 0, 0.32, Curve::easeOutBack);
}

double PaymentSuccessMotion::check() const
{
    return band(m_value, 0.22, 0.48, Curve::easeInOutCubic);
}

double PaymentSuccessMotion::burst() const
{
    return band(m_value, 0.12, 0.62, Curve::easeOutCubic);
}

double PaymentSuccessMotion::title() const
{
    return band(m_value, 0.40, 0.62, Curve::easeOutCubic);
}

double PaymentSuccessMotion::amount() const
{
    return band(m_value, 0.48, 0.92, Curve::easeOutQuart);
}

double PaymentSuccessMotion::detail() const
{
    return band(m_value, 0.64, 0.88, Curve::easeOutCubic);
}

double PaymentSuccessMotion::button() const
{
    return band(m_value, 0.74, 1.0, Curve::easeOutCubic);
}

void PaymentSuccessMotion::start(bool reduced)
{
    if (m_started)
        return;
    m_started = true;
    emit heavyHaptic();
    // `started` shares valueChanged as its notify signal, so the branch that leaves the value
    // alone has to emit it itself.
    if (reduced)
        setValue(1);
    else
        emit valueChanged();
}

double PaymentSuccessMotion::riseOpacity(double band)
{
    return std::clamp(band, 0.0, 1.0);
}

double PaymentSuccessMotion::riseOffset(double band, double distance)
{
    // With a band of 0.25 and a distance of 20 the part sits 15 lower; a band above 1 is clamped
    // and gives 0, not a negative offset.
    return distance * (1 - riseOpacity(band));
}

QString PaymentSuccessMotion::amountText(const QString &prefix, double amount, double band)
{
    return prefix + QString::number(amount * band, 'f', 2);
}

QString PaymentSuccessMotion::defaultDetail(const QString &merchant, double balance)
{
    const QString balanceText = QStringLiteral("余额 ¥") + QString::number(balance, 'f', 2);
    return merchant.isEmpty() ? balanceText : merchant + QStringLiteral(" · ") + balanceText;
}

QString PaymentSuccessMotion::detailText(const QVariant &detail, const QString &merchant, double balance)
{
    if (!detail.isValid() || detail.isNull())
        return defaultDetail(merchant, balance);
    return detail.toString();
}

QString PaymentSuccessMotion::spokenLabel(const QString &title, double amount, const QString &merchant)
{
    // Takes the full amount, not one scaled by a band, so the label does not change while the
    // figure counts up.
    QString label = title + QStringLiteral("，金额 ") + QString::number(amount, 'f', 2) + QStringLiteral(" 元");
    if (!merchant.isEmpty())
        label += u'，' + merchant;
    return label;
}

} // namespace qihe::campus
