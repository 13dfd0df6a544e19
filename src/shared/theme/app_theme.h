#pragma once

#include "status_colors.h"
#include "tonal_scheme.h"

#include <QColor>
#include <QObject>
#include <QtQml/qqmlregistration.h>

#include <memory>

namespace qihe::theme {

/// One text style of the type scale: size in points (the system's text size included), weight
/// (100..900), line height as a multiple of the size.
struct TextStyle
{
    Q_GADGET
    QML_ANONYMOUS
    Q_PROPERTY(qreal size MEMBER size CONSTANT)
    Q_PROPERTY(int weight MEMBER weight CONSTANT)
    Q_PROPERTY(qreal height MEMBER height CONSTANT)

public:
    qreal size = 14;
    int weight = 400;
    qreal height = 1.5;

    friend bool operator==(const TextStyle &, const TextStyle &) = default;
};

/// The app's light or dark theme seeded from a skin's accent: the colour scheme by role, the
/// status colours and the type scale. Immutable once built; screens read it through ThemeScope.
class AppTheme final : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("themes come from a theme scope")
    Q_DISABLE_COPY_MOVE(AppTheme)
    Q_PROPERTY(bool dark READ dark CONSTANT)
    Q_PROPERTY(QColor accent READ accent CONSTANT)
    Q_PROPERTY(QColor primary READ primary CONSTANT)
    Q_PROPERTY(QColor onPrimary READ onPrimary CONSTANT)
    Q_PROPERTY(QColor primaryContainer READ primaryContainer CONSTANT)
    Q_PROPERTY(QColor onPrimaryContainer READ onPrimaryContainer CONSTANT)
    Q_PROPERTY(QColor inversePrimary READ inversePrimary CONSTANT)
    Q_PROPERTY(QColor secondary READ secondary CONSTANT)
    Q_PROPERTY(QColor onSecondary READ onSecondary CONSTANT)
    Q_PROPERTY(QColor secondaryContainer READ secondaryContainer CONSTANT)
    Q_PROPERTY(QColor onSecondaryContainer READ onSecondaryContainer CONSTANT)
    Q_PROPERTY(QColor tertiary READ tertiary CONSTANT)
    Q_PROPERTY(QColor onTertiary READ onTertiary CONSTANT)
    Q_PROPERTY(QColor tertiaryContainer READ tertiaryContainer CONSTANT)
    Q_PROPERTY(QColor onTertiaryContainer READ onTertiaryContainer CONSTANT)
    Q_PROPERTY(QColor error READ error CONSTANT)
    Q_PROPERTY(QColor onError READ onError CONSTANT)
    Q_PROPERTY(QColor errorContainer READ errorContainer CONSTANT)
    Q_PROPERTY(QColor onErrorContainer READ onErrorContainer CONSTANT)
    Q_PROPERTY(QColor surface READ surface CONSTANT)
    Q_PROPERTY(QColor onSurface READ onSurface CONSTANT)
    Q_PROPERTY(QColor surfaceDim READ surfaceDim CONSTANT)
    Q_PROPERTY(QColor surfaceBright READ surfaceBright CONSTANT)
    Q_PROPERTY(QColor surfaceContainerLowest READ surfaceContainerLowest CONSTANT)
    Q_PROPERTY(QColor surfaceContainerLow READ surfaceContainerLow CONSTANT)
    Q_PROPERTY(QColor surfaceContainer READ surfaceContainer CONSTANT)
    Q_PROPERTY(QColor surfaceContainerHigh READ surfaceContainerHigh CONSTANT)
    Q_PROPERTY(QColor surfaceContainerHighest READ surfaceContainerHighest CONSTANT)
    Q_PROPERTY(QColor onSurfaceVariant READ onSurfaceVariant CONSTANT)
    Q_PROPERTY(QColor inverseSurface READ inverseSurface CONSTANT)
    Q_PROPERTY(QColor inverseOnSurface READ inverseOnSurface CONSTANT)
    Q_PROPERTY(QColor outline READ outline CONSTANT)
    Q_PROPERTY(QColor outlineVariant READ outlineVariant CONSTANT)
    Q_PROPERTY(QColor shadow READ shadow CONSTANT)
    Q_PROPERTY(QColor scrim READ scrim CONSTANT)
    Q_PROPERTY(QColor surfaceTint READ surfaceTint CONSTANT)
    Q_PROPERTY(qihe::theme::StatusColors status READ statusColors CONSTANT)
    /// How much larger than their base sizes the theme's texts are drawn: the system's text size,
    /// at most 2. Texts sized outside the type scale multiply their sizes by it.
    Q_PROPERTY(qreal textScale READ textScale CONSTANT)
    Q_PROPERTY(qihe::theme::TextStyle headlineSmall READ headlineSmall CONSTANT)
    Q_PROPERTY(qihe::theme::TextStyle titleLarge READ titleLarge CONSTANT)
    Q_PROPERTY(qihe::theme::TextStyle titleMedium READ titleMedium CONSTANT)
    Q_PROPERTY(qihe::theme::TextStyle titleSmall READ titleSmall CONSTANT)
    Q_PROPERTY(qihe::theme::TextStyle bodyLarge READ bodyLarge CONSTANT)
    Q_PROPERTY(qihe::theme::TextStyle bodyMedium READ bodyMedium CONSTANT)
    Q_PROPERTY(qihe::theme::TextStyle bodySmall READ bodySmall CONSTANT)
    Q_PROPERTY(qihe::theme::TextStyle labelLarge READ labelLarge CONSTANT)
    Q_PROPERTY(qihe::theme::TextStyle labelMedium READ labelMedium CONSTANT)
    Q_PROPERTY(qihe::theme::TextStyle labelSmall READ labelSmall CONSTANT)

public:
    /// The light theme: the scheme derived from `accent`, with the accent itself as primary; its
    /// texts scaled by `textScale` (clamped as `clampedTextScale` says).
    static std::unique_ptr<AppTheme> light(quint32 accent, qreal textScale = 1);
    /// The dark theme: the scheme derived from `accent` for dark surfaces.
    static std::unique_ptr<AppTheme> dark(quint32 accent, qreal textScale = 1);
    /// The theme between `from` and `to` at `t`: every colour blended channel by channel, the
    /// brightness of `from` before the half-way point and of `to` from there on, the text scale
    /// of `to`.
    static std::unique_ptr<AppTheme> lerp(const AppTheme &from, const AppTheme &to, qreal t);

