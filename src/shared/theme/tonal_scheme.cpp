/*
 * Derives every colour role of a light or dark scheme from one seed colour. fidelityScheme()
 * builds a FidelityScheme, which sets up six palettes, five of them from the seed, and asks it for
 * each role in turn. A role's rule names its palette and a starting tone; toneOf() then settles
 * the tone, first settling the role it is drawn on, and caches it for later roles. Rules must
 * therefore not name each other as backgrounds in a circle. One table ties names, enum positions
 * and ToneScheme fields together.
 */
#include "shared/theme/tonal_scheme.h"

#include "shared/theme/color_space.h"
#include "shared/theme/color_temperature.h"
#include "shared/theme/contrast.h"
#include "shared/theme/dislike_analyzer.h"
#include "shared/theme/hct.h"
#include "shared/theme/tonal_palette.h"

#include <array>
#include <cmath>
#include <optional>

namespace qihe::theme {

namespace {

struct RoleEntry
{
    const char *name;
    quint32 ToneScheme::*field;
};

// Same order as ColorRole.
constexpr std::array<RoleEntry, colorRoleCount> roleTable {{
    {"primary", &ToneScheme::primary},
    {"onPrimary", &ToneScheme::onPrimary},
    {"primaryContainer", &ToneScheme::primaryContainer},
    {"onPrimaryContainer", &ToneScheme::onPrimaryContainer},
    {"inversePrimary", &ToneScheme::inversePrimary},
    {"secondary", &ToneScheme::secondary},
    {"onSecondary", &ToneScheme::onSecondary},
    {"secondaryContainer", &ToneScheme::secondaryContainer},
    {"onSecondaryContainer", &ToneScheme::onSecondaryContainer},
    {"tertiary", &ToneScheme::tertiary},
    {"onTertiary", &ToneScheme::onTertiary},
    {"tertiaryContainer", &ToneScheme::tertiaryContainer},
    {"onTertiaryContainer", &ToneScheme::onTertiaryContainer},
    {"error", &ToneScheme::error},
    {"onError", &ToneScheme::onError},
    {"errorContainer", &ToneScheme::errorContainer},
    {"onErrorContainer", &ToneScheme::onErrorContainer},
    {"surface", &ToneScheme::surface},
    {"onSurface", &ToneScheme::onSurface},
    {"surfaceDim", &ToneScheme::surfaceDim},
    {"surfaceBright", &ToneScheme::surfaceBright},
    {"surfaceContainerLowest", &ToneScheme::surfaceContainerLowest},
    {"surfaceContainerLow", &ToneScheme::surfaceContainerLow},
    {"surfaceContainer", &ToneScheme::surfaceContainer},
    {"surfaceContainerHigh", &ToneScheme::surfaceContainerHigh},
    {"surfaceContainerHighest", &ToneScheme::surfaceContainerHighest},
    {"onSurfaceVariant", &ToneScheme::onSurfaceVariant},
    {"inverseSurface", &ToneScheme::inverseSurface},
    {"inverseOnSurface", &ToneScheme::inverseOnSurface},
    {"outline", &ToneScheme::outline},
    {"outlineVariant", &ToneScheme::outlineVariant},
    {"shadow", &ToneScheme::shadow},
    {"scrim", &ToneScheme::scrim},
    {"surfaceTint", &ToneScheme::surfaceTint},
}};

const RoleEntry &entryOf(ColorRole role) noexcept
{
    // The index is not checked, so `role` must be one of the enumerated roles.
    return roleTable[std::size_t(role)];
}

enum class PaletteKey { Primary, Secondary, Tertiary, Neutral, NeutralVariant, Error };

// A container and its accent (primaryContainer and primary, ...): the container keeps its tone
// nearer the surface and the accent stays at least this far from it.
constexpr double pairToneGap = 10.0;

struct Pair
{
    ColorRole container;
    ColorRole accent;
};

// How one role gets its tone: a starting tone, then raised to a contrast ratio against its
// background role, or, for a container/accent pair, solved together with its partner.
struct RoleRule
{
    PaletteKey palette;
    double tone;
    // Without a background the tone is final, which is what ends the recursion in resolveTone().
    std::optional<ColorRole> background = std::nullopt;
    // 1.0 is the contrast of a colour with itself, so this minimum is met by every tone.
    double minRatio = 1.0;
    std::optional<Pair> pair = std::nullopt;
};

// People prefer light text on tones up to the high 50s; 60 itself still takes dark text.
bool prefersLightForeground(double tone)
{
    return roundHalfUp(tone) < 60.0;
}

// The tone closest to `ratio` against the background, on the side its text is expected to be.
double foregroundTone(double backgroundTone, double ratio)
{
    const double lighterTone = Contrast::lighterUnsafe(backgroundTone, ratio);
    const double darkerTone = Contrast::darkerUnsafe(backgroundTone, ratio);
    const double lighterRatio = Contrast::ratioOfTones(lighterTone, backgroundTone);
    const double darkerRatio = Contrast::ratioOfTones(darkerTone, backgroundTone);
    if (prefersLightForeground(backgroundTone)) {
        // When neither side reaches the ratio and they are about as good, stay light rather
        // than flip to dark text.
        const bool negligibleDifference
            = std::abs(lighterRatio - darkerRatio) < 0.1 && lighterRatio < ratio && darkerRatio < ratio;
        // Light wins if it reaches the ratio, even when dark would contrast more; otherwise the
        // better side wins, apart from the near tie above.
        return lighterRatio >= ratio || lighterRatio >= darkerRatio || negligibleDifference ? lighterTone
                                                                                            : darkerTone;
    }
    return darkerRatio >= ratio || darkerRatio >= lighterRatio ? darkerTone : lighterTone;
}

// The tone nearest `tone`, stepping away from it, whose colour gets close to the palette's
// chroma; used so a pale secondary container does not wash out.
double toneForChroma(const TonalPalette &palette, double tone, bool byDecreasingTone)
{
    const double chroma = palette.chroma();
    double answer = tone;
    Hct closest = Hct::from(palette.hue(), chroma, tone);
    if (closest.chroma() >= chroma)
        return answer;
    double chromaPeak = closest.chroma();
    // Walks one tone at a time and returns the last tone tried, not the best one. With chroma 40
    // wanted and 20, 24 and 23 found at tones 90, 89 and 88, the drop at 88 ends the walk and 88
    // is the answer.
    while (closest.chroma() < chroma) {
        answer += byDecreasingTone ? -1.0 : 1.0;
        const Hct candidate = Hct::from(palette.hue(), chroma, answer);
        if (chromaPeak > candidate.chroma())
            break;
        if (std::abs(candidate.chroma() - chroma) < 0.4)
            break;
        if (std::abs(candidate.chroma() - chroma) < std::abs(closest.chroma() - chroma))
            closest = candidate;
        chromaPeak = std::max(chromaPeak, candidate.chroma());
    }
    return answer;
}

class FidelityScheme
{
public:
    // With a seed chroma of 48 the secondary palette gets max(16, 24) = 24, and with 80 it gets
    // max(48, 40) = 48; the two terms meet at 64. The neutrals keep a trace of the seed's hue,
    // with chroma 6 and 10 for a seed chroma of 48. The error palette ignores the seed.
    FidelityScheme(quint32 seed, bool dark)
        : m_source(Hct::fromArgb(seed))
        , m_dark(dark)
        , m_primary(m_source.hue(), m_source.chroma())
        , m_secondary(m_source.hue(), std::max(m_source.chroma() - 32.0, m_source.chroma() * 0.5))
        , m_tertiary(TonalPalette::fromArgb(
              DislikeAnalyzer::fixIfDisliked(ColorTemperature::complement(m_source)).argb()))
        , m_neutral(m_source.hue(), m_source.chroma() / 8.0)
        , m_neutralVariant(m_source.hue(), m_source.chroma() / 8.0 + 4.0)
        , m_error(25.0, 84.0)
    {
        // Containers keep the seed's own lightness, so the seed shows up as it is.
        m_primaryContainerTone = m_source.tone();
        // The search starts near the scheme's surfaces and moves away from them: up from 30 in
        // dark, down from 90 in light.
        m_secondaryContainerTone = toneForChroma(m_secondary, dark ? 30.0 : 90.0, !dark);
        m_tertiaryContainerTone = DislikeAnalyzer::fixIfDisliked(m_tertiary.hct(m_source.tone())).tone();
    }

