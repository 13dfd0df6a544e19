#pragma once

#include "route_drag.h"

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QRectF>
#include <QSizeF>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace qihe::widgets {

/// One frame of the expanding route's morph from a card into the full screen.
struct ExpandFrame
{
    double eased = 0; ///< e: the curved progress the geometry follows
    QRectF rect; ///< R: the source blended into the screen by e
    double cornerRadius = 0; ///< the card's radius × (1 − e)
    double cardFade = 0; ///< f: how far the card's face has faded out
    double pageFade = 0; ///< p: the page's opacity
    double lift = 0; ///< L = sin(e·π)
    double pageScale = 1; ///< R's width / the screen's width
};

/// The morph of the expanding route, frame by frame, from the route's value t (0 closed, 1
/// open). Set the inputs; the outputs follow. The card is measured in the navigator's space
/// on every change (a scrolled card is followed); the last good rectangle is remembered for a
/// card that is gone, and a card never measured is replaced by a centred rectangle 60 % of
/// the screen wide and 40 % high.
class ExpandMorph : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_DISABLE_COPY_MOVE(ExpandMorph)
    Q_PROPERTY(double progress READ progress WRITE setProgress NOTIFY inputChanged)
    Q_PROPERTY(bool gestureInProgress MEMBER m_gesture WRITE setGestureInProgress NOTIFY inputChanged)
    Q_PROPERTY(bool reversing MEMBER m_reversing WRITE setReversing NOTIFY inputChanged)
    Q_PROPERTY(QSizeF screenSize MEMBER m_screen WRITE setScreenSize NOTIFY inputChanged)
    Q_PROPERTY(double radius MEMBER m_radius WRITE setRadius NOTIFY inputChanged)
    Q_PROPERTY(QColor color MEMBER m_color WRITE setColor NOTIFY inputChanged)
    Q_PROPERTY(QColor surfaceColor MEMBER m_surface WRITE setSurfaceColor NOTIFY inputChanged)
    Q_PROPERTY(QQuickItem *card READ card WRITE setCard NOTIFY inputChanged)
    Q_PROPERTY(QQuickItem *navigator READ navigator WRITE setNavigator NOTIFY inputChanged)

    Q_PROPERTY(QRectF source READ source NOTIFY frameChanged)
    Q_PROPERTY(QRectF rect READ rect NOTIFY frameChanged)
    Q_PROPERTY(double eased READ eased NOTIFY frameChanged)
    Q_PROPERTY(double cornerRadius READ cornerRadius NOTIFY frameChanged)
    Q_PROPERTY(double cardFade READ cardFade NOTIFY frameChanged)
    Q_PROPERTY(double pageFade READ pageFade NOTIFY frameChanged)
    Q_PROPERTY(double pageScale READ pageScale NOTIFY frameChanged)
    Q_PROPERTY(double dimOpacity READ dimOpacity NOTIFY frameChanged)
    Q_PROPERTY(double shadowOpacity READ shadowOpacity NOTIFY frameChanged)
    Q_PROPERTY(double shadowOffset READ shadowOffset NOTIFY frameChanged)
    Q_PROPERTY(double shadowBlur READ shadowBlur CONSTANT)
    Q_PROPERTY(QColor bodyColor READ bodyColor NOTIFY frameChanged)
    /// The route is fully open: the page takes input, no shadow, no clipping.
    Q_PROPERTY(bool fullyOpen READ fullyOpen NOTIFY frameChanged)