    /// A system text size as the app draws it: at most 2 (no lower bound); 1 for what is not a
    /// positive finite number.
    static qreal clampedTextScale(qreal scale);

    bool dark() const noexcept { return m_dark; }
    qreal textScale() const noexcept { return m_textScale; }
    QColor accent() const { return QColor::fromRgba(m_accent); }
    const ToneScheme &scheme() const noexcept { return m_scheme; }
    const StatusColors &statusColors() const noexcept { return m_status; }

    QColor primary() const { return QColor::fromRgba(m_scheme.primary); }
    QColor onPrimary() const { return QColor::fromRgba(m_scheme.onPrimary); }
    QColor primaryContainer() const { return QColor::fromRgba(m_scheme.primaryContainer); }
    QColor onPrimaryContainer() const { return QColor::fromRgba(m_scheme.onPrimaryContainer); }
    QColor inversePrimary() const { return QColor::fromRgba(m_scheme.inversePrimary); }
    QColor secondary() const { return QColor::fromRgba(m_scheme.secondary); }
    QColor onSecondary() const { return QColor::fromRgba(m_scheme.onSecondary); }
    QColor secondaryContainer() const { return QColor::fromRgba(m_scheme.secondaryContainer); }
    QColor onSecondaryContainer() const { return QColor::fromRgba(m_scheme.onSecondaryContainer); }
    QColor tertiary() const { return QColor::fromRgba(m_scheme.tertiary); }
    QColor onTertiary() const { return QColor::fromRgba(m_scheme.onTertiary); }
    QColor tertiaryContainer() const { return QColor::fromRgba(m_scheme.tertiaryContainer); }
    QColor onTertiaryContainer() const { return QColor::fromRgba(m_scheme.onTertiaryContainer); }
    QColor error() const { return QColor::fromRgba(m_scheme.error); }
    QColor onError() const { return QColor::fromRgba(m_scheme.onError); }
    QColor errorContainer() const { return QColor::fromRgba(m_scheme.errorContainer); }
    QColor onErrorContainer() const { return QColor::fromRgba(m_scheme.onErrorContainer); }
    QColor surface() const { return QColor::fromRgba(m_scheme.surface); }
    QColor onSurface() const { return QColor::fromRgba(m_scheme.onSurface); }
    QColor surfaceDim() const { return QColor::fromRgba(m_scheme.surfaceDim); }
    QColor surfaceBright() const { return QColor::fromRgba(m_scheme.surfaceBright); }
    QColor surfaceContainerLowest() const { return QColor::fromRgba(m_scheme.surfaceContainerLowest); }
    QColor surfaceContainerLow() const { return QColor::fromRgba(m_scheme.surfaceContainerLow); }
    QColor surfaceContainer() const { return QColor::fromRgba(m_scheme.surfaceContainer); }
    QColor surfaceContainerHigh() const { return QColor::fromRgba(m_scheme.surfaceContainerHigh); }
    QColor surfaceContainerHighest() const { return QColor::fromRgba(m_scheme.surfaceContainerHighest); }
    QColor onSurfaceVariant() const { return QColor::fromRgba(m_scheme.onSurfaceVariant); }
    QColor inverseSurface() const { return QColor::fromRgba(m_scheme.inverseSurface); }
    QColor inverseOnSurface() const { return QColor::fromRgba(m_scheme.inverseOnSurface); }
    QColor outline() const { return QColor::fromRgba(m_scheme.outline); }
    QColor outlineVariant() const { return QColor::fromRgba(m_scheme.outlineVariant); }
    QColor shadow() const { return QColor::fromRgba(m_scheme.shadow); }
    QColor scrim() const { return QColor::fromRgba(m_scheme.scrim); }
    QColor surfaceTint() const { return QColor::fromRgba(m_scheme.surfaceTint); }

