/*
 * Turns the theme and a component's state into the colours it draws. The free functions hold the
 * rules, and the `KitLooks` methods pass QML's calls on to them after casting the tone or variant
 * number and unpacking the optional icon colour. There a null theme gives an empty look, while the
 * free functions need a real one. Looks are plain values with no link back to the theme, so a
 * change of theme takes a fresh call.
 */
#include "kit_looks.h"

namespace qihe::widgets {

using theme::AppTheme;

namespace {

// Black at alpha 0 is a valid colour, whereas a default `QColor` is invalid.
QColor transparent()
{
    return QColor(0, 0, 0, 0);
}

} // namespace

ButtonLook buttonLook(const AppTheme &theme, AppButtonVariant::Value variant, bool destructive,
    bool hasAction, bool loading, const QColor &iconColor)
{
    const QColor main = destructive ? theme.error() : theme.primary();
    const QColor onMain = destructive ? theme.onError() : theme.onPrimary();
    // The toolkit's disabled colours, for a button without an action.
    const QColor disabledForeground = AppTheme::alpha(theme.onSurface(), 0.38);

    ButtonLook look;
    look.shadow = main;
    if (variant == AppButtonVariant::Filled) {
        look.border = transparent();
        look.spinner = onMain;
        // Loading is tested before the action, so a busy button without an action still looks
        // busy, not disabled.
        if (loading) {
            // A busy button keeps its colour instead of greying out.
            look.background = AppTheme::alpha(main, 0.78);
            look.foreground = onMain;
        } else if (hasAction) {
            look.background = main;
            look.foreground = onMain;
        } else {
            look.background = AppTheme::alpha(theme.onSurface(), 0.12);
            look.foreground = disabledForeground;
        }
    } else {
        // An outlined button keeps this background and border whether busy, active or disabled;
        // the state shows in the foreground.
        look.background = theme.dark() ? theme.surfaceContainerLow() : theme.surfaceContainerLowest();
        look.border = destructive ? AppTheme::alpha(theme.error(), 0.5) : theme.outlineVariant();
        look.spinner = main;
        if (loading)
            look.foreground = main;
        else if (hasAction)
            look.foreground = destructive ? theme.error() : theme.onSurface();
        else
            look.foreground = disabledForeground;
    }
    // A given icon colour holds only while there is an action, loading or not; otherwise, or when
    // it is invalid, the icon takes the foreground.
    look.icon = hasAction && iconColor.isValid() ? iconColor : look.foreground;
    return look;
}

ToneLook bannerLook(const AppTheme &theme, StatusTone::Value tone)
{
    switch (tone) {
    case StatusTone::Error:
        return {theme.errorContainer(), theme.onErrorContainer(), QStringLiteral("error")};
    case StatusTone::Warning: {
        const theme::StatusColors &status = theme.statusColors();
        return {status.warningContainer, status.onWarningContainer, QStringLiteral("wifiOff")};
    }
    // Shares the last return with a number that matches no tone, such as 3 cast from QML.
    case StatusTone::Info:
        break;
    }
    return {theme.surfaceContainerHigh(), theme.onSurfaceVariant(), QStringLiteral("info")};
}

ToneLook panelLook(const AppTheme &theme, PanelTone::Value tone)
{
    if (tone == PanelTone::Error)
        return {theme.errorContainer(), theme.onErrorContainer(), {}};
    return {theme.primaryContainer(), theme.onPrimaryContainer(), {}};
}

SegmentedLook segmentedLook(const AppTheme &theme)
{
    const bool dark = theme.dark();
    SegmentedLook look;
    look.track = AppTheme::alpha(theme.surfaceContainerHigh(), dark ? 1 : 0.85);
    look.thumb = dark ? theme.surfaceContainerHighest() : theme.surface();
    look.thumbShadow = AppTheme::alpha(QColor(Qt::black), dark ? 0.3 : 0.08);
    look.selectedLabel = theme.onSurface();
    look.label = theme.onSurfaceVariant();
    return look;
}

BackdropLook backdropLook(const QColor &accent, bool dark)
{
    // The values fill wash, large glow and small glow in the order the struct declares them.
    return {AppTheme::alpha(accent, dark ? 0.14 : 0.11), AppTheme::alpha(accent, dark ? 0.20 : 0.16),
        AppTheme::alpha(accent, dark ? 0.08 : 0.06)};
}

KitLooks::KitLooks(QObject *parent)
    : QObject(parent)
{ }

ButtonLook KitLooks::button(const AppTheme *theme, int variant, bool destructive, bool hasAction,
    bool loading, const QVariant &iconColor)
{
    if (!theme)
        return {};
    // Undefined from QML does not convert and gives an invalid colour, which `buttonLook` reads as
    // none given.
    const QColor icon = iconColor.canConvert<QColor>() ? iconColor.value<QColor>() : QColor();
    return buttonLook(
        *theme, static_cast<AppButtonVariant::Value>(variant), destructive, hasAction, loading, icon);
}

ToneLook KitLooks::banner(const AppTheme *theme, int tone)
{
    return theme ? bannerLook(*theme, static_cast<StatusTone::Value>(tone)) : ToneLook {};
}

ToneLook KitLooks::panel(const AppTheme *theme, int tone)
{
    return theme ? panelLook(*theme, static_cast<PanelTone::Value>(tone)) : ToneLook {};
}

SegmentedLook KitLooks::segmented(const AppTheme *theme)
{
    return theme ? segmentedLook(*theme) : SegmentedLook {};
}

BackdropLook KitLooks::backdrop(const QColor &accent, bool dark)
{
    return backdropLook(accent, dark);
}

} // namespace qihe::widgets