    quint32 argb(ColorRole role)
    {
        const RoleRule rule = ruleOf(role);
        return paletteOf(rule.palette).tone(toneOf(role));
    }

private:
    // The dark value comes first: pick(80, 40) is 80 in a dark scheme and 40 in a light one.
    double pick(double darkTone, double lightTone) const { return m_dark ? darkTone : lightTone; }

    // The surface nearest the middle tones, and so the hardest to contrast with: 24 is the
    // lightest of the dark surfaces and 87 the darkest of the light ones. Text lighter than 24 in
    // dark, or darker than 87 in light, that meets its ratio here meets it on the rest of them
    // too.
    ColorRole highestSurface() const { return m_dark ? ColorRole::SurfaceBright : ColorRole::SurfaceDim; }

    const TonalPalette &paletteOf(PaletteKey key) const
    {
        switch (key) {
        case PaletteKey::Primary:
            return m_primary;
        case PaletteKey::Secondary:
            return m_secondary;
        case PaletteKey::Tertiary:
            return m_tertiary;
        case PaletteKey::Neutral:
            return m_neutral;
        case PaletteKey::NeutralVariant:
            return m_neutralVariant;
        case PaletteKey::Error:
            break;
        }
        return m_error;
    }

    // Gives starting values only and reads no settled tone, so resolveTone() and pairTone() can
    // call it for any role without recursing. The container tones it uses are set in the
    // constructor, before the first call.
    RoleRule ruleOf(ColorRole role) const
    {
        using R = ColorRole;
        using P = PaletteKey;
        const Pair primaryPair {R::PrimaryContainer, R::Primary};
        const Pair secondaryPair {R::SecondaryContainer, R::Secondary};
        const Pair tertiaryPair {R::TertiaryContainer, R::Tertiary};
        const Pair errorPair {R::ErrorContainer, R::Error};
        const R highest = highestSurface();
        switch (role) {
        case R::Primary:
            // Primary and its container carry the same pair and background, so whichever is asked
            // for first, pairTone() solves the same two tones.
            return {P::Primary, pick(80, 40), highest, 4.5, primaryPair};
        case R::OnPrimary:
            return {P::Primary, pick(20, 100), R::Primary, 7.0};
        case R::PrimaryContainer:
            return {P::Primary, m_primaryContainerTone, highest, 1.0, primaryPair};
        case R::OnPrimaryContainer:
            // This first guess uses the container's starting tone. Pairing can move the container,
            // say from 55 to 49 in light, and resolveTone() then checks the guess against the
            // settled 49.
            return {P::Primary, foregroundTone(m_primaryContainerTone, 4.5), R::PrimaryContainer, 4.5};
        case R::InversePrimary:
            return {P::Primary, pick(40, 80), R::InverseSurface, 4.5};
        case R::Secondary:
            return {P::Secondary, pick(80, 40), highest, 4.5, secondaryPair};
        case R::OnSecondary:
            return {P::Secondary, pick(20, 100), R::Secondary, 7.0};
        case R::SecondaryContainer:
            return {P::Secondary, m_secondaryContainerTone, highest, 1.0, secondaryPair};
        case R::OnSecondaryContainer:
            return {P::Secondary, foregroundTone(m_secondaryContainerTone, 4.5), R::SecondaryContainer, 4.5};
        case R::Tertiary:
            return {P::Tertiary, pick(80, 40), highest, 4.5, tertiaryPair};
        case R::OnTertiary:
            return {P::Tertiary, pick(20, 100), R::Tertiary, 7.0};
        case R::TertiaryContainer:
            return {P::Tertiary, m_tertiaryContainerTone, highest, 1.0, tertiaryPair};
        case R::OnTertiaryContainer:
            return {P::Tertiary, foregroundTone(m_tertiaryContainerTone, 4.5), R::TertiaryContainer, 4.5};
        case R::Error:
            return {P::Error, pick(80, 40), highest, 4.5, errorPair};
        case R::OnError:
            return {P::Error, pick(20, 100), R::Error, 7.0};
        case R::ErrorContainer:
            return {P::Error, pick(30, 90), highest, 1.0, errorPair};
        case R::OnErrorContainer:
            return {P::Error, pick(90, 30), R::ErrorContainer, 4.5};
        case R::Surface:
            return {P::Neutral, pick(6, 98)};
        case R::OnSurface:
            return {P::Neutral, pick(90, 10), highest, 7.0};
        case R::SurfaceDim:
            return {P::Neutral, pick(6, 87)};
        case R::SurfaceBright:
            return {P::Neutral, pick(24, 98)};
        case R::SurfaceContainerLowest:
            return {P::Neutral, pick(4, 100)};
        case R::SurfaceContainerLow:
            return {P::Neutral, pick(10, 96)};
        case R::SurfaceContainer:
            return {P::Neutral, pick(12, 94)};
        case R::SurfaceContainerHigh:
            return {P::Neutral, pick(17, 92)};
        case R::SurfaceContainerHighest:
            return {P::Neutral, pick(22, 90)};
        case R::OnSurfaceVariant:
            return {P::NeutralVariant, pick(80, 30), highest, 4.5};
        case R::InverseSurface:
            return {P::Neutral, pick(90, 20)};
        case R::InverseOnSurface:
            return {P::Neutral, pick(20, 95), R::InverseSurface, 7.0};
        case R::Outline:
            return {P::NeutralVariant, pick(60, 50), highest, 3.0};
        case R::OutlineVariant:
            return {P::NeutralVariant, pick(30, 80), highest, 1.0};
        case R::Shadow:
        case R::Scrim:
            return {P::Neutral, 0.0};
        case R::SurfaceTint:
            break;
        }
        // Starts from Primary's tone but has no background or pair, so the two can differ: in
        // light with a seed tone of 45, Primary moves to 35 and the tint stays at 40.
        return {P::Primary, pick(80, 40)};
    }

