/*
 * Builds a theme either from an accent or as a blend of two finished themes. The light and dark
 * factories use the first constructor, which derives the scheme and clamps the text scale; lerp
 * fills a scheme role by role and uses the second, which stores what it is given.
 */
#include "app_theme.h"

#include "color_blend.h"

#include <algorithm>
#include <cmath>

namespace qihe::theme {

AppTheme::AppTheme(bool dark, quint32 accent, qreal textScale)
    : m_dark(dark)
    , m_textScale(clampedTextScale(textScale))
    , m_accent(accent | 0xFF000000u)
    , m_scheme(fidelityScheme(accent, dark))
    , m_status(dark ? StatusColors::darkSet() : StatusColors::lightSet())
{
    // The light theme's primary is exactly the skin's accent.
    if (!dark)
        m_scheme.primary = m_accent;
}

// Takes every value as it is, without clamping the scale or forcing the accent opaque, so the
// caller must pass values already prepared, as lerp does with those of built themes.
AppTheme::AppTheme(bool dark, quint32 accent, const ToneScheme &scheme, const StatusColors &status, qreal textScale)
    : m_dark(dark)
    , m_textScale(textScale)
    , m_accent(accent)
    , m_scheme(scheme)
    , m_status(status)
{ }

std::unique_ptr<AppTheme> AppTheme::lerp(const AppTheme &from, const AppTheme &to, qreal t)
{
    const auto blend = [t](quint32 a, quint32 b) {
        return quint32(lerpColor(QColor::fromRgba(a), QColor::fromRgba(b), t).rgba());
    };
    ToneScheme scheme;
    // Relies on the ColorRole values running from 0 to colorRoleCount - 1 without gaps.
    for (int i = 0; i < colorRoleCount; ++i) {
        const auto role = ColorRole(i);
        scheme.setColor(role, blend(from.m_scheme.color(role), to.m_scheme.color(role)));
    }
    // std::make_unique cannot reach the private constructor, hence the plain new.
    return std::unique_ptr<AppTheme>(new AppTheme(t < 0.5 ? from.m_dark : to.m_dark,
        blend(from.m_accent, to.m_accent), scheme, from.m_status.lerp(to.m_status, t), to.m_textScale));
}

std::unique_ptr<AppTheme> AppTheme::light(quint32 accent, qreal textScale)
{
    return std::unique_ptr<AppTheme>(new AppTheme(false, accent, textScale));
}

std::unique_ptr<AppTheme> AppTheme::dark(quint32 accent, qreal textScale)
{
    return std::unique_ptr<AppTheme>(new AppTheme(true, accent, textScale));
}

qreal AppTheme::clampedTextScale(qreal scale)
{
    constexpr qreal kLargest = 2;
    // NaN compares false with 0, so it needs the finite test. A scale of 2.6 becomes 2, 0.5 stays
    // and -1 becomes 1.
    if (!std::isfinite(scale) || scale <= 0)
        return 1;
    return std::min(scale, kLargest);
}

QColor AppTheme::alpha(const QColor &color, qreal opacity)
{
    QColor result = color;
    // Replaces the alpha the colour had rather than multiplying it.
    result.setAlphaF(float(std::clamp(opacity, 0.0, 1.0)));
    return result;
}

QColor AppTheme::glassFill(qreal strength) const
{
    if (m_dark)
        return alpha(surfaceContainerLow(), 0.62 * strength);
    return alpha(surfaceContainerLowest(), 0.68 * strength);
}

QColor AppTheme::glassEdge(qreal strength) const
{
    if (m_dark)
        return alpha(QColor(Qt::white), 0.08 * strength);
    return alpha(outlineVariant(), 0.55 * strength);
}

} // namespace qihe::theme
