/*
 * Turns an ARGB colour into its CAM16 hue, chroma and lightness J, relative to one fixed set of
 * viewing conditions. The conditions are worked out once, on first use, and shared by every
 * conversion. A colour passes through linear RGB, XYZ and cone responses, which are adapted to the
 * white point and compressed, then combined into opponent axes. The white point goes through the
 * same cone matrix and compression, so constants repeated in both functions must change together.
 */
#include "shared/theme/cam16.h"

#include "shared/theme/color_space.h"

#include <cmath>
#include <numbers>

namespace qihe::theme {

namespace {

double interpolate(double start, double stop, double amount)
{
    return (1.0 - amount) * start + amount * stop;
}

double signum(double value)
{
    if (value < 0)
        return -1;
    if (value == 0)
        return 0;
    return 1;
}

ViewingConditions makeStandardConditions()
{
    constexpr double pi = std::numbers::pi;
    const double whiteX = 95.047;
    const double whiteY = 100.0;
    const double whiteZ = 108.883;
    const double adaptingLuminance = (200.0 / pi) * yFromLstar(50.0) / 100.0;
    const double backgroundLstar = 50.0;
    const double surround = 2.0;

    // White point in the CAT16 cone space.
    const double rW = whiteX * 0.401288 + whiteY * 0.650173 + whiteZ * -0.051461;
    const double gW = whiteX * -0.250268 + whiteY * 1.204414 + whiteZ * 0.045854;
    const double bW = whiteX * -0.002079 + whiteY * 0.048952 + whiteZ * 0.953127;

    // With surround 2.0, f is 1.0 and the first branch gives c = 0.69.
    const double f = 0.8 + surround / 10.0;
    const double c = f >= 0.9 ? interpolate(0.59, 0.69, (f - 0.9) * 10.0) : interpolate(0.525, 0.59, (f - 0.8) * 10.0);
    double d = f * (1.0 - (1.0 / 3.6) * std::exp((-adaptingLuminance - 42.0) / 92.0));
    // Degree of adaptation: 1 scales each cone response of the white to 100, 0 leaves the
    // responses unscaled.
    d = d > 1.0 ? 1.0 : d < 0.0 ? 0.0 : d;
    const std::array<double, 3> rgbD {
        d * (100.0 / rW) + 1.0 - d, d * (100.0 / gW) + 1.0 - d, d * (100.0 / bW) + 1.0 - d};
    const double k = 1.0 / (5.0 * adaptingLuminance + 1.0);
    const double k4 = k * k * k * k;
    const double k4F = 1.0 - k4;
    const double fl = k4 * adaptingLuminance + 0.1 * k4F * k4F * std::cbrt(5.0 * adaptingLuminance);
    const double n = yFromLstar(backgroundLstar) / whiteY;
    const double z = 1.48 + std::sqrt(n);
    const double nbb = 0.725 / std::pow(n, 0.2);

    const std::array<double, 3> factors {std::pow((fl * rgbD[0] * rW) / 100.0, 0.42),
        std::pow((fl * rgbD[1] * gW) / 100.0, 0.42), std::pow((fl * rgbD[2] * bW) / 100.0, 0.42)};
    const std::array<double, 3> rgbA {(400.0 * factors[0]) / (factors[0] + 27.13),
        (400.0 * factors[1]) / (factors[1] + 27.13), (400.0 * factors[2]) / (factors[2] + 27.13)};
    // Same weighting as p2 in fromArgb, times nbb, so that white comes out at J close to 100.
    const double aw = (2.0 * rgbA[0] + rgbA[1] + 0.05 * rgbA[2]) * nbb;
    // Filled by position, so the order must follow the struct's fields: nbb serves as both nbb and
    // ncb, and f as nc.
    return ViewingConditions {n, aw, nbb, nbb, c, f, rgbD, fl, std::pow(fl, 0.25), z};
}

} // namespace

const ViewingConditions &ViewingConditions::standard()
{
    // A function-local static is initialised once even when several threads call first.
    static const ViewingConditions conditions = makeStandardConditions();
    return conditions;
}

Cam16 Cam16::fromArgb(quint32 argb) noexcept
{
    constexpr double pi = std::numbers::pi;
    const ViewingConditions &vc = ViewingConditions::standard();

    // The alpha byte is not read, so colours differing only in opacity give equal results.
    const double redL = linearized(redOf(argb));
    const double greenL = linearized(greenOf(argb));
    const double blueL = linearized(blueOf(argb));
    const double x = 0.41233895 * redL + 0.35762064 * greenL + 0.18051042 * blueL;
    const double y = 0.2126 * redL + 0.7152 * greenL + 0.0722 * blueL;
    const double z = 0.01932141 * redL + 0.11916382 * greenL + 0.95034478 * blueL;

    const double rC = 0.401288 * x + 0.650173 * y - 0.051461 * z;
    const double gC = -0.250268 * x + 1.204414 * y + 0.045854 * z;
    const double bC = -0.002079 * x + 0.048952 * y + 0.953127 * z;

    const double rD = vc.rgbD[0] * rC;
    const double gD = vc.rgbD[1] * gC;
    const double bD = vc.rgbD[2] * bC;

    // The power is taken of the magnitude, as a negative base with a fractional exponent gives
    // NaN; signum restores the sign below.
    const double rAF = std::pow((vc.fl * std::abs(rD)) / 100.0, 0.42);
    const double gAF = std::pow((vc.fl * std::abs(gD)) / 100.0, 0.42);
    const double bAF = std::pow((vc.fl * std::abs(bD)) / 100.0, 0.42);

    const double rA = (signum(rD) * 400.0 * rAF) / (rAF + 27.13);
    const double gA = (signum(gD) * 400.0 * gAF) / (gAF + 27.13);
    const double bA = (signum(bD) * 400.0 * bAF) / (bAF + 27.13);

    // Opponent axes: red-green and yellow-blue.
    const double a = (11.0 * rA + -12.0 * gA + bA) / 11.0;
    const double b = (rA + gA - 2.0 * bA) / 9.0;
    const double u = (20.0 * rA + 20.0 * gA + 21.0 * bA) / 20.0;
    const double p2 = (40.0 * rA + 20.0 * gA + bA) / 20.0;

    const double degrees = (std::atan2(b, a) * 180.0) / pi;
    // atan2 answers within -180..180, so -90 becomes 270.
    const double hue = degrees < 0 ? degrees + 360.0 : degrees >= 360 ? degrees - 360.0 : degrees;

    const double ac = p2 * vc.nbb;
    const double j = 100.0 * std::pow(ac / vc.aw, vc.c * vc.z);
    const double huePrime = hue < 20.14 ? hue + 360 : hue;
    const double eHue = 0.25 * (std::cos((huePrime * pi) / 180.0 + 2.0) + 3.8);
    const double p1 = (50000.0 / 13.0) * eHue * vc.nc * vc.ncb;
    // The 0.305 keeps the divisor above zero for black, where u is 0; black thus gets hue, chroma
    // and J of 0.
    const double t = (p1 * std::sqrt(a * a + b * b)) / (u + 0.305);
    const double alpha = std::pow(t, 0.9) * std::pow(1.64 - std::pow(0.29, vc.n), 0.73);
    const double chroma = alpha * std::sqrt(j / 100.0);
    return Cam16(hue, chroma, j);
}

} // namespace qihe::theme