    double toneOf(ColorRole role)
    {
        // The reference stays valid while resolveTone() settles other roles, because the array
        // never grows.
        std::optional<double> &cached = m_tones[std::size_t(role)];
        if (!cached)
            cached = resolveTone(role);
        return *cached;
    }

    double resolveTone(ColorRole role)
    {
        const RoleRule rule = ruleOf(role);
        if (!rule.background)
            return rule.tone;
        // Recursion goes from text to its fill to the surface, as in OnPrimary, Primary,
        // SurfaceDim, and stops at a role without a background.
        const double backgroundTone = toneOf(*rule.background);
        // Pairs must be handled before the plain ratio check, which would settle one partner
        // without regard to the gap.
        if (rule.pair)
            return pairTone(role, *rule.pair, backgroundTone);
        if (Contrast::ratioOfTones(backgroundTone, rule.tone) >= rule.minRatio)
            return rule.tone;
        return foregroundTone(backgroundTone, rule.minRatio);
    }

    // Both roles of a pair sit on the same surface. Each first meets its own ratio; then the accent
    // moves away from the surface until the gap holds (and if it cannot, the container gives way);
    // last, tones in 50..59, too dark for dark text and too light for light text, are avoided.
    double pairTone(ColorRole role, Pair pair, double backgroundTone)
    {
        // Reads the partner's rule and not its settled tone; calling toneOf() for it would lead
        // straight back here.
        const RoleRule container = ruleOf(pair.container);
        const RoleRule accent = ruleOf(pair.accent);
        // The sign points away from the surface, up in dark and down in light, so one gap test
        // serves both.
        const double direction = m_dark ? 1.0 : -1.0;

        double nearTone = Contrast::ratioOfTones(backgroundTone, container.tone) >= container.minRatio
            ? container.tone
            : foregroundTone(backgroundTone, container.minRatio);
        double farTone = Contrast::ratioOfTones(backgroundTone, accent.tone) >= accent.minRatio
            ? accent.tone
            : foregroundTone(backgroundTone, accent.minRatio);

        // In light, a seed tone of 45 gives container 45 and accent 40, a gap of 5, so the accent
        // moves to 35. With a seed tone of 5 the accent is clamped at 0 and the container rises to
        // 10.
        if ((farTone - nearTone) * direction < pairToneGap) {
            farTone = clampDouble(0, 100, nearTone + pairToneGap * direction);
            if ((farTone - nearTone) * direction < pairToneGap)
                nearTone = clampDouble(0, 100, farTone - pairToneGap * direction);
        }

        // The accent follows to keep the gap. In light, container 55 and accent 40 become 49 and
        // 39; in dark, container 55 and accent 80 become 60 and 80.
        if (50 <= nearTone && nearTone < 60) {
            if (direction > 0) {
                nearTone = 60;
                farTone = std::max(farTone, nearTone + pairToneGap * direction);
            } else {
                nearTone = 49;
                farTone = std::min(farTone, nearTone + pairToneGap * direction);
            }
        } else if (50 <= farTone && farTone < 60) {
            // Both targets lie further from the container, so the gap only widens.
            farTone = direction > 0 ? 60 : 49;
        }
        // Each partner solves the pair again and keeps its own half; equal inputs keep the two
        // results consistent.
        return role == pair.container ? nearTone : farTone;
    }

