#pragma once

#include <QObject>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

namespace qihe::campus {

/// The timing of the payment confirmation: one controller value runs from 0 to 1 over 1600 ms
/// and each part of the view follows its own band of it (the disc pops first, the check draws
/// itself, the burst spreads, then the title, the counting amount, the detail and the button
/// rise in). A heavy haptic marks the start and a light one the moment the value first passes
/// 0.42, once.
///
/// QML animates `value` and reads the bands; under reduced motion start() jumps to the end.
class PaymentSuccessMotion : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_DISABLE_COPY_MOVE(PaymentSuccessMotion)
    Q_PROPERTY(double value READ value WRITE setValue NOTIFY valueChanged)
    Q_PROPERTY(double disc READ disc NOTIFY valueChanged)
    Q_PROPERTY(double check READ check NOTIFY valueChanged)
    Q_PROPERTY(double burst READ burst NOTIFY valueChanged)
    Q_PROPERTY(double title READ title NOTIFY valueChanged)
    Q_PROPERTY(double amount READ amount NOTIFY valueChanged)
    Q_PROPERTY(double detail READ detail NOTIFY valueChanged)
    Q_PROPERTY(double button READ button NOTIFY valueChanged)
    Q_PROPERTY(bool started READ started NOTIFY valueChanged)
    /// The round button's label, and the amount's prefix when none is given.
    Q_PROPERTY(QString doneLabel READ doneLabel CONSTANT)
    Q_PROPERTY(QString defaultPrefix READ defaultPrefix CONSTANT)

public:
    static constexpr int kDurationMs = 1600;
    static constexpr double kLightHapticAt = 0.42;

    enum class Curve { easeOutBack, easeInOutCubic, easeOutCubic, easeOutQuart };

    explicit PaymentSuccessMotion(QObject *parent = nullptr);

    /// `value` through `curve` over the interval from `begin` to `end`: 0 before it, 1 after it.
    static double band(double value, double begin, double end, Curve curve);

    double value() const noexcept { return m_value; }
    void setValue(double value);

    double disc() const;
    double check() const;
    double burst() const;
    double title() const;
    double amount() const;
    double detail() const;
    double button() const;
    bool started() const noexcept { return m_started; }
    static QString doneLabel() { return QStringLiteral("完成"); }
    static QString defaultPrefix() { return QStringLiteral("¥"); }

    /// The view appeared: the heavy haptic; under `reduced` motion the value jumps to 1 (the
    /// light haptic follows from it). Only the first call counts: a theme change never replays.
    Q_INVOKABLE void start(bool reduced);

    /// What a rising part draws at: its band clamped to 0..1 as opacity, and its downward offset
    /// `distance` * (1 - opacity).
    Q_INVOKABLE static double riseOpacity(double band);
    Q_INVOKABLE static double riseOffset(double band, double distance);

    /// The amount shown: `prefix` and amount × band with two decimals ("+¥" "12.30").
    Q_INVOKABLE static QString amountText(const QString &prefix, double amount, double band);
    /// The detail line when none is given: the merchant (when known) and "余额 ¥" with the
    /// balance after, joined by " · ".
    Q_INVOKABLE static QString defaultDetail(const QString &merchant, double balance);
    /// The detail line shown: the given `detail` as it is (an empty one stays empty), or the
    /// default when none is given (undefined or null).
    Q_INVOKABLE static QString detailText(const QVariant &detail, const QString &merchant, double balance);
    /// What assistive technology reads: the title, "，金额 ", the amount, " 元" and the merchant.
    Q_INVOKABLE static QString spokenLabel(const QString &title, double amount, const QString &merchant);

signals:
    void valueChanged();
    void heavyHaptic();
    void lightHaptic();

private:
    double m_value = 0;
    bool m_started = false;
    bool m_lightFired = false;
};

} // namespace qihe::campus
