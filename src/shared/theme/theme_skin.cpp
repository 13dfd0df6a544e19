/*
 * Keeps the fixed looks of the skins and the names of the modes, and translates between enum
 * values and stored text. An enum's number is its position in the table, so lookups by value index
 * directly and lookups by name search in order. Values outside the tables fall back to the first
 * entry, while unknown names give none, leaving the default to the caller.
 */
#include "theme_skin.h"

#include <array>

namespace qihe::theme {

namespace {

// Rows must stand in ThemeSkin's order: moving a row alone would give a skin another one's name
// and colours.
constexpr std::array<SkinLook, themeSkinCount> kSkins{{
    {QLatin1String("campusBlue"), u"校园蓝", 0xFF1D6FD8, 0xFF3C8BF0, 0xFF8AB4FF},
    {QLatin1String("lakeTeal"), u"湖青", 0xFF0B7A86, 0xFF13AEB4, 0xFF5AD3D6},
    {QLatin1String("pineGreen"), u"松绿", 0xFF2E7D4F, 0xFF46A472, 0xFF77C79C},
    {QLatin1String("duskViolet"), u"暮紫", 0xFF6A4FC8, 0xFF8B73E6, 0xFFB3A2F5},
    {QLatin1String("rouge"), u"胭脂", 0xFFC2416B, 0xFFDE6B90, 0xFFF09DB6},
    {QLatin1String("ember"), u"赭橙", 0xFFB5500F, 0xFFD97234, 0xFFF0A472},
    {QLatin1String("coffee"), u"咖啡", 0xFF7A5A3C, 0xFF9C7550, 0xFFC4A382},
    {QLatin1String("graphite"), u"石墨", 0xFF4A5568, 0xFF64748B, 0xFF93A3B8},
    {QLatin1String("ink"), u"墨黑", 0xFF232833, 0xFF3B4250, 0xFF6B7382},
    {QLatin1String("paper"), u"素白", 0xFF8A8378, 0xFFA79E90, 0xFFCFC7B8},
}};

constexpr std::array<QLatin1String, 3> kModes{
    QLatin1String("system"), QLatin1String("light"), QLatin1String("dark")};

} // namespace

const SkinLook &skinLook(ThemeSkin skin) noexcept
{
    const int index = int(skin);
    // ThemeSkin(12) is past the last index, 9, and so gets campusBlue's look.
    return kSkins[index >= 0 && index < themeSkinCount ? index : 0];
}

QLatin1String skinName(ThemeSkin skin) noexcept
{
    return skinLook(skin).name;
}

QString skinLabel(ThemeSkin skin)
{
    return QString::fromUtf16(skinLook(skin).label);
}

QString skinText(ThemeSkin skin)
{
    return QLatin1String("ThemeSkin.") + skinName(skin);
}

std::optional<ThemeSkin> skinFromName(QStringView name) noexcept
{
    for (int i = 0; i < themeSkinCount; ++i) {
        if (name == kSkins[i].name)
            return ThemeSkin(i);
    }
    return std::nullopt;
}

QLatin1String modeName(ThemeMode mode) noexcept
{
    const int index = int(mode);
    return kModes[index >= 0 && index < int(kModes.size()) ? index : 0];
}

std::optional<ThemeMode> modeFromName(QStringView name) noexcept
{
    for (int i = 0; i < int(kModes.size()); ++i) {
        if (name == kModes[i])
            return ThemeMode(i);
    }
    return std::nullopt;
}

} // namespace qihe::theme
