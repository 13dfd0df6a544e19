/*
 * Supplies two fixed palettes, and selects or blends sets of colours; the dark flag of of() counts
 * only when there is no theme. The braced lists are positional, so their order must match the
 * members of the struct: two swapped entries would still compile and show the wrong colours.
 */
#include "status_colors.h"

#include "app_theme.h"


namespace qihe::theme {

namespace {
QColor argb(quint32 value)
{
    // fromRgba keeps the alpha byte, which the QColor constructor taking a QRgb ignores.
    return QColor::fromRgba(value);
}
} // namespace

StatusColors StatusColors::lightSet()
{
    return {argb(0xFF8A5A00), argb(0xFFFFFFFF), argb(0xFFFFF1D1), argb(0xFF4A3000),
        argb(0xFF1B7F4B), argb(0xFFD9F5E3), argb(0xFF00391D)};
}

StatusColors StatusColors::darkSet()
{
    return {argb(0xFFFFC65C), argb(0xFF462B00), argb(0xFF4A3410), argb(0xFFFFE2A8),
        argb(0xFF7DDBA3), argb(0xFF0F4D2C), argb(0xFFB9F2CD)};
}

StatusColors StatusColors::of(const AppTheme *theme, bool dark)
{
    if (theme)
        return theme->statusColors();
    return dark ? darkSet() : lightSet();
}

StatusColors StatusColors::lerp(const std::optional<StatusColors> &other, qreal t) const
{
    if (!other)
        return *this;
    return {lerpColor(warning, other->warning, t), lerpColor(onWarning, other->onWarning, t),
        lerpColor(warningContainer, other->warningContainer, t),
        lerpColor(onWarningContainer, other->onWarningContainer, t),
        lerpColor(success, other->success, t), lerpColor(successContainer, other->successContainer, t),
        lerpColor(onSuccessContainer, other->onSuccessContainer, t)};
}

} // namespace qihe::theme