    TextStyle headlineSmall() const { return scaled({26, 600, 1.3}); }
    TextStyle titleLarge() const { return scaled({20, 600, 1.35}); }
    TextStyle titleMedium() const { return scaled({17, 600, 1.4}); }
    TextStyle titleSmall() const { return scaled({15, 600, 1.4}); }
    TextStyle bodyLarge() const { return scaled({16, 400, 1.5}); }
    TextStyle bodyMedium() const { return scaled({14, 400, 1.5}); }
    TextStyle bodySmall() const { return scaled({12, 400, 1.5}); }
    TextStyle labelLarge() const { return scaled({16, 600, 1.25}); }
    TextStyle labelMedium() const { return scaled({12, 500, 1.33}); }
    TextStyle labelSmall() const { return scaled({11, 500, 1.45}); }

    /// Fill of frosted surfaces, its opacity scaled by `strength` and kept within 0..1.
    Q_INVOKABLE QColor glassFill(qreal strength = 1) const;
    /// Edge of frosted surfaces, its opacity scaled by `strength`.
    Q_INVOKABLE QColor glassEdge(qreal strength = 1) const;
    /// `color` at opacity `opacity` (0..1), for the screens' tinted variants.
    Q_INVOKABLE static QColor alpha(const QColor &color, qreal opacity);

private:
    AppTheme(bool dark, quint32 accent, qreal textScale);
    AppTheme(bool dark, quint32 accent, const ToneScheme &scheme, const StatusColors &status, qreal textScale);

    TextStyle scaled(TextStyle style) const
    {
        style.size *= m_textScale;
        return style;
    }

    bool m_dark;
    qreal m_textScale;
    quint32 m_accent;
    ToneScheme m_scheme;
    StatusColors m_status;
};

} // namespace qihe::theme
