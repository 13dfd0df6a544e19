/*
 * Supplies the theme sheet's choices, carries out its taps and builds a separate theme for the
 * skin preview. The rules class keeps no state: its static functions check the index and write to
 * the settings passed in. The preview listens to those settings, so a tap reaches it through their
 * changed signal and not by a direct call. That signal and the preview's setters lead to
 * rebuild(), which replaces the theme only when accent, brightness or text scale differ.
 */
#include "theme_sheet_model.h"

#include "shared/theme/theme_skin.h"
#include "shared/widgets/haptics.h"

#include <algorithm>

namespace qihe::campus {

using theme::ThemeMode;
using theme::ThemeSettings;
using theme::ThemeSkin;

ThemeSheetRules::ThemeSheetRules(QObject *parent)
    : QObject(parent)
{ }

QVariantList ThemeSheetRules::skins()
{
    QVariantList skins;
    // The cast needs ThemeSkin to run from 0 without gaps. "index" is the number that chooseSkin()
    // and skinLabel() cast back.
    for (int i = 0; i < theme::themeSkinCount; ++i) {
        const theme::SkinLook &look = theme::skinLook(ThemeSkin(i));
        const QString name(look.name);
        skins.append(QVariantMap {{QStringLiteral("index"), i}, {QStringLiteral("name"), name},
            {QStringLiteral("label"), QString::fromUtf16(look.label)},
            {QStringLiteral("key"), QStringLiteral("theme.skin.") + name},
            {QStringLiteral("accent"), QColor::fromRgba(look.accent)},
            {QStringLiteral("lightTint"), QColor::fromRgba(look.lightGlow)},
            {QStringLiteral("darkTint"), QColor::fromRgba(look.darkGlow)}});
    }
    return skins;
}

QStringList ThemeSheetRules::modeLabels()
{
    return {QStringLiteral("跟随系统"), QStringLiteral("浅色"), QStringLiteral("深色")};
}

QString ThemeSheetRules::info()
{
    return QStringLiteral("皮肤会同时套用到首页底色、按钮、选中状态和图标。外观默认为跟随系统，也可固定为浅色或深色。");
}

void ThemeSheetRules::chooseSkin(ThemeSettings *settings, int skin)
{
    // The range is checked before the cast, so no value outside the enumeration reaches the
    // settings.
    if (!settings || skin < 0 || skin >= theme::themeSkinCount)
        return;
    widgets::Haptics::selectionClick();
    settings->setSkin(ThemeSkin(skin));
}

void ThemeSheetRules::chooseMode(ThemeSettings *settings, int index)
{
    // The bound takes dark as the highest mode. The comparison with the current mode comes before
    // the click, so tapping the active mode gives no feedback.
    if (!settings || index < 0 || index > int(ThemeMode::dark) || index == settings->modeIndex())
        return;
    widgets::Haptics::selectionClick();
    settings->setMode(ThemeMode(index));
}

bool ThemeSheetRules::canReset(int skin)
{
    return skin != int(ThemeSkin::campusBlue);
}

void ThemeSheetRules::reset(ThemeSettings *settings)
{
    if (!settings || !canReset(settings->skinIndex()))
        return;
    widgets::Haptics::selectionClick();
    settings->setSkin(ThemeSkin::campusBlue);
}

QString ThemeSheetRules::skinLabel(int skin)
{
    // An index out of range leaves summaryName() with its prefix alone.
    if (skin < 0 || skin >= theme::themeSkinCount)
        return QString();
    return theme::skinLabel(ThemeSkin(skin));
}

QString ThemeSheetRules::summaryName(int skin)
{
    return QStringLiteral("当前皮肤 ") + skinLabel(skin);
}

SkinPreviewTheme::SkinPreviewTheme(QObject *parent)
    : QObject(parent)
{
    // Makes theme() non-null from the start: campusBlue, light, at scale 1, until settings or the
    // platform's appearance say otherwise.
    rebuild();
}

SkinPreviewTheme::~SkinPreviewTheme() = default;

void SkinPreviewTheme::setSettings(ThemeSettings *settings)
{
    if (m_settings == settings)
        return;
    // Without this the previous settings would go on triggering rebuild().
    if (m_settings)
        disconnect(m_settings, nullptr, this, nullptr);
    m_settings = settings;
    if (m_settings)
        connect(m_settings, &ThemeSettings::changed, this, &SkinPreviewTheme::rebuild);
    rebuild();
}

void SkinPreviewTheme::setSystemDark(bool dark)
{
    if (m_systemDark == dark)
        return;
    m_systemDark = dark;
    rebuild();
}

void SkinPreviewTheme::setTextScale(qreal scale)
{
    // Capped before the comparison, so a change between two sizes that both end at 1 does nothing.
    scale = std::min<qreal>(theme::AppTheme::clampedTextScale(scale), 1);
    if (m_textScale == scale)
        return;
    m_textScale = scale;
    rebuild();
}

ThemeSkin SkinPreviewTheme::skin() const
{
    return m_settings ? m_settings->skin() : ThemeSkin::campusBlue;
}

bool SkinPreviewTheme::dark() const
{
    const ThemeMode mode = m_settings ? m_settings->mode() : ThemeMode::system;
    return mode == ThemeMode::dark || (mode == ThemeMode::system && m_systemDark);
}

QColor SkinPreviewTheme::glow() const
{
    const theme::SkinLook &look = theme::skinLook(skin());
    return QColor::fromRgba(dark() ? look.darkGlow : look.lightGlow);
}

void SkinPreviewTheme::rebuild()
{
    const quint32 accent = theme::skinLook(skin()).accent;
    // The settings can signal a change that leaves these three inputs alone; the current theme is
    // then kept.
    if (m_theme && m_theme->dark() == dark() && m_theme->accent().rgba() == accent
        && m_theme->textScale() == m_textScale)
        return;
    // release() gives up ownership first; otherwise the assignment below would delete the old
    // theme at once.
    if (m_theme)
        m_theme.release()->deleteLater();
    m_theme = dark() ? theme::AppTheme::dark(accent, m_textScale) : theme::AppTheme::light(accent, m_textScale);
    emit changed();
}

} // namespace qihe::campus
