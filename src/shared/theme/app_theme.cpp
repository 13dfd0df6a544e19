#include "app_theme.h"

#include <algorithm>

namespace qihe::theme {

AppTheme::AppTheme(bool dark, quint32 accent)
    : m_dark(dark)
    , m_accent(accent | 0xFF000000u)
    , m_scheme(fidelityScheme(accent, dark))
    , m_status(dark ? StatusColors::darkSet() : StatusColors::lightSet())
{
    // The light theme's primary is exactly the skin's accent.
    if (!dark)
        m_scheme.primary = m_accent;
}

std::unique_ptr<AppTheme> AppTheme::light(quint32 accent)
{
    return std::unique_ptr<AppTheme>(new AppTheme(false, accent));
}

std::unique_ptr<AppTheme> AppTheme::dark(quint32 accent)
{
    return std::unique_ptr<AppTheme>(new AppTheme(true, accent));
}

QColor AppTheme::alpha(const QColor &color, qreal opacity)
{
    QColor result = color;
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
