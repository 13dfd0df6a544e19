#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace qihe::widgets {

/// The kit's geometry rules: page and panel margins, the logo's decode size and the button's
/// shadow.
class KitMetrics final : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_DISABLE_COPY_MOVE(KitMetrics)
    /// Widest a form column or a state panel's content gets: 440.
    Q_PROPERTY(double contentCap READ contentCap CONSTANT)

public:
    static constexpr double kContentCap = 440;

    explicit KitMetrics(QObject *parent = nullptr);

    static double contentCap() { return kContentCap; }

    /// Side padding of pages and state panels: 16 on screens narrower than 360, else 24.
    Q_INVOKABLE static double baseMargin(double width);
    /// Side margin of a form column: the base margin, or more so that the column and its base
    /// margins take at most 440, centred.
    Q_INVOKABLE static double pageSideMargin(double width);
    /// Least height of a form column's content (the offered height less 40, never below 0).
    Q_INVOKABLE static double pageMinContentHeight(double height);
    /// Least height of a state panel's centring box (the offered height less 48, never below 0).
    Q_INVOKABLE static double panelMinContentHeight(double height);
    /// Pixel width to decode an image drawn `size` points wide at `devicePixelRatio`.
    Q_INVOKABLE static int decodeWidth(double size, double devicePixelRatio);

    /// Opacity of a button's shadow: only a filled button that has an action or is loading has
    /// one, lighter while pressed.
    Q_INVOKABLE static double buttonShadowOpacity(bool filled, bool hasAction, bool loading, bool pressed);
    /// How far down the shadow falls, and its blur, in points.
    Q_INVOKABLE static double buttonShadowOffset(bool pressed);
    Q_INVOKABLE static double buttonShadowBlur(bool pressed);
};

} // namespace qihe::widgets
