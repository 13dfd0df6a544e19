#pragma once

#include "motion_curves.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

#include <memory>

namespace qihe::widgets {

/// The progress of one route, 0 (closed) to 1 (open), run on Qt's animation clock.
///
/// `forward()` and `reverse()` run linearly over the route's transition durations, scaled by the
/// distance still to go (a close that starts half open takes half the closing time);
/// `animateTo()` runs to any value over a given time and curve (a sheet springing back); setting
/// `value` stops any run (a finger dragging the route). The status follows the run: `Forward`
/// and `Reverse` while moving, `Completed` at the end of a forward run and `Dismissed` at 0.
class RouteAnimation : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Every route owns its animation")
    Q_DISABLE_COPY_MOVE(RouteAnimation)
    Q_PROPERTY(double value READ value WRITE setValue NOTIFY valueChanged)
    Q_PROPERTY(Status status READ status NOTIFY statusChanged)
    Q_PROPERTY(bool running READ running NOTIFY runningChanged)
    Q_PROPERTY(int duration READ duration WRITE setDuration NOTIFY durationChanged)
    Q_PROPERTY(int reverseDuration READ reverseDuration WRITE setReverseDuration NOTIFY durationChanged)

public:
    enum Status { Dismissed, Forward, Reverse, Completed };
    Q_ENUM(Status)

    explicit RouteAnimation(QObject *parent = nullptr);
    ~RouteAnimation() override;

    double value() const noexcept { return m_value; }
    /// Jumps to `value` (clamped to 0..1) and stops any run.
    void setValue(double value);
    Status status() const noexcept { return m_status; }
    bool running() const noexcept;
    int duration() const noexcept { return m_duration; }
    void setDuration(int ms);
    int reverseDuration() const noexcept { return m_reverseDuration; }
    void setReverseDuration(int ms);

    /// Runs to 1 over the rest of `duration`.
    Q_INVOKABLE void forward();
    /// Runs to 0 over the rest of `reverseDuration`.
    Q_INVOKABLE void reverse();
    /// Runs to `target` in `ms` on `curve` ("linear", "easeOutCubic", ... as `AppMotion.ease`);
    /// ends as `Completed`.
    Q_INVOKABLE void animateTo(double target, int ms, const QString &curve = QStringLiteral("linear"));
    void animateTo(double target, int ms, Curve curve);
    /// Stops where it is; the status stays.
    Q_INVOKABLE void stop();

Q_SIGNALS:
    void valueChanged();
    void statusChanged();
    void runningChanged();
    void durationChanged();

private:
    class Ticker;
    friend class Ticker;

    void run(double target, int ms, Curve curve, bool forwardRun);
    void tick(int elapsedMs);
    void finish();
    void assignValue(double value);
    void assignStatus(Status status);

    std::unique_ptr<Ticker> m_ticker;
    double m_value = 0;
    Status m_status = Dismissed;
    bool m_forwardRun = true;
    int m_duration = 300;
    int m_reverseDuration = 300;
    double m_from = 0;
    double m_target = 0;
    int m_runMs = 0;
    Curve m_curve = Curve::linear;
};

} // namespace qihe::widgets
