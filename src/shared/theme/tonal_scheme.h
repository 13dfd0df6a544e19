#pragma once

#include <QLatin1String>
#include <QStringView>
#include <QtGlobal>

#include <optional>

namespace qihe::theme {

/// The colour roles of a theme, in the order of the theme files.
enum class ColorRole {
    Primary,
    OnPrimary,
    PrimaryContainer,
    OnPrimaryContainer,
    InversePrimary,
    Secondary,
    OnSecondary,
    SecondaryContainer,
    OnSecondaryContainer,
    Tertiary,
    OnTertiary,
    TertiaryContainer,
    OnTertiaryContainer,
    Error,
    OnError,
    ErrorContainer,
    OnErrorContainer,
    Surface,
    OnSurface,
    SurfaceDim,
    SurfaceBright,
    SurfaceContainerLowest,
    SurfaceContainerLow,
    SurfaceContainer,
    SurfaceContainerHigh,
    SurfaceContainerHighest,
    OnSurfaceVariant,
    InverseSurface,
    InverseOnSurface,
    Outline,
    OutlineVariant,
    Shadow,
    Scrim,
    SurfaceTint,
};

inline constexpr int colorRoleCount = int(ColorRole::SurfaceTint) + 1;

/// The role's name in the theme files, e.g. "onPrimaryContainer".
QLatin1String colorRoleName(ColorRole role) noexcept;

/// The role of that name, or nothing for an unknown name (names are case-sensitive).
std::optional<ColorRole> colorRoleFromName(QStringView name) noexcept;

/// Every role's colour, as opaque ARGB (0xAARRGGBB).
struct ToneScheme
{
    quint32 primary = 0;
    quint32 onPrimary = 0;
    quint32 primaryContainer = 0;
    quint32 onPrimaryContainer = 0;
    quint32 inversePrimary = 0;
    quint32 secondary = 0;
    quint32 onSecondary = 0;
    quint32 secondaryContainer = 0;
    quint32 onSecondaryContainer = 0;
    quint32 tertiary = 0;
    quint32 onTertiary = 0;
    quint32 tertiaryContainer = 0;
    quint32 onTertiaryContainer = 0;
    quint32 error = 0;
    quint32 onError = 0;
    quint32 errorContainer = 0;
    quint32 onErrorContainer = 0;
    quint32 surface = 0;
    quint32 onSurface = 0;
    quint32 surfaceDim = 0;
    quint32 surfaceBright = 0;
    quint32 surfaceContainerLowest = 0;
    quint32 surfaceContainerLow = 0;
    quint32 surfaceContainer = 0;
    quint32 surfaceContainerHigh = 0;
    quint32 surfaceContainerHighest = 0;
    quint32 onSurfaceVariant = 0;
    quint32 inverseSurface = 0;
    quint32 inverseOnSurface = 0;
    quint32 outline = 0;
    quint32 outlineVariant = 0;
    quint32 shadow = 0;
    quint32 scrim = 0;
    quint32 surfaceTint = 0;

    quint32 color(ColorRole role) const noexcept;
    void setColor(ColorRole role, quint32 argb) noexcept;

    friend bool operator==(const ToneScheme &, const ToneScheme &) = default;
};

/// The tonal scheme derived from a seed colour, keeping the seed itself as the primary container
/// (the "fidelity" variant, standard contrast). The seed's alpha is ignored.
ToneScheme fidelityScheme(quint32 seed, bool dark);

} // namespace qihe::theme