    // Must stay declared before the palettes: members are initialised in declaration order, and
    // their initialisers read it.
    Hct m_source;
    bool m_dark;
    TonalPalette m_primary;
    TonalPalette m_secondary;
    TonalPalette m_tertiary;
    TonalPalette m_neutral;
    TonalPalette m_neutralVariant;
    TonalPalette m_error;
    double m_primaryContainerTone = 0;
    double m_secondaryContainerTone = 0;
    double m_tertiaryContainerTone = 0;
    std::array<std::optional<double>, colorRoleCount> m_tones {};
};

} // namespace

QLatin1String colorRoleName(ColorRole role) noexcept
{
    return QLatin1String(entryOf(role).name);
}

std::optional<ColorRole> colorRoleFromName(QStringView name) noexcept
{
    for (std::size_t i = 0; i < roleTable.size(); ++i) {
        if (name == QLatin1String(roleTable[i].name))
            return ColorRole(i);
    }
    return std::nullopt;
}

quint32 ToneScheme::color(ColorRole role) const noexcept
{
    return this->*entryOf(role).field;
}

void ToneScheme::setColor(ColorRole role, quint32 argb) noexcept
{
    this->*entryOf(role).field = argb;
}

ToneScheme fidelityScheme(quint32 seed, bool dark)
{
    // Alpha is forced to opaque, so 0x001D6FD8 and 0xFF1D6FD8 give the same scheme.
    FidelityScheme scheme(seed | 0xFF000000u, dark);
    ToneScheme tones;
    for (int i = 0; i < colorRoleCount; ++i)
        tones.setColor(ColorRole(i), scheme.argb(ColorRole(i)));
    return tones;
}

} // namespace qihe::theme
