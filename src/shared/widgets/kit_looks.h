#pragma once

#include "kit_enums.h"

#include "shared/theme/app_theme.h"

#include <QColor>
#include <QObject>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

namespace qihe::widgets {

/// Colours of an `AppButton` in one state. `border` is transparent when there is none.
struct ButtonLook
{
    Q_GADGET
    QML_ANONYMOUS
    Q_PROPERTY(QColor background MEMBER background CONSTANT)
    Q_PROPERTY(QColor foreground MEMBER foreground CONSTANT)
    Q_PROPERTY(QColor border MEMBER border CONSTANT)
    Q_PROPERTY(QColor spinner MEMBER spinner CONSTANT)
    Q_PROPERTY(QColor icon MEMBER icon CONSTANT)
    Q_PROPERTY(QColor shadow MEMBER shadow CONSTANT)

public:
    QColor background;
    QColor foreground;
    QColor border;
    QColor spinner;
    QColor icon;
    /// The shadow's colour at full strength (its opacity comes from KitMetrics).
    QColor shadow;
};

/// Colours and icon of a `StatusBanner` tone, and the tint pair of a `StatePanel` tone.
struct ToneLook
{
    Q_GADGET
    QML_ANONYMOUS
    Q_PROPERTY(QColor background MEMBER background CONSTANT)
    Q_PROPERTY(QColor foreground MEMBER foreground CONSTANT)
    Q_PROPERTY(QString icon MEMBER icon CONSTANT)

public:
    QColor background;
    QColor foreground;
    QString icon;
};

/// Colours of `AppSegmented`.
struct SegmentedLook
{
    Q_GADGET
    QML_ANONYMOUS
    Q_PROPERTY(QColor track MEMBER track CONSTANT)
    Q_PROPERTY(QColor thumb MEMBER thumb CONSTANT)
    Q_PROPERTY(QColor thumbShadow MEMBER thumbShadow CONSTANT)
    Q_PROPERTY(QColor selectedLabel MEMBER selectedLabel CONSTANT)
    Q_PROPERTY(QColor label MEMBER label CONSTANT)

public:
    QColor track;
    QColor thumb;
    QColor thumbShadow;
    QColor selectedLabel;
    QColor label;
};

/// The three accent layers of `SoftBackdrop`: the top wash and the two glows.
struct BackdropLook
{
    Q_GADGET
    QML_ANONYMOUS
    Q_PROPERTY(QColor wash MEMBER wash CONSTANT)
    Q_PROPERTY(QColor largeGlow MEMBER largeGlow CONSTANT)
    Q_PROPERTY(QColor smallGlow MEMBER smallGlow CONSTANT)

public:
    QColor wash;
    QColor largeGlow;
    QColor smallGlow;
};

ButtonLook buttonLook(const theme::AppTheme &theme, AppButtonVariant::Value variant, bool destructive,
    bool hasAction, bool loading, const QColor &iconColor = {});
ToneLook bannerLook(const theme::AppTheme &theme, StatusTone::Value tone);
ToneLook panelLook(const theme::AppTheme &theme, PanelTone::Value tone);
SegmentedLook segmentedLook(const theme::AppTheme &theme);
BackdropLook backdropLook(const QColor &accent, bool dark);

/// The kit's colour rules for QML: each look from the theme in force and the component's state.
class KitLooks final : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_DISABLE_COPY_MOVE(KitLooks)

public:
    explicit KitLooks(QObject *parent = nullptr);

    /// `iconColor`: a colour, or nothing (undefined) when none is given.
    Q_INVOKABLE static qihe::widgets::ButtonLook button(const qihe::theme::AppTheme *theme, int variant,
        bool destructive, bool hasAction, bool loading, const QVariant &iconColor = {});
    Q_INVOKABLE static qihe::widgets::ToneLook banner(const qihe::theme::AppTheme *theme, int tone);
    Q_INVOKABLE static qihe::widgets::ToneLook panel(const qihe::theme::AppTheme *theme, int tone);
    Q_INVOKABLE static qihe::widgets::SegmentedLook segmented(const qihe::theme::AppTheme *theme);
    Q_INVOKABLE static qihe::widgets::BackdropLook backdrop(const QColor &accent, bool dark);
};

} // namespace qihe::widgets
