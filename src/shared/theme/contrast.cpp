#include "shared/theme/contrast.h"

#include "shared/theme/color_space.h"

#include <cmath>

namespace qihe::theme {

namespace {

double ratioOfYs(double y1, double y2)
{
    const double lighterY = y1 > y2 ? y1 : y2;
    const double darkerY = lighterY == y2 ? y1 : y2;
    return (lighterY + 5.0) / (darkerY + 5.0);
}

// How far a computed ratio may fall short of the asked one before the tone counts as unreachable.
constexpr double ratioSlack = 0.04;

// Tones are nudged by this much past the exact answer, so that mapping the colour into sRGB
// (which moves its tone a little) still keeps the ratio.
constexpr double toneMargin = 0.4;

} // namespace

double Contrast::ratioOfTones(double toneA, double toneB) noexcept
{
    toneA = clampDouble(0.0, 100.0, toneA);
    toneB = clampDouble(0.0, 100.0, toneB);
    return ratioOfYs(yFromLstar(toneA), yFromLstar(toneB));
}

double Contrast::lighter(double tone, double ratio) noexcept
{
    if (tone < 0.0 || tone > 100.0)
        return -1.0;
    const double darkY = yFromLstar(tone);
    const double lightY = ratio * (darkY + 5.0) - 5.0;
    const double realContrast = ratioOfYs(lightY, darkY);
    const double delta = std::abs(realContrast - ratio);
    if (realContrast < ratio && delta > ratioSlack)
        return -1;
    const double answer = lstarFromY(lightY) + toneMargin;
    if (answer < 0 || answer > 100)
        return -1;
    return answer;
}

double Contrast::darker(double tone, double ratio) noexcept
{
    if (tone < 0.0 || tone > 100.0)
        return -1.0;
    const double lightY = yFromLstar(tone);
    const double darkY = ((lightY + 5.0) / ratio) - 5.0;
    const double realContrast = ratioOfYs(lightY, darkY);
    const double delta = std::abs(realContrast - ratio);
    if (realContrast < ratio && delta > ratioSlack)
        return -1;
    const double answer = lstarFromY(darkY) - toneMargin;
    if (answer < 0 || answer > 100)
        return -1;
    return answer;
}

double Contrast::lighterUnsafe(double tone, double ratio) noexcept
{
    const double safe = lighter(tone, ratio);
    return safe < 0.0 ? 100.0 : safe;
}

double Contrast::darkerUnsafe(double tone, double ratio) noexcept
{
    const double safe = darker(tone, ratio);
    return safe < 0.0 ? 0.0 : safe;
}

} // namespace qihe::theme
