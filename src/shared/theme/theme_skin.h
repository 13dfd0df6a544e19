#pragma once

#include <QLatin1String>
#include <QString>
#include <QStringView>

#include <optional>

namespace qihe::theme {

/// The student's colour skin; the position is its index, the name is its stored text.
enum class ThemeSkin {
    campusBlue,
    lakeTeal,
    pineGreen,
    duskViolet,
    rouge,
    ember,
    coffee,
    graphite,
    ink,
    paper,
};

inline constexpr int themeSkinCount = int(ThemeSkin::paper) + 1;

/// Appearance: follow the platform, or always light, or always dark.
enum class ThemeMode { system, light, dark };

/// The fixed look of one skin: display name, the accent every theme is derived from, and the
/// tints of soft backgrounds under the light and the dark theme. Colours are opaque ARGB.
struct SkinLook
{
    QLatin1String name;
    const char16_t *label;
    quint32 accent;
    quint32 lightGlow;
    quint32 darkGlow;
};

const SkinLook &skinLook(ThemeSkin skin) noexcept;

/// The skin's stored name ("campusBlue").
QLatin1String skinName(ThemeSkin skin) noexcept;

/// The skin's display name ("校园蓝").
QString skinLabel(ThemeSkin skin);

/// The skin's text form: "ThemeSkin." followed by its name.
QString skinText(ThemeSkin skin);

/// The skin of exactly that name (case-sensitive), or none.
std::optional<ThemeSkin> skinFromName(QStringView name) noexcept;

/// The mode's stored name ("system", "light", "dark").
QLatin1String modeName(ThemeMode mode) noexcept;

/// The mode of exactly that name, or none.
std::optional<ThemeMode> modeFromName(QStringView name) noexcept;

} // namespace qihe::theme