public:
    static constexpr double kFaceFadeEnd = 0.22;
    static constexpr double kPageFadeStart = 0.12;
    static constexpr double kPageFadeSpan = 0.43;
    static constexpr double kDimming = 0.16;
    static constexpr double kShadowOpacity = 0.18;
    static constexpr double kShadowOffset = 14;
    static constexpr double kShadowBlur = 32;
    static constexpr double kFallbackWidth = 0.6;
    static constexpr double kFallbackHeight = 0.4;

    explicit ExpandMorph(QObject *parent = nullptr);

    /// The frame at `t` from `source` into a screen of `screen`.
    static ExpandFrame frameAt(double t, bool gestureInProgress, bool reversing, const QRectF &source,
        const QSizeF &screen, double radius);
    /// The card's rectangle in the navigator's coordinates; empty when the card is gone, off
    /// screen, not laid out, or has no navigator.
    static QRectF measure(const QQuickItem *card, const QQuickItem *navigator);
    /// The rectangle to morph from: `measured` when it is not empty (and it is remembered),
    /// else the remembered one, else the centred fallback.
    QRectF currentSource(const QRectF &measured);
    std::optional<QRectF> rememberedSource() const { return m_remembered; }

    double progress() const noexcept { return m_progress; }
    void setProgress(double t);
    void setGestureInProgress(bool gesture);
    void setReversing(bool reversing);
    void setScreenSize(const QSizeF &size);
    void setRadius(double radius);
    void setColor(const QColor &color);
    void setSurfaceColor(const QColor &color);
    QQuickItem *card() const { return m_card; }
    void setCard(QQuickItem *card);
    QQuickItem *navigator() const { return m_navigator; }
    void setNavigator(QQuickItem *navigator);

    QRectF source() const { return m_source; }
    QRectF rect() const { return m_frame.rect; }
    double eased() const { return m_frame.eased; }
    double cornerRadius() const { return m_frame.cornerRadius; }
    double cardFade() const { return m_frame.cardFade; }
    double pageFade() const { return m_frame.pageFade; }
    double pageScale() const { return m_frame.pageScale; }
    double dimOpacity() const { return kDimming * m_frame.eased; }
    double shadowOpacity() const { return kShadowOpacity * m_frame.lift; }
    double shadowOffset() const { return kShadowOffset * m_frame.lift; }
    static double shadowBlur() { return kShadowBlur; }
    QColor bodyColor() const;
    bool fullyOpen() const { return m_progress >= 1; }

    /// Measures the card again (it may have moved without any other input changing).
    Q_INVOKABLE void refresh();

Q_SIGNALS:
    void inputChanged();
    void frameChanged();

private:
    void recompute();

    double m_progress = 0;
    bool m_gesture = false;
    bool m_reversing = false;
    QSizeF m_screen;
    double m_radius = 0;
    QColor m_color;
    QColor m_surface;
    QPointer<QQuickItem> m_card;
    QPointer<QQuickItem> m_navigator;
    std::optional<QRectF> m_remembered;
    QRectF m_source;
    ExpandFrame m_frame;
};

/// The back-drag of the expanding route from the screen's left edge (iOS and macOS only), in
/// points and points per second; the route's value runs from 0 (closed) to 1 (open).
class ExpandDrag : public qihe::widgets::RouteDrag
{
    Q_OBJECT
    QML_ELEMENT
    Q_DISABLE_COPY_MOVE(ExpandDrag)
    /// Whether this platform has the edge strip at all.
    Q_PROPERTY(bool platformHasEdgeStrip READ platformHasEdgeStrip CONSTANT)
    Q_PROPERTY(double stripWidth READ stripWidth CONSTANT)
    Q_PROPERTY(int settleDuration READ settleDuration CONSTANT)

public:
    static constexpr double kStripWidth = 20;
    static constexpr int kSettleMs = 260;
    static constexpr double kFlingWidths = 0.8;
    static constexpr double kKeepOpenValue = 0.6;

    explicit ExpandDrag(QObject *parent = nullptr);

    static bool platformHasEdgeStrip();
    static double stripWidth() { return kStripWidth; }
    static int settleDuration() { return kSettleMs; }

    /// The value after the finger moved `dx` (positive to the right) on a screen `width` wide:
    /// a drag to the right closes in step with the finger; unchanged unless dragging and on top.
    Q_INVOKABLE double update(double value, double dx, double width, bool isCurrent) const;
    /// The finger lifted with `velocity` (a cancelled drag passes 0).
    Q_INVOKABLE qihe::widgets::RouteDrag::Release end(
        double velocity, double width, double value, bool isCurrent);

    /// Whether a release keeps the page open: a fling back to the left faster than 0.8 screen
    /// widths per second, or a slower release above 60 % open.
    static bool keepsOpen(double value, double widthsPerSecond);
    /// Whether the edge strip is there: on a platform that has it, not under reduced motion,
    /// while the route is fully open or a drag runs.
    Q_INVOKABLE static bool stripShown(bool platform, bool reduced, bool fullyOpen, bool gestureInProgress);
};

} // namespace qihe::widgets
