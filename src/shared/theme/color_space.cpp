/*
 * Converts between packed ARGB, linear RGB, L*a*b* and L* with pure functions. On the way in, a
 * colour is split into bytes, linearized to 0..100, weighted into XYZ and companded by labF. On
 * the way back from L*, labInverseF gives Y and delinearized turns it into a channel byte.
 */
#include "shared/theme/color_space.h"

#include <cmath>

namespace qihe::theme {

namespace {

// On the same 0..100 scale as the linear channels, so white divides to about 1 on each axis.
constexpr double whiteX = 95.047;
constexpr double whiteY = 100.0;
constexpr double whiteZ = 108.883;

// L*a*b* companding; the thresholds are the CIE's exact fractions.
constexpr double labEpsilon = 216.0 / 24389.0;
// Makes the two branches of labF meet: at labEpsilon the line gives (8 + 16) / 116 = 6/29, which
// is also the cube root.
constexpr double labKappa = 24389.0 / 27.0;

double labF(double t)
{
    if (t > labEpsilon)
        return std::pow(t, 1.0 / 3.0);
    return (labKappa * t + 16) / 116;
}

double labInverseF(double ft)
{
    const double cubed = ft * ft * ft;
    // Tests the cube, not ft, so both directions switch branch at the same threshold.
    if (cubed > labEpsilon)
        return cubed;
    return (116 * ft - 16) / labKappa;
}

} // namespace

int redOf(quint32 argb) noexcept
{
    return int((argb >> 16) & 0xFFu);
}

int greenOf(quint32 argb) noexcept
{
    return int((argb >> 8) & 0xFFu);
}

int blueOf(quint32 argb) noexcept
{
    return int(argb & 0xFFu);
}

quint32 argbFromRgb(int red, int green, int blue) noexcept
{
    // The masks wrap instead of clamping, so 256 becomes 0; delinearized clamps before its results
    // get here.
    return 0xFF000000u | (quint32(red) & 0xFFu) << 16 | (quint32(green) & 0xFFu) << 8
        | (quint32(blue) & 0xFFu);
}

double linearized(double channel) noexcept
{
    const double normalized = channel / 255.0;
    // This limit is 0.0031308 * 12.92, the point where delinearizedExact changes branch, so the
    // two functions stay inverse.
    if (normalized <= 0.040449936)
        return normalized / 12.92 * 100.0;
    return std::pow((normalized + 0.055) / 1.055, 2.4) * 100.0;
}

double delinearizedExact(double linear) noexcept
{
    const double normalized = linear / 100.0;
    double companded = 0.0;
    if (normalized <= 0.0031308)
        companded = normalized * 12.92;
    else
        companded = 1.055 * std::pow(normalized, 1.0 / 2.4) - 0.055;
    return companded * 255.0;
}

int delinearized(double linear) noexcept
{
    const double rounded = roundHalfUp(delinearizedExact(linear));
    if (!(rounded > 0)) // also NaN, which the reference turns into 0
        return 0;
    if (rounded > 255)
        return 255;
    return int(rounded);
}

quint32 argbFromLinearRgb(const std::array<double, 3> &linear) noexcept
{
    return argbFromRgb(delinearized(linear[0]), delinearized(linear[1]), delinearized(linear[2]));
}

std::array<double, 3> labFromArgb(quint32 argb) noexcept
{
    const double r = linearized(redOf(argb));
    const double g = linearized(greenOf(argb));
    const double b = linearized(blueOf(argb));
    const double x = 0.41233895 * r + 0.35762064 * g + 0.18051042 * b;
    const double y = 0.2126 * r + 0.7152 * g + 0.0722 * b;
    const double z = 0.01932141 * r + 0.11916382 * g + 0.95034478 * b;
    const double fx = labF(x / whiteX);
    const double fy = labF(y / whiteY);
    const double fz = labF(z / whiteZ);
    return {116.0 * fy - 16, 500.0 * (fx - fy), 200.0 * (fy - fz)};
}

double yFromLstar(double lstar) noexcept
{
    // L* 50 gives (66 / 116) cubed, about 0.184, so Y is about 18.4.
    return 100.0 * labInverseF((lstar + 16.0) / 116.0);
}

double lstarFromY(double y) noexcept
{
    return labF(y / 100.0) * 116.0 - 16.0;
}

double lstarFromArgb(quint32 argb) noexcept
{
    const double y = linearized(redOf(argb)) * 0.2126 + linearized(greenOf(argb)) * 0.7152
        + linearized(blueOf(argb)) * 0.0722;
    return 116.0 * labF(y / 100.0) - 16.0;
}

quint32 argbFromLstar(double lstar) noexcept
{
    // The luminance weights sum to 1, so a grey's Y equals its linear channel value: L* 50 gives Y
    // 18.4 and the byte 119.
    const int component = delinearized(yFromLstar(lstar));
    return argbFromRgb(component, component, component);
}

double roundHalfUp(double value) noexcept
{
    const double floor = std::floor(value);
    // Differs from std::round on negative halves: -2.5 has floor -3 and difference 0.5, giving -2
    // instead of -3.
    return value - floor >= 0.5 ? floor + 1.0 : floor;
}

double sanitizeDegrees(double degrees) noexcept
{
    degrees = std::fmod(degrees, 360.0);
    // std::fmod keeps the sign of its input, so -30 stays -30 and needs the full turn to become
    // 330.
    if (degrees < 0)
        degrees = degrees + 360.0;
    return degrees;
}

double clampDouble(double low, double high, double value) noexcept
{
    // NaN fails both comparisons and comes back unchanged.
    if (value < low)
        return low;
    if (value > high)
        return high;
    return value;
}

} // namespace qihe::theme
