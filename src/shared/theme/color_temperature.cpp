#include "shared/theme/color_temperature.h"

#include "shared/theme/color_space.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <numeric>
#include <vector>

namespace qihe::theme {

namespace {

// Clockwise from a to b, both ends included.
bool isBetween(double angle, double a, double b)
{
    if (a < b)
        return a <= angle && angle <= b;
    return a <= angle || angle <= b;
}

std::size_t hueIndex(double hue)
{
    return std::size_t(roundHalfUp(hue));
}

} // namespace

double ColorTemperature::rawTemperature(const Hct &color) noexcept
{
    constexpr double pi = std::numbers::pi;
    const std::array<double, 3> lab = labFromArgb(color.argb());
    const double hue = sanitizeDegrees(std::atan2(lab[2], lab[1]) * 180.0 / pi);
    const double chroma = std::sqrt((lab[1] * lab[1]) + (lab[2] * lab[2]));
    return -0.5 + 0.02 * std::pow(chroma, 1.07) * std::cos(sanitizeDegrees(hue - 50.0) * pi / 180.0);
}

Hct ColorTemperature::complement(const Hct &seed)
{
    // Hues 0..360 (both ends: 361 colours), then the seed itself.
    std::vector<Hct> colors;
    colors.reserve(362);
    for (int hue = 0; hue <= 360; ++hue)
        colors.push_back(Hct::from(hue, seed.chroma(), seed.tone()));
    colors.push_back(seed);
    const std::size_t seedIndex = colors.size() - 1;

    std::vector<double> temperatures;
    temperatures.reserve(colors.size());
    for (const Hct &color : colors)
        temperatures.push_back(rawTemperature(color));

    // Ties keep hue order, the seed last, which decides which colour counts as coldest/warmest.
    std::vector<std::size_t> byTemperature(colors.size());
    std::iota(byTemperature.begin(), byTemperature.end(), std::size_t(0));
    std::stable_sort(byTemperature.begin(), byTemperature.end(),
        [&](std::size_t a, std::size_t b) { return temperatures[a] < temperatures[b]; });
    const std::size_t coldest = byTemperature.front();
    const std::size_t warmest = byTemperature.back();

    const double coldestHue = colors[coldest].hue();
    const double coldestTemp = temperatures[coldest];
    const double warmestHue = colors[warmest].hue();
    const double range = temperatures[warmest] - coldestTemp;

    Hct answer = colors[hueIndex(seed.hue())];
    // Only one colour at this chroma and tone (black, white, greys): it is its own complement.
    if (range == 0.0)
        return answer;

    const double seedRelative = (temperatures[seedIndex] - coldestTemp) / range;
    const double complementRelative = 1.0 - seedRelative;

    // Walk the other side of the wheel for the hue whose relative temperature mirrors the seed's.
    const bool seedOnColdToWarmSide = isBetween(seed.hue(), coldestHue, warmestHue);
    const double startHue = seedOnColdToWarmSide ? warmestHue : coldestHue;
    const double endHue = seedOnColdToWarmSide ? coldestHue : warmestHue;
    double smallestError = 1000.0;
    for (double addend = 0.0; addend <= 360.0; addend += 1.0) {
        const double hue = sanitizeDegrees(startHue + addend);
        if (!isBetween(hue, startHue, endHue))
            continue;
        const std::size_t index = hueIndex(hue);
        const double relative = (temperatures[index] - coldestTemp) / range;
        const double error = std::abs(complementRelative - relative);
        if (error < smallestError) {
            smallestError = error;
            answer = colors[index];
        }
    }
    return answer;
}

} // namespace qihe::theme
