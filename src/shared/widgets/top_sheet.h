#pragma once

#include "route_drag.h"

#include <QColor>
#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace qihe::widgets {

/// The swipe-up-to-close drag of a top sheet's handle, in points (positive downwards) and
/// points per second; the route's value runs from 0 (closed) to 1 (open).
class TopSheetDrag : public qihe::widgets::RouteDrag
{
    Q_OBJECT
    QML_ELEMENT
    Q_DISABLE_COPY_MOVE(TopSheetDrag)
    Q_PROPERTY(int springBackDuration READ springBackDuration CONSTANT)

public:
    static constexpr int kSpringBackMs = 240;
    static constexpr double kFlingVelocity = 600;
    static constexpr double kKeepOpenValue = 0.65;

    explicit TopSheetDrag(QObject *parent = nullptr);

    int springBackDuration() const noexcept { return kSpringBackMs; }

    /// The value after the finger moved `dy` on a sheet `sheetHeight` high (pass 1 when it
    /// has not been laid out): moves the sheet by exactly the finger's movement, clamped to
    /// 0..1; unchanged unless dragging, on top and the height is above 0.
    Q_INVOKABLE double update(double value, double dy, double sheetHeight, bool isCurrent) const;
    /// The finger lifted (a cancelled drag passes velocity 0).
    Q_INVOKABLE qihe::widgets::RouteDrag::Release end(double velocity, double value, bool isCurrent);

    /// Whether a release closes: an upward fling faster than 600 closes wherever the sheet is,
    /// a downward one never does, a slower release closes below 65 % open.
    static bool closes(double value, double velocity);

    /// The value shown for the route's value: itself while a gesture runs, else through an
    /// ease-out quintic curve, or an ease-out cubic one while closing.
    Q_INVOKABLE static double eased(double value, bool gestureInProgress, bool closing);
};

/// Sizes and colours of the top sheet.
class TopSheetLayout final : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_DISABLE_COPY_MOVE(TopSheetLayout)
    Q_PROPERTY(double maxWidth READ maxWidth CONSTANT)
    Q_PROPERTY(double radius READ radius CONSTANT)
    Q_PROPERTY(double handleHeight READ handleHeight CONSTANT)
    Q_PROPERTY(double barWidth READ barWidth CONSTANT)
    Q_PROPERTY(double barHeight READ barHeight CONSTANT)
    Q_PROPERTY(double barOpacity READ barOpacity CONSTANT)
    Q_PROPERTY(double barrierOpacity READ barrierOpacity CONSTANT)
    Q_PROPERTY(double blurSigma READ blurSigma CONSTANT)
    Q_PROPERTY(QColor shadowColor READ shadowColor CONSTANT)
    Q_PROPERTY(double shadowOffset READ shadowOffset CONSTANT)
    Q_PROPERTY(double shadowBlur READ shadowBlur CONSTANT)
    Q_PROPERTY(int openDuration READ openDuration CONSTANT)
    Q_PROPERTY(int closeDuration READ closeDuration CONSTANT)

public:
    static constexpr double kMaxWidth = 560;
    static constexpr double kHeightShare = 0.94;
    static constexpr double kRadius = 28;
    static constexpr double kHandleHeight = 32;
    static constexpr double kBarWidth = 36;
    static constexpr double kBarHeight = 4;
    static constexpr double kBarOpacity = 0.35;
    static constexpr double kBarrierOpacity = 0.45;
    static constexpr double kBlurSigma = 28.8;
    static constexpr double kShadowOffset = 16;
    static constexpr double kShadowBlur = 40;
    static constexpr double kFillStrength = 1.3;
    static constexpr double kSurfaceOpacity = 0.35;
    static constexpr int kOpenMs = 460;
    static constexpr int kCloseMs = 280;

    explicit TopSheetLayout(QObject *parent = nullptr);

    static double maxWidth() { return kMaxWidth; }
    static double radius() { return kRadius; }
    static double handleHeight() { return kHandleHeight; }
    static double barWidth() { return kBarWidth; }
    static double barHeight() { return kBarHeight; }
    static double barOpacity() { return kBarOpacity; }
    static double barrierOpacity() { return kBarrierOpacity; }
    static double blurSigma() { return kBlurSigma; }
    static double shadowOffset() { return kShadowOffset; }
    static double shadowBlur() { return kShadowBlur; }
    static int openDuration() { return kOpenMs; }
    static int closeDuration() { return kCloseMs; }
    static QColor shadowColor() { return QColor::fromRgba(0x33000000); }

    /// As wide as the screen, at most 560.
    Q_INVOKABLE static double width(double screenWidth);
    /// 94 % of the height left above the bottom inset (the keyboard).
    Q_INVOKABLE static double maxHeight(double screenHeight, double bottomInset);
    /// The sheet's fill: the glass fill laid over the surface colour at 35 %.
    Q_INVOKABLE static QColor fill(const QColor &glassFill, const QColor &surface);
};

/// `top` laid over `bottom` (source-over), as the screens' colour blending does.
QColor alphaBlend(const QColor &top, const QColor &bottom);

} // namespace qihe::widgets
